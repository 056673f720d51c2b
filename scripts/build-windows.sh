#!/usr/bin/env bash
# Builds the project for 64-bit Windows with Debian's MinGW-w64, linked statically: with Qt for Windows
# (scripts/build-qt-windows.sh) when its cache is there, in build-win-qt/, everything, Wiedhaak.exe and its
# widget tests included; without it, in build-win/, all but the desktop program. Prints the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --windows

toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
build="$root/build-win"
if qt=$("$root/scripts/build-qt-windows.sh" --print-prefix); then
    # Qt's toolchain file finds Qt inside the cross build's root and then reads the project's own.
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
    build="$root/build-win-qt"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "${toolchain[@]}" >&2
fi
cmake --build "$build" --parallel "$(nproc)" 2>&1 | { grep -v '^ninja: no work to do\.$' || true; } >&2
echo "$build"
