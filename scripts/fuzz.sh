#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang's libFuzzer and the address and undefined-behaviour sanitizers (in
# build-fuzz/) and runs each for SECONDS (default 20), starting from the seed corpus in tests/fuzz/corpus/.
# What a run finds new stays in a temporary folder; the corpus in the repository does not grow.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
if ! "$root/scripts/deps.sh" --fuzz >/dev/null 2>&1 || ! command -v clang++ >/dev/null; then
    echo "SKIPPED: fuzz targets (clang with libFuzzer could not be installed)"
    exit 0
fi
build="$root/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DWIEDHAAK_BUILD_FUZZ=ON -DWIEDHAAK_BUILD_TESTS=OFF -DWIEDHAAK_BUILD_BENCH=OFF \
        -DWIEDHAAK_BUILD_DESKTOP=OFF \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >&2
fi
cmake --build "$build" --parallel "$(nproc)" --target line-filter-fuzz registry-file-fuzz 2>&1 |
    { grep -v '^ninja: no work to do\.$' || true; } >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in line-filter registry-file; do
    mkdir -p "$work/$target"
    cp "$root/tests/fuzz/corpus/$target/"* "$work/$target/"
    # The findings, if any, go into the temporary folder too, and are printed.
    if ! (cd "$work" && "$build/tests/fuzz/$target-fuzz" -max_total_time="$seconds" -max_len=4096 \
        -print_final_stats=0 "$work/$target" >"$work/$target.log" 2>&1); then
        tail -n 40 "$work/$target.log" >&2
        echo "FAILED: fuzz target $target found a fault (see above)" >&2
        exit 1
    fi
    runs=$(grep -o 'Done [0-9]* runs' "$work/$target.log" | tail -n 1)
    echo "Fuzz target $target: ${runs:-done} in $seconds s, no fault"
done
