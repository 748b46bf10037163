#!/usr/bin/env bash
# Clean builds and full test runs of several commits, with the compiler cache off, printing wall,
# user and system seconds of each step, so that commits can be compared within one run.
#   bench/build-test-times.sh [--side-by-side] [--rounds N] WORKDIR COMMIT...
# By default the commits are built one after the other with every core. With --side-by-side
# they are built at the same time, one compile job each, so that both see the same load: on a
# shared machine that is the fair comparison, and the CPU seconds are the figure to read. The
# test suites then run one after the other, N rounds alternating (default 1).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
sideBySide=0
rounds=1
while [ $# -gt 0 ]; do
    case "$1" in
    --side-by-side) sideBySide=1 ;;
    --rounds) rounds="$2"; shift ;;
    *) break ;;
    esac
    shift
done
work="$1"
shift
mkdir -p "$work"
export CCACHE_DISABLE=1
timeFormat() { echo "$1: %e s wall, %U s user, %S s system"; }

for commit in "$@"; do
    tree="$work/$commit"
    rm -rf "$tree"
    git -C "$top" worktree prune
    git -C "$top" worktree add --detach "$tree" "$commit" >/dev/null 2>&1
    cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTL_BUILD_TESTS=ON -DTL_BUILD_BENCHMARKS=ON -DTL_WERROR=ON >/dev/null
done

build() {
    local commit="$1" jobs="$2"
    /usr/bin/time -o "$work/$commit.build.time" -f "$(timeFormat "$commit build")" \
        cmake --build "$work/$commit/build" --parallel "$jobs" >"$work/$commit.build.log" 2>&1 ||
        { tail -n 20 "$work/$commit.build.log"; return 1; }
    cat "$work/$commit.build.time"
}
if [ "$sideBySide" = 1 ]; then
    pids=()
    for commit in "$@"; do
        build "$commit" 1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
else
    for commit in "$@"; do build "$commit" "$(nproc)"; done
fi

for round in $(seq "$rounds"); do
    for commit in "$@"; do
        build="$work/$commit/build"
        tests=$(cd "$build" && ctest -N | sed -n 's/^Total Tests: //p')
        (cd "$build" && /usr/bin/time -o "$work/$commit.test.time" \
            -f "$(timeFormat "$commit tests ($tests), round $round")" \
            ctest --parallel "$(nproc)" --timeout 600 >"$work/$commit.test.log" 2>&1) ||
            grep -E "FAILED|Failed" "$work/$commit.test.log" | tail -n 5
        cat "$work/$commit.test.time"
        grep "tests passed" "$work/$commit.test.log" || true
    done
done
for commit in "$@"; do git -C "$top" worktree remove --force "$work/$commit"; done
