#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted by .clang-format; names each file that
# is not. `scripts/check-format.sh --fix` formats them in place instead. CI runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.cpp' '*.cc')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
fi
