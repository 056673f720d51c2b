#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 64-bit Windows (static, MinGW-w64) from Debian's source package of qt6-base, in the version of
# the installed qt6-base-dev, whose host tools (moc, rcc, uic) the cross build uses. The result is kept in a
# cache outside the work tree, named by the Qt version and a hash of the options:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/wiedhaak/qt-<version>-mingw-w64-<hash>
# Nothing is done when that folder is there. Takes about 50 minutes on 2 cores.
#   build-qt-windows.sh               builds when needed
#   build-qt-windows.sh --print-prefix
#                                     prints the folder and exits: 0 when Qt is there, 1 when not
#   build-qt-windows.sh --source FOLDER
#                                     gets the source it builds from into FOLDER and prints where it is
#   build-qt-windows.sh --from-archive FILE
#                                     unpacks a .tar.xz of that folder, made by this script elsewhere, into
#                                     the cache instead of building: checked against a SHA256SUMS beside it,
#                                     and refused unless it holds exactly the folder this script would build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The compilers of the cross build; Qt's own programs are never searched among Windows' files.
toolchain='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'

# Core, Gui, Widgets and Test with the windows, offscreen and minimal platforms and the windowsvista style;
# everything else off. tabletevent and directwrite3 must be off: Debian's source has no wintab header, and
# without direct2d the windows platform refers to a font database that Gui then leaves out.
options=(
    -xplatform win32-g++ -static -static-runtime -release -nomake tests -nomake examples
    -no-opengl -no-vulkan -no-dbus -no-icu -no-zstd -no-openssl -no-libjpeg
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent -no-feature-xml
    -no-feature-direct2d -no-feature-androiddeployqt -no-feature-tabletevent -no-feature-directwrite3
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz
)

qt_package_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null
}

# Prints the cache folder of Qt for Windows for the installed qt6-base-dev.
qt_prefix() {
    local version upstream hash
    version=$(qt_package_version) || return 1
    upstream=${version%%+*}
    upstream=${upstream%%-*}
    hash=$(printf '%s\n' "$version" "${options[@]}" "$toolchain" | sha256sum | cut -c1-12)
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/wiedhaak/qt-$upstream-mingw-w64-$hash"
}

