#!/usr/bin/env bash
# The game in a real X window (Xvfb), driven by the real mouse (xdotool):
#   1. the main menu: its buttons clicked and dragged in turn (MENU_STEPS), each step
#      checked on the screen; when they lead into a battle, that battle is played below;
#   2. a battle (straight through --battle when the menu did not lead into one): a troop
#      deployed by dragging its roster icon onto the lane, the unit checked on the lane
#      in the game's state file and in the pixels, the battle recorded and its replay
#      played back headless to the same line;
#   2b. a battle recorded by the simulator played in the window to its win, its replay
#      saved from the result window and played again headless to the same line;
#   3. a data error at start-up, and a fault in a frame: the error screen in the window,
#      the same text on standard error and in the log, its quit button, the saves untouched;
#   4. the CPU the window takes, still menu and crowded battle (scripts/window-cpu.sh).
# Screenshots go to OUT (default build/window-test/). Installs what it needs.
#   scripts/window-test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${OUT:-$build/window-test}
game=$build/lanebattle
sim=$build/lanebattle-sim
# The menu's steps until the battle scene shows, by object path: PATH clicks that button,
# drag:PATH:DX:DY drags from its centre by DX, DY reference pixels. From a fresh profile:
# the story levels, the black colour (its cover fades), its first level, its one open troop
# into the roster, to battle.
MENU_STEPS=${MENU_STEPS:-Canvas/Buttons/LevelBtn Canvas/SelectLevelWindow/LevelOption_black/Layer1 Canvas/SelectLevelWindow/LevelOption_black/Levels/002000001 Canvas/LevelPrepareWindow/SelectableIconContent/001000001 Canvas/LevelPrepareWindow/BattleBtn}
level=${LEVEL:-002000001}  # the first story level: its guide pauses the battle until read
roster=${ROSTER:-001000001,001000002,001000003}

