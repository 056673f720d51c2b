#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the project for 64-bit Windows (scripts/build-windows.sh), runs its tests under Wine in a throw-away
# prefix, and checks that wiedhaak-cli.exe writes the same bytes as this system's wiedhaak-cli for every
# shared GEDCOM file. With Qt for Windows built (scripts/build-qt-windows.sh) it also runs the desktop
# program's widget tests under Wine, starts Wiedhaak.exe, and makes and tests the setup program. Skipped,
# with a line that says so, where the cross tools cannot be installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! "$root/scripts/deps.sh" --windows >/dev/null 2>&1; then
    echo "SKIPPED: Windows build and tests (MinGW-w64 or Wine could not be installed)"
    exit 0
fi
# Qt for Windows from the archive in ../shared/qt-windows when the cache has none: the same folder
# scripts/build-qt-windows.sh would build, without its 50 minutes.
if ! prefix=$("$root/scripts/build-qt-windows.sh" --print-prefix); then
    archive="$root/../shared/qt-windows/$(basename "$prefix").tar.xz"
    if [ -f "$archive" ]; then
        "$root/scripts/build-qt-windows.sh" --from-archive "$archive" ||
            echo "Qt for Windows: the archive was refused (above); going on without it"
    elif ls "$root"/../shared/qt-windows/*.tar.xz >/dev/null 2>&1; then
        echo "Qt for Windows: no archive in ../shared/qt-windows is of $(basename "$prefix"); going on without it"
    fi
fi
build=$("$root/scripts/build-windows.sh")
source "$root/scripts/wine-env.sh"

work=$(mktemp -d)
trap 'wine_end; rm -rf "$work"' EXIT
wine_prefix "$work/prefix"

echo "Windows build under Wine: core tests"
wine_run "$build/tests/core_tests.exe" --gtest_brief=1
echo "Windows build under Wine: settings store tests over the registry"
wine_run "$build/tests/settings_tests.exe" --gtest_brief=1
# A console, as a user has one, needs a display under Wine, and so do the layout checks below: Wine's
# desktop, started with the prefix, starts again on it.
wine_display
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
echo "Windows build under Wine: what the command line writes to a console"
wine_run "$build/tests/console_text_tests.exe" --gtest_brief=1
echo "Windows build under Wine: the command line inside another program"
wine_run "$build/tests/cli_hooks_tests.exe" --gtest_brief=1

if [ -f "$build/src/Wiedhaak.exe" ]; then
    for suite in keuze_tests main_window_tests help_info_menu_tests share_window_tests; do
        echo "Windows build under Wine: $suite (offscreen)"
        wine_run_offscreen "$build/tests/$suite.exe" -silent
    done
    # The layout checks once more in real windows, with Windows' own font system and scale setting, at the
    # display scales of most screens, in both ways the program draws text: Windows' own (as on Windows) and
    # FreeType (as it chooses under Wine).
    for scale in 100 125 150 175 200; do
        wine_scale "$scale"
        for platform in windows windows:fontengine=freetype; do
            echo "Windows build under Wine: layout at $scale % ($platform)"
            wine_run_on_display "$platform" "$build/tests/main_window_tests.exe" -silent captionsFitAndNothingOverlaps
            wine_run_on_display "$platform" "$build/tests/help_info_menu_tests.exe" -silent \
                help_textShowsWholeInsideTheMemo help_andInfo_captionsFitAndNothingOverlaps
            wine_run_on_display "$platform" "$build/tests/share_window_tests.exe" -silent captionsFitAndNothingOverlaps
        done
    done
    # The logo's rise in pixels of the 100 % layout, at 150 % (Linux checks it at every scale).
    wine_scale 150
    echo "Windows build under Wine: the Info window's logo at 150 %"
    wine_run_on_display windows "$build/tests/help_info_menu_tests.exe" -silent info_logoRisesFromItsStartEveryShowing
    wine_scale 100
    # The program itself, started with a file as from Explorer: it writes its identification record.
    printf '0 HEAD\r\n1 NOTE a\r\n0 TRLR\r\n' >"$work/stamboom.ged"
    wine_start_and_check_record "$build/src/Wiedhaak.exe" "$work/stamboom.ged"
    echo "Windows build under Wine: Wiedhaak.exe started and wrote its identification record"
else
    echo "SKIPPED: Wiedhaak.exe, its widget tests and the setup program under Wine (Qt for Windows is not" \
        "built; scripts/build-qt-windows.sh builds it once, in about 50 minutes)"
fi

# The same bytes from both builds, for every shared file in four removals; also under a name outside the
# ANSI code page in a folder whose path is longer than Windows' plain limit of 260 characters.
fixtures="$root/../shared/fixtures"
if ! ls "$fixtures"/*.ged >/dev/null 2>&1; then
    echo "SKIPPED: Windows and Linux output compared (no shared fixtures folder at $fixtures)"
else
    long="$work/$(printf 'map-%.0s' {1..30})/$(printf 'diep-%.0s' {1..30})"
    mkdir -p "$long"
    compared=0
    for file in "$fixtures"/*.ged; do
        cp "$file" "$long/stamboom-Ωμέγα-日本.ged"
        for option in "--line=1 SEX M" "--tree=1 NOTE" "--tree=2 DATE" "--subtree=_UID"; do
            "$root/build/src/cli/wiedhaak-cli" -q "$option" "$file" "$work/linux.ged"
            wine_run "$build/src/cli/wiedhaak-cli.exe" -q "$option" "$long/stamboom-Ωμέγα-日本.ged" \
                "$long/uit-Ωμέγα.ged"
            if ! cmp -s "$work/linux.ged" "$long/uit-Ωμέγα.ged"; then
                echo "FAILED: wiedhaak-cli.exe $option $(basename "$file") differs from the Linux build's output" >&2
                exit 1
            fi
            compared=$((compared + 1))
        done
    done
    # A branch of the royal families, with the living and the private out, and its report.
    cp "$fixtures/royal92.ged" "$long/stamboom-Ωμέγα-日本.ged"
    for branch in "--descendants @I1@" "--ancestors @I58@ --generations 3"; do
        # shellcheck disable=SC2086 # the branch options are words
        "$root/build/src/cli/wiedhaak-cli" -q $branch --living --private --report "$work/linux.csv" \
            "$fixtures/royal92.ged" "$work/linux.ged"
        # shellcheck disable=SC2086
        wine_run "$build/src/cli/wiedhaak-cli.exe" -q $branch --living --private --report "$long/wie.csv" \
            "$long/stamboom-Ωμέγα-日本.ged" "$long/uit-Ωμέγα.ged"
        if ! cmp -s "$work/linux.ged" "$long/uit-Ωμέγα.ged" || ! cmp -s "$work/linux.csv" "$long/wie.csv"; then
            echo "FAILED: wiedhaak-cli.exe $branch on royal92.ged differs from the Linux build's output" >&2
            exit 1
        fi
        compared=$((compared + 2))
    done
    echo "Windows build under Wine: $compared outputs of wiedhaak-cli.exe equal to the Linux build's, byte for byte"
fi

if [ -f "$build/src/Wiedhaak.exe" ]; then
    "$root/scripts/package-windows.sh" >/dev/null
    "$root/scripts/test-windows-setup.sh"
fi
