#!/usr/bin/env bash
# Builds the core, the settings store, wiedhaak-cli.exe and their tests for 64-bit Windows, runs the tests
# under Wine in a throw-away prefix, and checks that wiedhaak-cli.exe writes the same bytes as this
# system's wiedhaak-cli for every shared GEDCOM file in both modes. Skipped, with a line that says so,
# where the cross tools cannot be installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! "$root/scripts/deps.sh" --windows >/dev/null 2>&1; then
    echo "SKIPPED: Windows build and tests (MinGW-w64 or Wine could not be installed)"
    exit 0
fi
wine=/usr/lib/wine/wine64
build="$root/build-win"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >&2
fi
cmake --build "$build" --parallel "$(nproc)" 2>&1 | { grep -v '^ninja: no work to do\.$' || true; } >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
"$wine" wineboot -i >/dev/null 2>&1

echo "Windows build under Wine: core tests"
"$wine" "$build/tests/core_tests.exe" --gtest_brief=1
echo "Windows build under Wine: settings store tests over the registry"
"$wine" "$build/tests/settings_tests.exe" --gtest_brief=1

# The same bytes from both builds, for every shared file in both modes; also under a name outside the
# ANSI code page in a folder whose path is longer than Windows' plain limit of 260 characters.
fixtures="$root/../shared/fixtures"
if ! ls "$fixtures"/*.ged >/dev/null 2>&1; then
    echo "SKIPPED: Windows and Linux output compared (no shared fixtures folder at $fixtures)"
    exit 0
fi
long="$work/$(printf 'map-%.0s' {1..30})/$(printf 'diep-%.0s' {1..30})"
mkdir -p "$long"
compared=0
for file in "$fixtures"/*.ged; do
    cp "$file" "$long/stamboom-Ωμέγα-日本.ged"
    for option in "--line=1 SEX M" "--tree=1 NOTE" "--tree=2 DATE"; do
        "$root/build/src/cli/wiedhaak-cli" -q "$option" "$file" "$work/linux.ged"
        "$wine" "$build/src/cli/wiedhaak-cli.exe" -q "$option" "$long/stamboom-Ωμέγα-日本.ged" "$long/uit-Ωμέγα.ged"
        if ! cmp -s "$work/linux.ged" "$long/uit-Ωμέγα.ged"; then
            echo "FAILED: wiedhaak-cli.exe $option $(basename "$file") differs from the Linux build's output" >&2
            exit 1
        fi
        compared=$((compared + 1))
    done
done
echo "Windows build under Wine: $compared outputs of wiedhaak-cli.exe equal to the Linux build's, byte for byte"