bash scripts/setup.sh xvfb xdotool imagemagick x11-utils
[ -x "$game" ] && [ -x "$sim" ] || { echo "window-test: build $game and $sim first (make build)" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
source scripts/window-lib.sh
window_begin window-test

say() { echo "window-test: $*"; }

own_display 1280x720 always

# ---- the game's window, its state file, the mouse ----

# start NAME ARGS...: the game in the background (see launch), once its window shows.
start() {
  launch "$@"
  wait_for "scene " "the game's first frame"
  win=$(xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1)
  [ -n "$win" ] || fail "no window of the game"
  # The window shows the 1920 x 1080 reference screen scaled to its size.
  eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/{print "wx="$4} /Absolute upper-left Y/{print "wy="$4}
                                      /Width:/{print "ww="$2} /Height:/{print "wh="$2}')"
}
# The window point of a reference point.
to_window() { awk -v x="$1" -v y="$2" -v w="$ww" -v h="$wh" 'BEGIN{printf "%d %d", x*w/1920, y*h/1080}'; }
# The centre, in reference pixels, of a "button PATH" or "icon K" line of the state file.
# (Matched as plain text: object names hold brackets, "GuideWindow(Clone)".)
centre_of() {
  awk -v key="$1 " 'index($0, key) == 1 {n = NF; if ($1 == "icon") n = NF - 2; print $(n-3) + $(n-1) / 2, $(n-2) + $n / 2; exit}' "$state"
}
click() {  # click X Y (reference pixels)
  read -r x y <<<"$(to_window "$1" "$2")"
  xdotool mousemove --window "$win" "$x" "$y" sleep 0.15 mousedown 1 sleep 0.15 mouseup 1
}
drag() {  # drag X0 Y0 X1 Y1 (reference pixels): press, move in small steps, let go
  read -r x0 y0 <<<"$(to_window "$1" "$2")"
  read -r x1 y1 <<<"$(to_window "$3" "$4")"
  xdotool mousemove --window "$win" "$x0" "$y0" sleep 0.2 mousedown 1 sleep 0.1
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$win" $((x0 + (x1 - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8)) sleep 0.08
  done
  xdotool sleep 0.2 mouseup 1
}
shot() { import -window "$win" "$out/$1.png"; }
# differs A B X Y W H: how many pixels of that reference rectangle differ between two shots.
differs() {
  read -r x y <<<"$(to_window "$3" "$4")"
  read -r w h <<<"$(to_window "$5" "$6")"
  # (compare exits 1 when the pictures differ: that is the answer, not a failure)
  { compare -metric AE -fuzz 8% -extract "${w}x${h}+${x}+${y}" "$out/$1.png" "$out/$2.png" null: 2>&1 || true; } |
    cut -d' ' -f1
}
# Without a sound device the terminal gets our one line, none of the sound libraries' own.
quiet_about_sound() {
  local noise
  noise=$(grep -viE '^lanebattle: |^/.*\.json$' "$work/$1.err" || true)
  [ -z "$noise" ] || fail "$1: lines on standard error that are not the game's: $noise"
  [ "$(grep -ciE 'sound|audio' "$work/$1.err" || true)" -le 1 ] || fail "$1: more than one line on the sound"
}

# ---- 1. the main menu ----

start menu --seed 5 --record "$work/window.replay.json"
wait_for "^button " "the menu's buttons"
sleep 4.5  # the first start's splash fades out over 4 s, taking the presses meanwhile
shot menu
reached=no
for step in $MENU_STEPS; do
  path=$step
  [[ $step == drag:* ]] && { IFS=: read -r _ path dx dy <<<"$step"; }
  wait_for "^button $path " "the button $path"
  read -r cx cy <<<"$(centre_of "button $path")"
  cp "$out/menu.png" "$out/menu-before.png"
  if [[ $step == drag:* ]]; then
    drag "$cx" "$cy" $((${cx%.*} + dx)) $((${cy%.*} + dy))
  else
    click "$cx" "$cy"
  fi
  sleep 1  # covers and windows fade in or out
  if grep -q '^scene H-BattleScence' "$state"; then
    reached=yes
    break
  fi
  shot menu
  # The screen answered the step.
  [ "$(differs menu-before menu 0 0 1920 1080)" -gt 0 ] || fail "the menu did not answer the step $step"
  if [[ $step == drag:* ]]; then say "menu: dragged from $path by $dx, $dy"; else say "menu: clicked $path"; fi
done

# ---- 2. a battle, a troop dragged onto the lane with the mouse ----

fought=menu  # the run of the game that fights the battle
if [ $reached = yes ]; then
  say "menu: the clicks led into the battle"
else
  fought=battle
  say "menu: no battle behind its buttons yet; into the battle through --battle $level"
  stop || true
  quiet_about_sound menu
  start battle --battle "$level" --roster "$roster" --seed 5 --record "$work/window.replay.json"
fi
wait_for "^scene H-BattleScence" "the battle scene"
# The guide of a first level: its pages turned with its button until it is gone.
guide="button GuideWindow(Clone)/ResumeBtn"
shown() { grep -qF "$1 " "$state"; }
for _ in $(seq 60); do shown "$guide" && break; sleep 0.1; done
pages=0
while shown "$guide"; do
  [ $pages -eq 0 ] && shot battle-guide
  read -r gx gy <<<"$(centre_of "$guide")"
  click "$gx" "$gy"
  pages=$((pages + 1))
  [ $pages -le 12 ] || fail "the guide's button does not turn its pages"
  sleep 0.4
done
[ $pages -eq 0 ] || say "battle: the guide read, $pages pages"
wait_for "^icon 0 .* ready 1" "a roster icon ready"
shot battle-start
grep -q '^battle player 0 ' "$state" || fail "a troop stands on the lane before any was deployed"
read -r ix iy <<<"$(centre_of "icon 0")"
# The drop point: the back of the left half of the lane, in front of the player's tower.
drag "$ix" "$iy" 400 560
wait_for "^battle player [1-9].* deployed 1 " "the troop on the lane" 10
sleep 0.3
shot battle-deployed
# The lane in front of the player's tower now shows the unit.
changed=$(differs battle-start battle-deployed 260 380 400 300)
[ "$changed" -gt 500 ] || fail "the lane looks the same after the drop ($changed pixels changed)"
say "battle: a troop dragged onto the lane ($changed pixels of the lane changed): $(grep '^battle' "$state")"
# Pause and go on, with clicks.
read -r px py <<<"$(centre_of "button Canvas/PauseButton")"
click "$px" "$py"
wait_for "^button Canvas/PausePanel/ResumeButton " "the pause panel"
shot battle-paused
read -r rx ry <<<"$(centre_of "button Canvas/PausePanel/ResumeButton")"
click "$rx" "$ry"
sleep 1
grep -q "^button Canvas/PausePanel/ResumeButton " "$state" && fail "the pause panel stayed after 继续"
stop || fail "the game did not end cleanly when its window was closed"
quiet_about_sound "$fought"

# The battle as the window recorded it, played headless: the same line.
[ -s "$work/window.replay.json" ] || fail "no replay was written"
cp "$work/window.replay.json" "$out/"
"$sim" --replay "$work/window.replay.json" >"$work/replay.out" 2>"$work/replay.err" ||
  fail "the window's replay played differently headless: $(cat "$work/replay.err")"
say "replay: the window's battle replays headless to the same line: $(cat "$work/replay.out")"

# ---- 2b. a won battle played in the window from a replay, saved from its result window ----

"$sim" --level "$level" --roster "$roster" --scene-cost 300 --seed 9 --record "$work/sim.replay.json" >"$work/sim.out"
start replayed --replay "$work/sim.replay.json"
wait_for "^battle .* result win" "the replayed battle's win" 90
wait_for "^button Canvas/[A-Za-z]+WinWindow/SaveReplayButton " "the result window's 保存回放"
save_button=$(grep -oE "^button Canvas/[A-Za-z]+WinWindow/SaveReplayButton" "$state" | head -n 1)
read -r sx sy <<<"$(centre_of "$save_button")"
click "$sx" "$sy"
sleep 0.5
shot battle-won
stop || fail "the game did not end cleanly after the replay"
saved=$(ls "$work"/save-replayed/Replays/replay-"$level"-*.json 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "保存回放 wrote no replay under the save folder"
"$sim" --replay "$saved" >"$work/saved.out" 2>"$work/saved.err" || fail "the saved replay: $(cat "$work/saved.err")"
cmp -s "$work/sim.out" "$work/saved.out" || fail "the saved replay's line differs: $(cat "$work/sim.out") / $(cat "$work/saved.out")"
say "replay: a won battle played in the window, saved with 保存回放, replays to the same line"

# ---- 3. a data error at start-up: the error screen, its quit button ----

cp -r assets "$work/data"
troops=$work/data/GameData/TroopJson/troopJson.json
sed -i '0,/"atk"/s//"atkk"/' "$troops"
start broken --data "$work/data" --battle "$level" --roster "$roster"
wait_for "^scene ErrorScreen" "the error screen"
wait_for "^button Canvas/QuitButton " "the quit button"
sleep 0.3
shot error-screen
grep -q 'troopInfos\[0\]\.atk' "$work/broken.err" || fail "standard error does not name the key at fault"
grep -q 'troopInfos\[0\]\.atk' "$work/save-broken/lanebattle.log" || fail "the log does not name the key at fault"
read -r qx qy <<<"$(centre_of "button Canvas/QuitButton")"
click "$qx" "$qy"
rc=0
wait "$game_pid" || rc=$?
game_pid=
[ $rc -eq 1 ] || fail "the quit button of the error screen ended the game with $rc (1 expected)"
say "error screen: shown, logged in save-broken/lanebattle.log, quit with its button"

# ---- 3b. a fault in a frame (a troop template that cannot be read, met when the icon
#          prepares its first unit): caught at the frame loop, the same screen ----

cp -r assets "$work/data-template"
first=${roster%%,*}
echo '{"broken": ' >"$work/data-template/Prefab/Character/Troop/$first/$first.json"
start template --data "$work/data-template" --battle "$level" --roster "$roster"
wait_for "^scene H-BattleScence" "the battle scene"
saves_before=$(cd "$work/save-template" && find GameData -type f -exec md5sum {} + | sort)
wait_for "^scene ErrorScreen" "the error screen after the fault in a frame" 30
sleep 0.3
shot error-in-frame
grep -q "malformed template" "$work/template.err" || fail "standard error does not say what is wrong"
grep -q 'in scene "H-BattleScence", object "Canvas/BattlePlayerTroopWindow/TroopIcon0"' "$work/template.err" ||
  fail "standard error does not name the scene and the object"
grep -q 'TroopIcon0' "$work/save-template/lanebattle.log" || fail "the log does not name the object"
read -r qx qy <<<"$(centre_of "button Canvas/QuitButton")"
click "$qx" "$qy"
rc=0
wait "$game_pid" || rc=$?
game_pid=
[ $rc -eq 1 ] || fail "the quit button after a fault in a frame ended the game with $rc (1 expected)"
saves_after=$(cd "$work/save-template" && find GameData -type f -exec md5sum {} + | sort)
[ "$saves_before" = "$saves_after" ] || fail "the saved files changed after the fault"
say "error screen: a fault in a frame shown with its scene and object, the saves untouched"

# ---- 4. how much of a core the window takes ----

bash scripts/window-cpu.sh "$build" || fail "the window's CPU (scripts/window-cpu.sh)"

say "OK (screenshots in $out)"
