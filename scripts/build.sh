#!/usr/bin/env bash
# Configures (once) and builds Transloom in build/ (or $TL_BUILD_DIR).
#   scripts/build.sh [extra cmake -D options...]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TL_BUILD_DIR:-$top/build}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
    cmake -S "$top" -B "$build" "$@" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"
