#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (static, MinGW-w64) from Debian's source package of qt6-base, in the version of
# the installed qt6-base-dev, whose host tools (moc, rcc, uic) the cross build uses. The result is kept in a
# cache outside the work tree, named by the Qt version and a hash of the options:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/wiedhaak/qt-<version>-mingw-w64-<hash>
# Nothing is done when that folder is there. Takes about 50 minutes on 2 cores.
#   build-qt-windows.sh               builds when needed
#   build-qt-windows.sh --print-prefix
#                                     prints the folder and exits: 0 when Qt is there, 1 when not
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

if [ "${1:-}" = "--print-prefix" ]; then
    prefix=$(qt_prefix) || exit 1
    echo "$prefix"
    [ -f "$prefix/.complete" ]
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

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# apt-get source needs the source lists; add them beside the binary ones when they are off.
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
    "${sudo[@]}" apt-get update -qq
fi

# A fresh folder every time: configure in an old build folder keeps the options it had.
work="$prefix.build"
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
printf '%s\n' "$toolchain" >mingw-w64.cmake
echo "Getting the source of qt6-base $version"
apt-get source --only-source -qq "qt6-base=$version" >source.log 2>&1 || {
    cat source.log >&2
    exit 1
}
source_dir=$(find . -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
mkdir build
cd build
echo "Configuring (log: $work/build/configure.log)"
"../$source_dir/configure" -prefix "$prefix" "${options[@]}" -qt-host-path /usr -- \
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
