#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the project builds, runs and tests with, when any is missing.
#   deps.sh                the native build, the programs and their tests
#   deps.sh --windows      the cross compiler, GoogleTest's source and Wine, for the Windows build and its tests
#   deps.sh --qt-windows   what building Qt for Windows from Debian's source package takes
#   deps.sh --setup        the setup program's and the zip file's tools
#   deps.sh --notices      what scripts/third-party-notices.sh reads Qt's attribution files with
#   deps.sh --fuzz         clang with libFuzzer and the sanitizers' runtime
#   deps.sh --package      making, checking and trying the Debian package
#   deps.sh --screenshots  a virtual X server with a window manager, to take screenshots of the windows
#   deps.sh --gramps       Gramps, to see that a genealogy program imports what a run writes
#   deps.sh --icons        an SVG renderer and ImageMagick, to make the Windows icons (scripts/make-icons.sh)
set -euo pipefail

case "${1:-}" in
    --windows) packages=(g++-mingw-w64-x86-64-posix googletest wine64 fonts-wine) ;;
    --qt-windows) packages=(g++-mingw-w64-x86-64-posix qt6-base-dev dpkg-dev cmake ninja-build perl xz-utils) ;;
    --setup) packages=(nsis zip unzip) ;;
    --notices) packages=(python3 dpkg-dev) ;;
    --fuzz) packages=(clang libclang-rt-dev) ;;
    --screenshots) packages=(xvfb x11-utils openbox xdotool imagemagick) ;;
    --gramps) packages=(gramps) ;;
    --icons) packages=(librsvg2-bin imagemagick) ;;
    --package) packages=(dpkg-dev lintian man-db xdg-utils desktop-file-utils shared-mime-info libglib2.0-bin) ;;
    "")
        packages=(
            build-essential cmake ninja-build pkg-config
            qt6-base-dev libgl-dev fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n
            xvfb xauth x11-utils
            libsqlite3-dev
            libgtest-dev libgmock-dev
            libgedcom-perl
            time locales
        )
        ;;
    *)
        echo "deps.sh: unknown option $1" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" != 'install ok installed' ]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
