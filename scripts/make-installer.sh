#!/usr/bin/env bash
# Builds Transloom's installer, build/installer/transloom-<version>-setup: one program that
# installs Transloom (both programs, the examples and the help pages) on another computer.
#   scripts/make-installer.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TL_BUILD_DIR:-$top/build}"
"$top/scripts/deps.sh" run
"$top/scripts/build.sh"
cmake --build "$build" --target transloom-installer
ls "$build"/installer/transloom-*-setup
