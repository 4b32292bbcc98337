#!/usr/bin/env bash
# Runs every fuzz target built in BUILD for RUNS inputs each, JOBS targets at a time (one
# core each), from a corpus seeded with the shipped files. One line of figures per
# target; a crash, hang (10 s on one input) or sanitizer report fails the run and keeps
# the input in BUILD/fuzz-findings/TARGET/ (replay it: BUILD/fuzz/TARGET FILE).
#   usage: fuzz/run.sh BUILD RUNS [JOBS]
# FUZZ_TARGETS="fuzz_a fuzz_b" runs only those; FUZZ_SECONDS=S stops each target after S
# seconds even before RUNS inputs (the line then shows how many it ran); FUZZ_WORKERS=W
# runs each target's RUNS inputs in W processes (W cores) at once.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
runs=$2
jobs=${3:-4}

# The shipped files each target starts from.
seeds() {
  local g=assets/GameData
  case $1 in
    fuzz_troops) echo $g/TroopJson/troopJson.json ;;
    fuzz_skills) ls $g/SkillJson/*/*.json ;;
    fuzz_levels) ls $g/LevelJson/*.json ;;
    fuzz_enemys) echo $g/EnemyGroupsJson/enemys.json ;;
    fuzz_ground_effects) echo $g/EffectJson/GroundEffectJson/GroundEffects.json ;;
    fuzz_perks) echo $g/EffectJson/RogueEffectJson/RogueEffects.json $g/EffectJson/SkillEffectJson/SkillEffectJson.json ;;
    fuzz_cards) echo $g/CardInfo/CardInfoData.json ;;
    fuzz_heroes) echo $g/HeroInfo/HeroInfoData.json ;;
    fuzz_profile) echo $g/PlayerInfo.json ;;
    fuzz_templates) find assets/Prefab -name '*.json' | sort ;;
    fuzz_clips) find assets/Animation -name '*.json' | sort ;;
    fuzz_tables) ls assets/Localization/*.json ;;
    # The first byte picks the saved file (fuzz_saves.cpp), the rest is its text.
    fuzz_replays) record_replays ;;
    fuzz_saves) echo "0:$g/PlayerInfo.json 1:fuzz/seeds/ResumePlayerData.json 2:$g/LevelJson/levels.json" \
                     "3:$g/TroopJson/troopJson.json 4:$g/SkillJson/Black/001.json 5:$g/SkillJson/Red/205.json" ;;
    *) echo "fuzz/run.sh: no seeds for $1" >&2; return 1 ;;
  esac
}

# Replays the simulator records, one per colour: a run level with perks, a hired helper
# and a weakened tower set after the scene was built, and a story level with its ground
# effect. Printed as the file names.
record_replays() {
  local dir=$build/fuzz-replays sim=$build/lanebattle-sim
  mkdir -p "$dir"
  local battle name
  for battle in "003001001 001000001,001000002,001000003" \
                "003002002 001001001,001001003,001000002 --perks 005001001,005000002 --helpers 001000003:2 --credit 50 --tower-hp 420" \
                "002002004 001002001,001002003,001002005,001002000 --difficulty 3"; do
    set -- $battle
    name=$dir/$1.json
    "$sim" --level "$1" --roster "$2" "${@:3}" --seed 5 --time-limit 20 --record "$name" > /dev/null
    echo "$name"
  done
}

run_one() {
  local target=$1 seedDir=$build/fuzz-seeds/$1 corpus=$build/fuzz-corpus/$1 findings=$build/fuzz-findings/$1
  local log=$build/fuzz-logs/$1.log
  rm -rf "$seedDir"
  mkdir -p "$seedDir" "$corpus" "$findings" "$build/fuzz-logs"
  local n=0 seed
  for seed in $(seeds "$target"); do
    n=$((n + 1))
    if [[ $seed == *:* ]]; then
      { printf "\\$(printf %03o "${seed%%:*}")"; cat "${seed#*:}"; } > "$seedDir/$n"
    else
      cp "$seed" "$seedDir/$n"
    fi
  done
  # FUZZ_WORKERS=W: W processes share the target's inputs and its corpus, each from its
  # own random seed (libFuzzer picks up what the others add).
  local workers=${FUZZ_WORKERS:-1} began=$SECONDS k failed=0
  rm -f "$log" "$log".*
  local -a pids=()
  for ((k = 1; k <= workers; k++)); do
    "$build/fuzz/$target" -runs=$(((runs + workers - 1) / workers)) -max_total_time="${FUZZ_SECONDS:-0}" -seed=$k \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seedDir" \
      > "$log.$k" 2>&1 &
    pids+=($!)
  done
  for k in "${!pids[@]}"; do wait "${pids[$k]}" || failed=$((k + 1)); done
  if ((workers == 1)); then mv "$log.1" "$log"; else cat "$log".* > "$log"; fi
  if ((failed)); then
    echo "$target: FAILED after $((SECONDS - began)) s; the input is in $findings/, the report in $log"
    grep -m3 -E "ERROR|runtime error|fuzz fault|Timeout|deadly" "$log" || tail -5 "$log"
    return 1
  fi
  local done_line executed speed rss seconds=$((SECONDS - began))
  done_line=$(grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -1)
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{n += $1} END {print n}')
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | awk '{n += $1} END {print n}')
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | sort -n | tail -1)
  printf '%-20s %8s inputs in %4d s (%6s/s), peak %4s MB, %s%s\n' "$target" "$executed" "$seconds" \
    "$speed" "$rss" "$(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9a-zA-Z]+')" \
    "$( ((workers > 1)) && echo ", $workers workers")"
}
export -f run_one seeds record_replays
export build runs

targets=${FUZZ_TARGETS:-$(cd "$build/fuzz" && ls fuzz_* | grep -v "[.]" | sort)}
echo "fuzz: $(echo $targets | wc -w) targets, $runs inputs each, $jobs at a time"
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'
