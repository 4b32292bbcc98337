# What the scripts that drive the game's real window share (sourced, not run):
#   window_begin NAME   a work folder (removed on exit, the game and Xvfb with it) and `fail`,
#                       whose messages start with NAME
#   own_display WxH     an Xvfb of that size for the game, when DISPLAY names none (or always
#                       with "always"); SDL is told to use X11
#   launch NAME ARGS... the game in the background with a state file and save folder of NAME
#   wait_for PATTERN WHAT [SECONDS], stop
# Expects $game (the executable).

window_begin() {
  window_name=$1
  work=$(mktemp -d "/tmp/lanebattle-$window_name-XXXXXX")
  state=$work/state.txt
  xvfb_pid=
  game_pid=
  trap window_cleanup EXIT
}
window_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
fail() {
  echo "$window_name: FAIL: $*" >&2
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}

# own_display WxH [always]: Xvfb picks a free number and writes it to fd 3.
own_display() {
  if [ -z "${DISPLAY:-}" ] || [ "${2:-}" = always ]; then
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    local number
    number=$(head -n 1 "$work/display" 2>/dev/null || true)
    [ -n "$number" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$number"
  fi
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11
}

# launch NAME ARGS...: the game in the background, its output in $work/NAME.out/.err
launch() {
  local name=$1
  shift
  rm -f "$state"
  "$game" --state-file "$state" --save-dir "$work/save-$name" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  game_pid=$!
}
# stop: ends the game as closing the window would (SDL turns SIGTERM into a quit); its exit code.
stop() {
  kill -TERM "$game_pid" 2>/dev/null || true
  local rc=0
  wait "$game_pid" || rc=$?
  game_pid=
  return $rc
}
# wait_for PATTERN WHAT [SECONDS]: until a line of the state file matches.
wait_for() {
  local deadline=$((SECONDS + ${3:-20}))
  until [ -f "$state" ] && grep -qE "$1" "$state"; do
    [ $SECONDS -lt $deadline ] || fail "waited for $2 ('$1'); the state file says: $(cat "$state" 2>/dev/null)"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $2"
    sleep 0.1
  done
}
