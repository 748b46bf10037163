#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.   ./test.sh
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
build="${TL_BUILD_DIR:-$top/build}"
"$top/scripts/deps.sh" test
"$top/scripts/build.sh" -DTL_BUILD_TESTS=ON -DTL_BUILD_BENCHMARKS=ON -DTL_WERROR=ON
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
