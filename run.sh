#!/usr/bin/env bash
# Installs what is missing, builds and starts Transloom.   ./run.sh [page-to-open]
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
build="${TL_BUILD_DIR:-$top/build}"
"$top/scripts/deps.sh" run
"$top/scripts/build.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Neither DISPLAY nor WAYLAND_DISPLAY is set: starting Transloom on the offscreen" \
         "platform, where it runs without a visible window (end it with Ctrl+C)."
    export QT_QPA_PLATFORM=offscreen
fi
exec "$build/src/app/transloom" "$@"
