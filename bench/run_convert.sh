#!/usr/bin/env bash
# Times `transloom-cli convert` against the `iconv` command, file to file, on the inputs of
# bench_charsets (16-33 MB texts in cp1251, Shift-JIS, Big5 and UTF-8, and a 50 MB cp1251 page
# with a META declaration and entity references), the sides alternating in each round. Prints,
# per conversion, the medians of the wall time and of the CPU time (user + system) of each side
# and the ratios iconv / transloom (above 1: transloom-cli is faster).
#   bench/run_convert.sh [rounds] [other-cli]
# With `other-cli` (a transloom-cli of another build, e.g. before a change) it runs as a third
# side, so that two builds are compared in the same run. The converted file is written into a
# folder beside the inputs, with its fsync: what a conversion that cannot lose the target costs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TL_BUILD_DIR:-$top/build}"
rounds="${1:-5}"
other="${2:-}"
bench="$build/bench/bench_charsets"
cli="$build/src/app/cli/transloom-cli"
for exe in "$bench" "$cli"; do
    [ -x "$exe" ] || { echo "build $exe first (-DTL_BUILD_BENCHMARKS=ON)" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/tl-convert.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/share" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$HOME"
"$bench" --write-inputs "$work/in"

python3 - "$work" "$rounds" "$cli" "$other" <<'EOF'
import os, resource, statistics, subprocess, sys, time
work, rounds, cli, other = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
inp = os.path.join(work, 'in')
iconv_name = {'cp1251': 'CP1251', 'shiftjis': 'CP932', 'big5': 'CP950', 'utf_8': 'UTF-8'}
cases = []
for cs, name in iconv_name.items():
    cases.append((f'{cs} to utf_8', f'{cs}.txt', cs, 'utf_8', name, 'UTF-8', []))
    if cs != 'utf_8':
        cases.append((f'utf_8 to {cs}', f'{cs}.utf8.txt', 'utf_8', cs, 'UTF-8', name, []))
cases.append(('50 MB cp1251 page to utf_8', 'page.htm', 'cp1251', 'utf_8', 'CP1251', 'UTF-8',
              ['--use-declaration']))

def drop(path):
    """Removes the result of the round before (its blocks are given back at the next sync)."""
    if os.path.exists(path):
        os.remove(path)

def timed(cmd, stdout):
    """Wall and CPU seconds (user + system) of one run of cmd, started with nothing dirty left
    by the run before (iconv leaves its result unsynced, for the next side to wait for)."""
    os.sync()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=stdout)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

sides = [('transloom-cli', cli)] + ([('other', other)] if other else [])
head = '| Conversion | MB |'
rule = '|---|---:|'
for name, _ in sides:
    head += f' {name} wall s | {name} CPU s |'
    rule += '---:|---:|'
head += ' iconv wall s | iconv CPU s | ratio wall | ratio CPU |'
rule += '---:|---:|---:|---:|'
if other:
    head += ' other / transloom CPU |'
    rule += '---:|'
print(head)
print(rule)
for label, file, src, tgt, isrc, itgt, extra in cases:
    path = os.path.join(inp, file)
    runs = {name: [] for name, _ in sides}
    runs['iconv'] = []
    for _ in range(rounds):
        # Every side writes a file that does not exist yet: replacing the last round's result
        # would free its blocks inside one side's time (the rename over it) and outside the
        # other's (the shell truncates before iconv starts).
        for name, exe in sides:
            out = os.path.join(work, 'out-' + name)
            drop(os.path.join(out, file))
            runs[name].append(timed([exe, 'convert', '--from', src, '--to', tgt, *extra,
                                     '--out', out, path], subprocess.DEVNULL))
        drop(os.path.join(work, 'iconv.out'))
        with open(os.path.join(work, 'iconv.out'), 'wb') as sink:
            runs['iconv'].append(timed(['iconv', '-f', isrc, '-t', itgt, path], sink))
    med = {k: (statistics.median(w for w, _ in v), statistics.median(c for _, c in v))
           for k, v in runs.items()}
    if other:
        a = open(os.path.join(work, 'out-transloom-cli', file), 'rb').read()
        b = open(os.path.join(work, 'out-other', file), 'rb').read()
        if a != b:
            sys.exit(f'{label}: the two builds wrote different bytes')
    row = f'| {label} | {os.path.getsize(path) / 1e6:.0f} |'
    for name, _ in sides:
        row += f' {med[name][0]:.3f} | {med[name][1]:.3f} |'
    ours, theirs = med['transloom-cli'], med['iconv']
    row += f' {theirs[0]:.3f} | {theirs[1]:.3f} | {theirs[0] / ours[0]:.2f} | {theirs[1] / ours[1]:.2f} |'
    if other:
        row += f' {med["other"][1] / ours[1]:.2f} |'
    print(row, flush=True)
EOF
