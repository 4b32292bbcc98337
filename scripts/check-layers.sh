#!/usr/bin/env bash
# Fails, naming the file, the line and the include, when a folder includes a folder above
# it (the layers of cmake/Layers.txt). The build, `make test` and CI run it.
set -euo pipefail
exec python3 "$(dirname "$0")/check-layers.py" "$@"
