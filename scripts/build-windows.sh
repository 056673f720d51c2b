#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the project for 64-bit Windows with Debian's MinGW-w64, linked statically: with Qt for Windows
# (scripts/build-qt-windows.sh) when its cache is there, in build-win-qt/, everything, Wiedhaak.exe and its
# widget tests included; without it, in build-win/, all but the desktop program. Prints the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --windows

toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
build="$root/build-win"
# WIEDHAAK_QT_WINDOWS names a Qt for Windows of one's own (a changed one, built as that script builds it).
if [ -n "${WIEDHAAK_QT_WINDOWS:-}" ]; then
    qt=$WIEDHAAK_QT_WINDOWS
fi
if [ -n "${qt:-}" ] || qt=$("$root/scripts/build-qt-windows.sh" --print-prefix); then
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
