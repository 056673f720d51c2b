#!/usr/bin/env bash
# Configures (once) and builds the project in build/, Release, incrementally.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$build" --parallel "$(nproc)" 2>&1 | { grep -v '^ninja: no work to do\.$' || true; } >&2