# Gets Debian's source of qt6-base, in the version of the installed qt6-base-dev, into the current folder and
# prints the folder it unpacked. apt-get source needs the source lists: they are added beside the binary
# ones when they are off.
qt_source() {
    local sudo=() source_dir
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    if ! grep -rqs -E '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        for list in /etc/apt/sources.list.d/*.sources; do
            grep -q '^Types: deb$' "$list" || continue
            sed 's/^Types: deb$/Types: deb-src/' "$list" |
                "${sudo[@]}" tee "/etc/apt/sources.list.d/wiedhaak-src-$(basename "$list")" >/dev/null
        done
        if [ -f /etc/apt/sources.list ]; then
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
                "${sudo[@]}" tee /etc/apt/sources.list.d/wiedhaak-src.list >/dev/null
        fi
        "${sudo[@]}" apt-get update -qq >&2
    fi
    echo "Getting the source of qt6-base $(qt_package_version)" >&2
    apt-get source --only-source -qq "qt6-base=$(qt_package_version)" >source.log 2>&1 || {
        cat source.log >&2
        return 1
    }
    source_dir=$(find . -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    echo "$(pwd)/${source_dir#./}"
}

if [ "${1:-}" = "--print-prefix" ]; then
    prefix=$(qt_prefix) || exit 1
    echo "$prefix"
    [ -f "$prefix/.complete" ]
    exit
fi

# Unpacks the archive into the cache, or refuses it with a line that says why and leaves the cache as it was.
from_archive() {
    local archive=$1 prefix name sums expected listing top unpack
    if [ ! -f "$archive" ]; then
        echo "build-qt-windows.sh: no such archive: $archive" >&2
        return 2
    fi
    if ! prefix=$(qt_prefix); then
        echo "build-qt-windows.sh: qt6-base-dev is not installed, so the folder to unpack is unknown" >&2
        return 2
    fi
    name=$(basename "$prefix")
    if [ -f "$prefix/.complete" ]; then
        echo "Qt for Windows is already there: $prefix"
        return 0
    fi
    sums="$(dirname "$archive")/SHA256SUMS"
    if [ -f "$sums" ]; then
        expected=$(awk -v file="$(basename "$archive")" '{ f = $2; sub(/^\*/, "", f) } f == file { print $1; exit }' "$sums")
        if [ -z "$expected" ]; then
            echo "build-qt-windows.sh: $sums has no line for $(basename "$archive"); refused" >&2
            return 1
        fi
        if [ "$(sha256sum <"$archive" | cut -d' ' -f1)" != "$expected" ]; then
            echo "build-qt-windows.sh: $archive does not match its checksum in $sums (damaged or changed); refused" >&2
            return 1
        fi
    fi
    if ! listing=$(tar -tJf "$archive" 2>/dev/null); then
        echo "build-qt-windows.sh: $archive is not a readable .tar.xz; refused" >&2
        return 1
    fi
    top=$(printf '%s\n' "$listing" | sed -e 's|^\./||' -e 's|/.*||' | sort -u)
    if [ "$top" != "$name" ]; then
        echo "build-qt-windows.sh: $archive holds $(printf '%s' "$top" | paste -sd ' ') instead of $name" \
            "(another Qt version, other options or another toolchain); refused" >&2
        return 1
    fi
    if ! printf '%s\n' "$listing" | sed 's|^\./||' | grep -x "$name/\.complete" >/dev/null; then
        echo "build-qt-windows.sh: $archive has no $name/.complete (an unfinished build); refused" >&2
        return 1
    fi
    # Unpacked beside the cache folder and moved into place whole, so that no half-unpacked Qt is ever
    # taken for a finished one.
    mkdir -p "$(dirname "$prefix")"
    unpack=$(mktemp -d "$prefix.unpack.XXXXXX")
    if ! tar -xJf "$archive" -C "$unpack" --no-same-owner 2>"$unpack.log" || [ ! -f "$unpack/$name/.complete" ]; then
        echo "build-qt-windows.sh: unpacking $archive failed; refused: $(head -c 500 "$unpack.log")" >&2
        rm -rf "$unpack" "$unpack.log"
        return 1
    fi
    rm -rf "$prefix" "$unpack.log"
    mv "$unpack/$name" "$prefix"
    rm -rf "$unpack"
    echo "Qt for Windows unpacked from $archive: $prefix"
}

if [ "${1:-}" = "--source" ]; then
    if [ $# -ne 2 ]; then
        echo "usage: build-qt-windows.sh --source FOLDER" >&2
        exit 2
    fi
    mkdir -p "$2"
    cd "$2"
    qt_source
    exit
fi

if [ "${1:-}" = "--from-archive" ]; then
    if [ $# -ne 2 ]; then
        echo "usage: build-qt-windows.sh --from-archive FILE.tar.xz" >&2
        exit 2
    fi
    from_archive "$2"
    exit
fi

"$root/scripts/deps.sh" --qt-windows
prefix=$(qt_prefix)
if [ -f "$prefix/.complete" ]; then
    echo "Qt for Windows is already built: $prefix"
    exit 0
fi
version=$(qt_package_version)
start=$(date +%s)

# A fresh folder every time: configure in an old build folder keeps the options it had.
work="$prefix.build"
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
printf '%s\n' "$toolchain" >mingw-w64.cmake
source_dir=$(qt_source)
mkdir build
cd build
echo "Configuring (log: $work/build/configure.log)"
"$source_dir/configure" -prefix "$prefix" "${options[@]}" -qt-host-path /usr -- \
    -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 || {
    tail -n 40 configure.log >&2
    exit 1
}
echo "Building (log: $work/build/build.log)"
cmake --build . --parallel "$(nproc)" >build.log 2>&1 || {
    tail -n 40 build.log >&2
    exit 1
}
cmake --install . >install.log 2>&1 || {
    tail -n 40 install.log >&2
    exit 1
}
elapsed=$(($(date +%s) - start))
printf 'qt6-base %s, built in %d min %d s\n' "$version" $((elapsed / 60)) $((elapsed % 60)) >"$prefix/.complete"
cd /
rm -rf "$work"
echo "Qt for Windows built in $((elapsed / 60)) min $((elapsed % 60)) s: $prefix"
