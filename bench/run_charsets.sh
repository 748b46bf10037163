#!/usr/bin/env bash
# Charset conversion by Transloom beside glibc's iconv, on the same inputs, in one run:
#   1. in process: bench_charsets (Google Benchmark) decodes and encodes 16 MB per charset with
#      tCharsets and with iconv(3), and converts a 50 MB page with ConvertFile;
#   2. as commands: `transloom-cli convert` and the `iconv` command convert the same files,
#      alternating, several rounds.
# Prints medians and the ratio Transloom / iconv in throughput (above 1: Transloom is faster).
#   bench/run_charsets.sh [rounds]          (default 5; TL_BUILD_DIR as for scripts/build.sh)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TL_BUILD_DIR:-$top/build}"
rounds="${1:-5}"

"$top/scripts/build.sh" -DTL_BUILD_BENCHMARKS=ON >/dev/null
bench="$build/bench/bench_charsets"
cli="$build/src/app/cli/transloom-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bench" --write-inputs "$work/in"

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
echo "== Commands (file to file, $rounds rounds alternating, median seconds)"
python3 - "$work" "$cli" "$rounds" <<'EOF'
import os, statistics, subprocess, sys, time
work, cli, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
inp = os.path.join(work, 'in')
iconv_name = {'cp1251': 'CP1251', 'shiftjis': 'CP932', 'big5': 'CP950', 'utf_8': 'UTF-8'}
cases = []
for cs, name in iconv_name.items():
    cases.append((f'{cs} to utf_8', f'{cs}.txt', cs, 'utf_8', name, 'UTF-8', []))
    if cs != 'utf_8':
        cases.append((f'utf_8 to {cs}', f'{cs}.utf8.txt', 'utf_8', cs, 'UTF-8', name, []))
cases.append(('50 MB cp1251 page to utf_8', 'page.htm', 'cp1251', 'utf_8', 'CP1251', 'UTF-8',
              ['--use-declaration']))

def timed(cmd, stdout):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=stdout)
    return time.perf_counter() - start

print('| Conversion | MB | transloom-cli s | iconv s | Ratio |')
print('|---|---:|---:|---:|---:|')
for label, file, src, tgt, isrc, itgt, extra in cases:
    path = os.path.join(inp, file)
    out = os.path.join(work, 'out')
    ours, theirs = [], []
    for _ in range(rounds):
        ours.append(timed([cli, 'convert', '--from', src, '--to', tgt, *extra, '--out', out,
                           path], subprocess.DEVNULL))
        with open(os.path.join(work, 'iconv.out'), 'wb') as sink:
            theirs.append(timed(['iconv', '-f', isrc, '-t', itgt, path], sink))
    o, t = statistics.median(ours), statistics.median(theirs)
    mb = os.path.getsize(path) / 1e6
    print(f'| {label} | {mb:.0f} | {o:.3f} | {t:.3f} | {t / o:.2f} |')
EOF
