#!/usr/bin/env bash
# How much of one core the game's window takes, measured from the process's own CPU time
# (utime + stime in /proc/PID/stat) over a stretch of real time:
#   1. the still main menu, after its splash has faded;
#   2. a crowded battle: a late level with a full roster and hired helpers, recorded by
#      the simulator and replayed in the window at 1x, measured once enough units are on
#      the lane (the replay's frames show how many the window stepped meanwhile).
# Prints one line per case. Fails only on gross regressions (the machine may be slower
# than the one the figures were taken on): above MENU_LIMIT / BATTLE_LIMIT percent.
# Uses the display in DISPLAY (scripts/window-test.sh calls it with its own Xvfb); without
# one, starts an Xvfb of 1920 x 1080 for itself. The renderer is the one the game takes
# (the software one where OpenGL has no GPU under it, as under Xvfb) unless
# SDL_RENDER_DRIVER says otherwise; its name is printed.
#   scripts/window-cpu.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game=$build/lanebattle
sim=$build/lanebattle-sim
span=${SPAN:-10}                # seconds measured
menu_limit=${MENU_LIMIT:-25}    # percent of one core
battle_limit=${BATTLE_LIMIT:-90}
crowd=${CROWD:-30}              # units on the lane before the battle is measured
level=${LEVEL:-003002008}
roster=${ROSTER:-001001001,001001002,001001003,001001004,001001005,001000001,001000003,001002005}
helpers=${HELPERS:-001000001:4,001000003:4,001001004:4,001001001:4,001002003:8}

[ -x "$game" ] && [ -x "$sim" ] || { echo "window-cpu: build $game and $sim first (make build)" >&2; exit 1; }
source scripts/window-lib.sh
window_begin window-cpu
[ -n "${DISPLAY:-}" ] || bash scripts/setup.sh xvfb
own_display 1920x1080

# The process's CPU time so far, in clock ticks (the fields after the command's name,
# which is in brackets and may hold spaces).
ticks() { sed 's/.*) //' "/proc/$game_pid/stat" | awk '{print $12 + $13}'; }
frame() { awk '$1 == "frame" {print $2}' "$state"; }
# measure NAME: percent of one core over the span, and the frames stepped meanwhile.
measure() {
  local t0 t1 f0 f1 n0 n1
  f0=$(frame)
  t0=$(ticks)
  n0=$(date +%s%N)
  sleep "$span"
  t1=$(ticks)
  n1=$(date +%s%N)
  f1=$(frame)
  kill -0 "$game_pid" 2>/dev/null || fail "$1: the game ended while it was measured"
  awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v ns="$((n1 - n0))" -v f="$((f1 - f0))" \
    'BEGIN{s = ns / 1e9; printf "%.1f %.0f", 100 * t / hz / s, f / s}'
}
over() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }

# ---- 1. the still main menu ----

launch menu --seed 5
wait_for "^button " "the menu's buttons"
sleep 5  # the first start's splash fades out over 4 s
read -r menu_cpu menu_fps <<<"$(measure menu)"
stop || true
renderer=$(grep -oE '[a-z0-9_]+ renderer' "$work/menu.out" | head -n 1 || true)
echo "window-cpu: ${renderer:-unknown renderer}, window 1280 x 720, $span s each"
echo "window-cpu: still main menu: $menu_cpu % of a core ($menu_fps steps/s)"

# ---- 2. a crowded battle, replayed in the window ----

"$sim" --level "$level" --roster "$roster" --helpers "$helpers" --scene-cost 600 --seed 1 \
  --record "$work/crowd.replay.json" >"$work/sim.out" 2>"$work/sim.err" || fail "the simulator: $(cat "$work/sim.err")"
launch battle --replay "$work/crowd.replay.json"
wait_for "^scene H-BattleScence" "the battle scene"
units() { awk '$1 == "battle" {print $3 + $5}' "$state"; }
deadline=$((SECONDS + 90))
until [ "$(units)" -ge "$crowd" ] 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the battle never held $crowd units: $(grep '^battle' "$state")"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the battle was crowded"
  sleep 0.2
done
from=$(units)
read -r battle_cpu battle_fps <<<"$(measure battle)"
to=$(units)
stop || true
echo "window-cpu: crowded battle ($from to $to units): $battle_cpu % of a core ($battle_fps steps/s)"

over "$menu_cpu" "$menu_limit" && fail "the still menu takes $menu_cpu % of a core (limit $menu_limit %)"
over "$battle_cpu" "$battle_limit" && fail "the crowded battle takes $battle_cpu % of a core (limit $battle_limit %)"
exit 0
