#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes data/windows/DERDEN.txt, the notices of the third-party parts that Wiedhaak.exe and wiedhaak-cli.exe
# carry: Qt (Core, Gui and Widgets with the windows and offscreen platforms and the windowsvista style, LGPL
# v3) and the libraries built into it, read from the attribution files of Debian's source of qt6-base in the
# version the Windows build uses, and MinGW-w64's runtime and GCC's, from the copyright files of Debian's
# packages. Run it again when Qt's version or build options change.
#   scripts/third-party-notices.sh [QT_SOURCE_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/scripts/deps.sh" --windows
"$root/scripts/deps.sh" --notices
source_dir=${1:-$("$root/scripts/build-qt-windows.sh" --source "$work")}
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
mingw_version=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
gcc_version=$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix-runtime)

# The parts of Qt's own third-party code that the Windows build has: Core, Gui and Widgets on Windows with
# the options of scripts/build-qt-windows.sh (no OpenGL, Vulkan, D-Bus, network, JPEG or ICU; the bundled
# zlib, PCRE2, libpng, FreeType and HarfBuzz).
ids=(
    doubleconversion easing blake2 md4 md5 sha1 sha3_endian sha3_keccak rfc6234 siphash tinycbor
    unicode-character-database unicode-cldr pcre2 pcre2-sljit zlib
    freetype freetype-zlib freetype-bdf freetype-pcf harfbuzz-ng libpng md4c grayraster
    smooth-scaling-algorithm xserverhelper icc-sRGB-color-profile aglfn
)

python3 - "$source_dir" "$qt_version" "$mingw_version" "$gcc_version" "${ids[@]}" \
    >"$root/data/windows/DERDEN.txt" <<'PYTHON'
import glob, json, os, sys

source, qt_version, mingw_version, gcc_version, *ids = sys.argv[1:]
line = "=" * 78

def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().replace("\r\n", "\n").strip("\n")

entries = {}
for path in glob.glob(os.path.join(source, "src", "**", "qt_attribution.json"), recursive=True):
    data = json.loads(read(path), strict=False)
    for entry in data if isinstance(data, list) else [data]:
        entries[entry["Id"]] = (os.path.dirname(path), entry)

out = []
out.append("Derden: de onderdelen van anderen in Wiedhaak.exe en wiedhaak-cli.exe")
out.append(line)
out.append("""
Wiedhaak zelf is vrije software onder de GNU General Public License, versie 3 of
later (LICENSE.txt). De programma's voor Windows bevatten ook onderdelen van
anderen, elk onder de eigen voorwaarden hieronder: Qt met de bibliotheken die
erin gebouwd zijn, en de runtime van MinGW-w64 en GCC.
""".strip("\n"))
out.append("")
out.append(line)
out.append(f"Qt {qt_version.split('+')[0]} (Qt Core, Qt Gui, Qt Widgets, de platforms windows en offscreen,")
out.append("de stijl windowsvista)")
out.append(line)
out.append(f"""
Copyright (C) The Qt Company Ltd. and other contributors.
Licentie: GNU Lesser General Public License, versie 3 (LGPL-3.0-only); de tekst
staat hieronder, de GNU General Public License versie 3 waarop zij voortbouwt
in LICENSE.txt.

Qt is statisch in Wiedhaak.exe gebouwd. De broncode van deze Qt is het
bronpakket qt6-base {qt_version} van Debian (apt-get source
qt6-base={qt_version}), ongewijzigd; de opties van de bouw staan in
scripts/build-qt-windows.sh in de broncode van Wiedhaak.

Wiedhaak met een gewijzigde Qt bouwen, op Debian 12 met de broncode van
Wiedhaak:
  1. scripts/build-qt-windows.sh --source MAP haalt de broncode van Qt op;
     wijzig die naar wens.
  2. Bouw die Qt statisch voor Windows met de configure-opties uit
     scripts/build-qt-windows.sh, met -prefix QT-MAP.
  3. WIEDHAAK_QT_WINDOWS=QT-MAP scripts/build-windows.sh bouwt Wiedhaak.exe
     en wiedhaak-cli.exe met die Qt (in build-win-qt/).
Zonder wijziging doet scripts/build-qt-windows.sh de stappen 1 en 2 zelf.
""".strip("\n"))
out.append("")
out.append(read(os.path.join(source, "LICENSES", "LGPL-3.0-only.txt")))
out.append("")

for id in ids:
    folder, entry = entries[id]
    out.append(line)
    title = entry["Name"]
    if entry.get("Version"):
        title += " " + entry["Version"]
    out.append(title)
    out.append(line)
    out.append(entry.get("QtUsage", "").strip())
    if entry.get("Homepage"):
        out.append("Website: " + entry["Homepage"])
    copyright = entry.get("Copyright", "").strip()
    if copyright:
        out.append("")
        out.append(copyright)
    out.append("")
    out.append("Licentie: " + entry.get("License", entry.get("LicenseId", "")))
    license_file = entry.get("LicenseFile")
    if license_file:
        out.append("")
        out.append(read(os.path.join(folder, license_file)))
    out.append("")

for name, version, path in (
    ("MinGW-w64 runtime (C-runtime, winpthreads)", mingw_version, "/usr/share/doc/mingw-w64-x86-64-dev/copyright"),
    ("GCC runtime (libgcc, libstdc++; GPL v3 met de GCC Runtime Library Exception)", gcc_version,
     "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright"),
):
    out.append(line)
    out.append(f"{name}, Debian-pakket {version}")
    out.append(line)
    out.append(read(path))
    out.append("")

sys.stdout.write("\n".join(out).rstrip("\n") + "\n")
PYTHON
echo "wrote data/windows/DERDEN.txt" >&2
