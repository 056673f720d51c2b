#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures (once) and builds the project in build/, Release, incrementally.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    # Debian's hardening flags, as its own packages are built with (the package is made from this build);
    # not its -g, -O2 or file-prefix map: Release optimises.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    hardening=()
    for flag in $(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS); do
        case "$flag" in -g | -O* | -ffile-prefix-map=*) ;; *) hardening+=("$flag") ;; esac
    done
    CXXFLAGS="${hardening[*]}" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$build" --parallel "$(nproc)" 2>&1 | { grep -v '^ninja: no work to do\.$' || true; } >&2
