#!/usr/bin/env bash
# Times Transloom's load + segment + save of every page in a folder against translate-toolkit's
# html2po followed by po2html on the same pages, alternating the two, and prints the medians and
# their ratio.   bench/run_core.sh [build-dir] [pages-dir] [rounds] [seconds-per-page] [every]
# With `every` N > 1 only every N-th page (in name order) is taken, on both sides.
# html2po can take minutes on a single large page; a page that takes longer than the limit is
# cut off and counted with the limit, so the ratio printed is then a lower bound.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
pages="${2:-$top/../shared/corpus/pages}"
rounds="${3:-3}"
limit="${4:-120}"
every="${5:-1}"
command -v html2po >/dev/null || { echo "html2po missing: apt-get install translate-toolkit" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(find "$pages" \( -name '*.htm' -o -name '*.html' \) | sort |
    awk -v n="$every" '(NR - 1) % n == 0')
printf '%s\n' "${files[@]}" >"$work/pages.txt"

toolkit_round() {
    local start end i=0
    start=$(date +%s.%N)
    for f in "${files[@]}"; do
        i=$((i + 1))
        if ! timeout "$limit" html2po --progress=none "$f" "$work/$i.po" >/dev/null 2>&1 ||
            ! timeout "$limit" po2html --progress=none -t "$f" "$work/$i.po" "$work/$i.html" \
                >/dev/null 2>&1; then
            echo "cut off or failed: $f" >&2
        fi
    done
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

transloom_round() {
    # The benchmark's own timing of the whole folder, in seconds (real time).
    TL_BENCH_PAGES="$work/pages.txt" "$build/bench/bench_core" --benchmark_filter=BM_CorpusRoundTrip \
        --benchmark_min_time=0.001 --benchmark_format=csv 2>/dev/null |
        awk -F, '/BM_CorpusRoundTrip/ { printf "%.3f\n", $3 / 1000 }'
}

# shellcheck source=bench/alternate.sh
. "$top/bench/alternate.sh"
alternate "$rounds" transloom_round toolkit_round transloom "html2po+po2html"
ours=$(printf '%s\n' "${t_ours[@]}" | median)
theirs=$(printf '%s\n' "${t_theirs[@]}" | median)
echo "pages: ${#files[@]}"
echo "transloom (median): $ours s"
echo "html2po + po2html (median): $theirs s"
awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "ratio: %.1fx\n", a / b }'
