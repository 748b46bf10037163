#!/usr/bin/env bash
# Clean build and full test run of each given commit, one after the other, with the compiler
# cache off: prints wall, user and system seconds of each step, so that commits can be compared
# within one run on the same machine.
#   bench/build-test-times.sh WORKDIR COMMIT...
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
work="$1"
shift
mkdir -p "$work"
export CCACHE_DISABLE=1
for commit in "$@"; do
    tree="$work/$commit"
    rm -rf "$tree"
    git -C "$top" worktree add --detach "$tree" "$commit" >/dev/null 2>&1
    build="$tree/build"
    cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTL_BUILD_TESTS=ON -DTL_BUILD_BENCHMARKS=ON -DTL_WERROR=ON >/dev/null
    /usr/bin/time -f "$commit build: %e s wall, %U s user, %S s system" \
        cmake --build "$build" --parallel "$(nproc)" >"$work/$commit.build.log" 2>&1 ||
        { tail -n 20 "$work/$commit.build.log"; exit 1; }
    tail -n 1 "$work/$commit.build.log"
    tests=$(cd "$build" && ctest -N | sed -n 's/^Total Tests: //p')
    (cd "$build" && /usr/bin/time -f "$commit tests ($tests): %e s wall, %U s user, %S s system" \
        ctest --parallel "$(nproc)" --timeout 600 >"$work/$commit.test.log" 2>&1) ||
        grep -E "tests passed|FAILED" "$work/$commit.test.log" | tail -n 5
    tail -n 1 "$work/$commit.test.log"
    git -C "$top" worktree remove --force "$tree"
done
