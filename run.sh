#!/usr/bin/env bash
# Installs what is missing, builds and starts Transloom.   ./run.sh [page-to-open]
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
build="${TL_BUILD_DIR:-$top/build}"
"$top/scripts/deps.sh" run
"$top/scripts/build.sh"

# Until the main window lands, the program's main job is shown through the command-line front
# end: the bundled legacy-encoded example page converted to UTF-8.
out="$build/run-output"
mkdir -p "$out"
"$build/src/app/cli/transloom-cli" convert --from 8859_1 --to utf_8 --use-declaration \
    --out "$out" "${1:-$top/examples/koi8-r-example.htm}"
echo "Converted page written to $out"
