#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package dist/wiedhaak_<version>-1_<arch>.deb: the three programs in /usr/bin, their desktop
# entries and icons, the file type application/x-gedcom, the manual pages, the copyright and the changelog.
# Made from the tested build in build/ (scripts/build.sh, with Debian's hardening flags); the dependencies
# are computed from the programs (dpkg-shlibdeps); lintian checks the result. Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/deps.sh" --package

"$root/scripts/build.sh"
build="$root/build"

version=$(sed -n 's/^set(WIEDHAAK_VERSION "\(.*\)")$/\1/p' "$root/CMakeLists.txt")-1
arch=$(dpkg --print-architecture)
maintainer="$(sed -n 's/^WIEDHAAK_MAKER_NAME:STRING=//p' "$build/CMakeCache.txt") <$(sed -n \
    's/^WIEDHAAK_PROGRAM_EMAIL:STRING=//p' "$build/CMakeCache.txt")>"

# The package's tree stands where dpkg-shlibdeps looks for it: debian/<package>, with its DEBIAN folder,
# beside debian/control.
package_root="$build/package"
stage="$package_root/debian/wiedhaak"
rm -rf "$package_root"
mkdir -p "$stage/DEBIAN"
printf 'Source: wiedhaak\n\nPackage: wiedhaak\nArchitecture: any\n' >"$package_root/debian/control"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
doc="$stage/usr/share/doc/wiedhaak"
gzip -9n -c "$build/changelog.Debian" >"$doc/changelog.Debian.gz"
gzip -9n "$stage"/usr/share/man/man1/*.1
# The package is handed out by its maker, not uploaded to Debian: its first version closes no request
# for packaging in Debian's bug tracker.
mkdir -p "$stage/usr/share/lintian/overrides"
echo "wiedhaak: initial-upload-closes-no-bugs" >"$stage/usr/share/lintian/overrides/wiedhaak"
for program in "$stage"/usr/bin/*; do
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program"
done
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage"/usr/bin/*

depends=$(cd "$package_root" && dpkg-shlibdeps -O debian/wiedhaak/usr/bin/* | sed -n 's/^shlibs:Depends=//p')

(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/md5sums"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: wiedhaak
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends, qt6-qpa-plugins
Recommends: fonts-dejavu-core, fonts-dejavu-extra, xdg-utils
Section: utils
Priority: optional
Description: remove lines or tags with their tree from GEDCOM files
 Wiedhaak removes data from GEDCOM files, the text files of family-tree
 programs: every line equal to a given text, or a given tag with its whole
 tree of deeper lines. Everything else is copied byte for byte.
 .
 The package holds the desktop program wiedhaak, with a Dutch user
 interface; the command-line program wiedhaak-cli, for scripts and large
 batches, which also leaves out the living, the private or all outside one
 branch before a tree is shared; and the desktop program wiedhaak-delen,
 which does that in a window, with a preview of who goes and why.
CONTROL

mkdir -p "$root/dist"
deb="$root/dist/wiedhaak_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
allow_root=()
[ "$(id -u)" -ne 0 ] || allow_root=(--allow-root)
lintian "${allow_root[@]}" --fail-on error,warning "$deb" >&2
echo "$deb"
