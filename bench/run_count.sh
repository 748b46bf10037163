#!/usr/bin/env bash
# Times `transloom-cli count` over a folder of pages against translate-toolkit's `pocount` over
# the .po files html2po extracts from the same pages, alternating the two, prints the medians and
# their ratio, and checks the totals.
#   bench/run_count.sh [build-dir] [pages-dir] [rounds] [seconds-per-page] [every]
# With `every` N > 1 only every N-th page (in name order) is taken, on both sides.
# The .po files are extracted once (untimed) into a cache beside the build (build/bench-po/); a
# page html2po cannot extract within the limit is left out on both sides, so both count the same
# pages. Each side runs as one process over the whole list, as a user would run it.
# The word totals differ by design (pocount counts the words of each msgid, Transloom the target
# words of its units with its own rules for CJK and Thai); the script checks that Transloom's
# total is the sum of its per-file lines and prints both totals and their ratio.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
pages="${2:-$top/../shared/corpus/pages}"
rounds="${3:-5}"
limit="${4:-120}"
every="${5:-1}"
for tool in html2po pocount; do
    command -v "$tool" >/dev/null || { echo "$tool missing: apt-get install translate-toolkit" >&2; exit 1; }
done
cli="$build/src/app/cli/transloom-cli"
[ -x "$cli" ] || { echo "build transloom-cli first (cmake --build $build --target transloom-cli)" >&2; exit 1; }

cache="$build/bench-po"
mkdir -p "$cache"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/share" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$HOME"

mapfile -t all < <(find "$pages" \( -name '*.htm' -o -name '*.html' \) | sort |
    awk -v n="$every" '(NR - 1) % n == 0')
pagelist=()
polist=()
for f in "${all[@]}"; do
    po="$cache/$(printf '%s' "$f" | md5sum | cut -c1-16).po"
    if [ ! -s "$po" ] && [ ! -e "$po.failed" ]; then
        if ! timeout "$limit" html2po --progress=none "$f" "$po" >/dev/null 2>&1 || [ ! -s "$po" ]; then
            rm -f "$po"
            touch "$po.failed"
        fi
    fi
    if [ -s "$po" ]; then
        pagelist+=("$f")
        polist+=("$po")
    fi
done
bytes=$(cat "${pagelist[@]}" | wc -c)
echo "pages: ${#pagelist[@]} of ${#all[@]} ($bytes bytes); .po files: $(cat "${polist[@]}" | wc -c) bytes"

seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b - a }'; }
transloom_round() {
    local start end
    start=$(date +%s.%N)
    "$cli" count "${pagelist[@]}" >"$work/ours.txt" || true
    end=$(date +%s.%N)
    seconds "$start" "$end"
}
pocount_round() {
    local start end
    start=$(date +%s.%N)
    pocount "${polist[@]}" >"$work/theirs.txt" 2>/dev/null || true
    end=$(date +%s.%N)
    seconds "$start" "$end"
}
# shellcheck source=bench/alternate.sh
. "$top/bench/alternate.sh"
alternate "$rounds" transloom_round pocount_round "transloom-cli count" pocount

ours_total=$(awk -F'\t' '$1 == "total" { print $2 }' "$work/ours.txt")
ours_sum=$(awk -F'\t' '$1 ~ /^[0-9]+$/ { s += $1 } END { print s + 0 }' "$work/ours.txt")
ours_errors=$(grep -c '^error in page' "$work/ours.txt" || true)
# pocount's summary block ends with the totals of all files: "Total: <strings> <source words> ...".
theirs_total=$(awk '/^Total:/ { total = $3 } END { print total + 0 }' "$work/theirs.txt")
[ "$ours_total" = "$ours_sum" ] || { echo "transloom-cli total $ours_total is not the sum of its lines ($ours_sum)" >&2; exit 1; }

ours=$(printf '%s\n' "${t_ours[@]}" | median)
theirs=$(printf '%s\n' "${t_theirs[@]}" | median)
echo "transloom-cli count (median): $ours s, total $ours_total words, $ours_errors pages in error"
echo "pocount (median): $theirs s, total $theirs_total source words"
awk -v a="$theirs" -v b="$ours" -v w1="$ours_total" -v w2="$theirs_total" -v n="$bytes" 'BEGIN {
    printf "ratio (pocount time / transloom time): %.2fx\n", a / b
    printf "transloom-cli MB/s of pages: %.1f\n", n / b / 1e6
    if (w2 > 0) printf "word totals, transloom / pocount: %.3f\n", w1 / w2 }'
