#!/usr/bin/env bash
# A fixed set of headless battles: every story level with each colour's six troops, and
# every run level with a mixed roster, two seeds each. One line per battle, prefixed with
# what was fought, so two builds can be compared with diff:
#   scripts/battle-set.sh build/lanebattle-sim > before.txt
set -euo pipefail
sim=${1:-build/lanebattle-sim}

black=001000001,001000002,001000003,001000004,001000005,001000000
blue=001001001,001001002,001001003,001001004,001001005,001001000
red=001002001,001002002,001002003,001002004,001002005,001002000
mixed=001000001,001000003,001000005,001001001,001001003,001001004,001002001,001002004

for colour in 0 1 2; do
  for n in 1 2 3 4 5 6; do
    level=00200${colour}00${n}
    for name in black blue red; do
      for seed in 1 2; do
        printf '%s %s seed %s: ' "$level" "$name" "$seed"
        "$sim" --level "$level" --roster "${!name}" --seed "$seed" --json
      done
    done
  done
done
for pool in 1 2; do
  for stage in 1 2 3 4 5 6 7 8 9; do
    level=00300${pool}00${stage}
    for seed in 1 2; do
      printf '%s mixed seed %s: ' "$level" "$seed"
      "$sim" --level "$level" --roster "$mixed" --scene-cost 300 --time-limit 300 --seed "$seed" --json
    done
  done
done
