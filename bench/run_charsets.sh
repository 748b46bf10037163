#!/usr/bin/env bash
# Charset conversion by Transloom beside glibc's iconv, on the same inputs, in one run:
#   1. in process: bench_charsets (Google Benchmark) decodes and encodes 16 MB per charset with
#      tCharsets and with iconv(3), and converts a 50 MB page with ConvertFile;
#   2. as commands: `transloom-cli convert` and the `iconv` command convert the same files,
#      alternating, several rounds (bench/run_convert.sh).
# Prints medians and the ratio Transloom / iconv in throughput (above 1: Transloom is faster).
#   bench/run_charsets.sh [rounds]          (default 5; TL_BUILD_DIR as for scripts/build.sh)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TL_BUILD_DIR:-$top/build}"
rounds="${1:-5}"

"$top/scripts/build.sh" -DTL_BUILD_BENCHMARKS=ON >/dev/null
bench="$build/bench/bench_charsets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== In process (Google Benchmark, $rounds repetitions interleaved, medians)"
"$bench" --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json \
    --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null
python3 - "$work/bench.json" <<'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))['benchmarks']
median = {b['run_name']: b for b in runs if b.get('aggregate_name') == 'median'}
def mbs(name):
    return median[name]['bytes_per_second'] / 1e6
print('| Operation | Charset | Transloom MB/s | iconv(3) MB/s | Ratio |')
print('|---|---|---:|---:|---:|')
for op in ('Decode', 'Encode'):
    for cs in ('cp1251', 'shiftjis', 'big5', 'utf_8'):
        ours, theirs = mbs(f'{op}/{cs}'), mbs(f'Iconv{op}/{cs}')
        print(f'| {op.lower()} | {cs} | {ours:.0f} | {theirs:.0f} | {ours / theirs:.2f} |')
page = median['ConvertFile/cp1251_page_to_utf_8']
print(f"\nConvertFile, 50 MB cp1251 page to utf_8: {page['real_time']:.0f} ms, "
      f"{page['bytes_per_second'] / 1e6:.0f} MB/s")
EOF

echo
echo "== Commands (file to file, $rounds rounds alternating): bench/run_convert.sh"
"$top/bench/run_convert.sh" "$rounds"
