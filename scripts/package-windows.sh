#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows downloads in dist/, from the Windows build with Qt (scripts/build-qt-windows.sh first):
#   dist/Wiedhaak-<version>-setup.exe        the setup program (Dutch; for the current user, no administrator)
#   dist/Wiedhaak-<version>-windows-x64.zip  the two programs, LEESMIJ.txt, the licence (LICENSE.txt) and the
#                                            third parties' notices (DERDEN.txt), for use without installing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! "$root/scripts/build-qt-windows.sh" --print-prefix >/dev/null; then
    echo "Qt for Windows is not built yet: run scripts/build-qt-windows.sh first (about 50 minutes)." >&2
    exit 2
fi
"$root/scripts/deps.sh" --setup
build=$("$root/scripts/build-windows.sh")
version=$(sed -n 's/^set(WIEDHAAK_VERSION "\(.*\)")$/\1/p' "$root/CMakeLists.txt")
publisher=$(sed -n 's/^WIEDHAAK_MAKER_NAME:STRING=//p' "$build/CMakeCache.txt")

stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage" "$root/dist"
x86_64-w64-mingw32-strip -o "$stage/Wiedhaak.exe" "$build/src/Wiedhaak.exe"
x86_64-w64-mingw32-strip -o "$stage/wiedhaak-cli.exe" "$build/src/cli/wiedhaak-cli.exe"
x86_64-w64-mingw32-strip -o "$stage/WiedhaakDelen.exe" "$build/src/WiedhaakDelen.exe"
cp "$root/data/wiedhaak.ico" "$stage/Wiedhaak.ico"
sed "s/@VERSION@/$version/g; s/\$/\r/" "$root/data/windows/LEESMIJ.txt" >"$stage/LEESMIJ.txt"
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
sed 's/$/\r/' "$root/data/windows/DERDEN.txt" >"$stage/DERDEN.txt"

setup="$root/dist/Wiedhaak-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DPUBLISHER="$publisher" -DSTAGE="$stage" \
    -DOUTFILE="$setup" "$root/data/windows/wiedhaak-setup.nsi" >&2

zip="$root/dist/Wiedhaak-$version-windows-x64.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" Wiedhaak.exe wiedhaak-cli.exe WiedhaakDelen.exe LEESMIJ.txt LICENSE.txt DERDEN.txt)
ls -l "$setup" "$zip" | awk '{ printf "%s  %.1f MB\n", $NF, $5 / 1048576 }'
