#!/usr/bin/env bash
# Installs the Debian packages Transloom needs that are not installed yet.
#   scripts/deps.sh run    what building and running the program needs
#   scripts/deps.sh test   that, plus what the tests, fuzzers and benchmarks need
set -euo pipefail

run_pkgs=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin libqt6svg6
    libhunspell-dev libarchive-dev zlib1g-dev
    # The project service keeps its check-outs in SQLite through Qt SQL.
    libqt6sql6-sqlite
    python3 perl
    # Pages come in every script: CJK and Hangul, and Thai, which a minimal system lacks.
    fonts-wqy-zenhei fonts-thai-tlwg-ttf
    # Word counts of Thai text follow its dictionary word breaks, which Qt takes from libthai.
    libthai0
    # SHA-256 of saved pages from libcrypto (libssl3 at run time).
    libssl-dev
)
test_pkgs=(
    libgtest-dev libgmock-dev libbenchmark-dev
    hunspell-en-us hunspell-de-de
    # A third real dictionary whose files are reached through links, and the hunspell command
    # that the spelling benchmark runs beside the engine.
    hunspell-fr hunspell
    clang libclang-rt-14-dev
    poppler-utils libc-bin
    # The installer's tests check its desktop entries and file types with the desktop's tools.
    desktop-file-utils shared-mime-info
    # XLIFF files are checked with xmllint, and read by a translation tool no one here wrote.
    libxml2-utils translate-toolkit
)

pkgs=("${run_pkgs[@]}")
if [ "${1:-run}" = test ]; then
    pkgs+=("${test_pkgs[@]}")
fi

missing=()
for p in "${pkgs[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
