#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the setup program in dist/ (scripts/package-windows.sh) as a user's machine would meet it: a silent
# install into a fresh Wine prefix, the programs at work from their installed place, a second install over the
# first, and the registered uninstaller, which leaves only the user's settings under HKCU\Software\Varnolt. The
# user's own PATH gets the program's folder, once, and loses it again at uninstall, the rest of it untouched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^set(WIEDHAAK_VERSION "\(.*\)")$/\1/p' "$root/CMakeLists.txt")
setup="$root/dist/Wiedhaak-$version-setup.exe"
source "$root/scripts/wine-env.sh"

work=$(mktemp -d)
trap 'wine_end; rm -rf "$work"' EXIT
wine_prefix "$work/prefix"

fail() {
    echo "FAILED: setup program: $*" >&2
    exit 1
}
key_exists() {
    "$wine" reg query "$1" >/dev/null 2>&1
}

# A PATH of the user's own before the setup runs.
own_path='C:\gereedschap;C:\Program Files\Iets'
"$wine" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$own_path" /f >/dev/null 2>&1 ||
    fail "the user's PATH could not be set"
wine_run "$setup" /S
"$wineserver" -w
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
installed="$user_dir/AppData/Local/Programs/Wiedhaak"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Wiedhaak.lnk"
for file in Wiedhaak.exe wiedhaak-cli.exe WiedhaakDelen.exe LEESMIJ.txt LICENSE.txt DERDEN.txt Verwijderen.exe; do
    [ -f "$installed/$file" ] || fail "$file is not installed in $installed"
done
grep -q 'GNU GENERAL PUBLIC LICENSE' "$installed/LICENSE.txt" || fail "LICENSE.txt holds no GPL"
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$installed/DERDEN.txt" || fail "DERDEN.txt holds no LGPL for Qt"
zip_files=$(unzip -Z1 "$root/dist/"Wiedhaak-*-windows-x64.zip | sort | paste -sd ' ')
[ "$zip_files" = "DERDEN.txt LEESMIJ.txt LICENSE.txt Wiedhaak.exe WiedhaakDelen.exe wiedhaak-cli.exe" ] ||
    fail "the zip holds $zip_files"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ -f "$(dirname "$shortcut")/Wiedhaak Delen.lnk" ] || fail "no Start-menu shortcut of Wiedhaak Delen"

classes='HKCU\Software\Classes'
uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Wiedhaak'
# A fresh prefix has no program for .ged files, so Wiedhaak becomes their default.
opener=$("$wine" reg query "$classes\\.ged" /ve 2>/dev/null || true)
grep -q Wiedhaak.GedcomBestand <<<"$opener" ||
    fail ".ged files do not open with Wiedhaak"
"$wine" reg query "$classes\\.ged\\OpenWithProgids" /v Wiedhaak.GedcomBestand >/dev/null 2>&1 ||
    fail "Wiedhaak is not among the programs to open .ged files with"
command=$("$wine" reg query "$classes\\Wiedhaak.GedcomBestand\\shell\\open\\command" 2>/dev/null | tr -d '\r')
[[ "$command" == *'Wiedhaak.exe" "%1"'* ]] || fail "the open command of .ged files is wrong: $command"
"$wine" reg query "$classes\\.ged\\OpenWithProgids" /v WiedhaakDelen.GedcomBestand >/dev/null 2>&1 ||
    fail "Wiedhaak Delen is not among the programs to open .ged files with"
command=$("$wine" reg query "$classes\\WiedhaakDelen.GedcomBestand\\shell\\open\\command" 2>/dev/null | tr -d '\r')
[[ "$command" == *'WiedhaakDelen.exe" "%1"'* ]] || fail "the open command of Wiedhaak Delen is wrong: $command"
[ "$(wine_reg_value "$uninstall" DisplayName)" = "Wiedhaak" ] || fail "no uninstall entry"
[ "$(wine_reg_value "$uninstall" DisplayVersion)" = "$version" ] || fail "the uninstall entry has no version"
wine_reg_value "$uninstall" Publisher >/dev/null || fail "the uninstall entry has no publisher"
wine_reg_value "$uninstall" DisplayIcon >/dev/null || fail "the uninstall entry has no icon"
size=$(wine_reg_value "$uninstall" EstimatedSize) || fail "the uninstall entry has no size"
[ $((size)) -gt 1000 ] || fail "the uninstall entry's size is $size KB"

# The folder on the user's PATH, after what was there; a new command prompt finds wiedhaak-cli by its name.
folder=$(wine_reg_value "$uninstall" InstallLocation) || fail "the uninstall entry has no folder"
[ "$(wine_reg_value 'HKCU\Environment' Path)" = "$own_path;$folder" ] ||
    fail "the user's PATH is $(wine_reg_value 'HKCU\Environment' Path), not $own_path;$folder"
found=$("$wine" cmd /c "cd /d C:\ && wiedhaak-cli --version" 2>/dev/null | tr -d '\r' | head -n 1)
[ "$found" = "wiedhaak-cli $version" ] || fail "a new command prompt does not find wiedhaak-cli: $found"

# The installed programs at work: the same bytes as this system's build, and the record written at a start.
printf '0 HEAD\n1 NOTE a\n2 CONT b\n1 _UID 12\n1 SEX M\r\n0 TRLR\n' >"$work/in.ged"
"$root/build/src/cli/wiedhaak-cli" -q --tree "1 NOTE" "$work/in.ged" "$work/linux.ged"
wine_run "$installed/wiedhaak-cli.exe" -q --tree "1 NOTE" "$work/in.ged" "$work/windows.ged"
cmp -s "$work/linux.ged" "$work/windows.ged" || fail "the installed wiedhaak-cli.exe writes other bytes"
wine_start_and_check_record "$installed/Wiedhaak.exe" "$work/in.ged"

# A second install over the first updates it in place: a damaged program file is whole again.
size=$(stat -c %s "$installed/Wiedhaak.exe")
: >"$installed/Wiedhaak.exe"
wine_run "$setup" /S
"$wineserver" -w
[ "$(stat -c %s "$installed/Wiedhaak.exe")" = "$size" ] || fail "installing again did not update Wiedhaak.exe"
[ "$(wine_reg_value 'HKCU\Environment' Path)" = "$own_path;$folder" ] ||
    fail "installing again made the user's PATH $(wine_reg_value 'HKCU\Environment' Path)"

# The registered uninstaller, silent; it goes on in a copy of itself, so wait for every program to end.
wine_run "$installed/Verwijderen.exe" /S
"$wineserver" -w
for _ in $(seq 1 30); do
    [ -e "$installed" ] || break
    sleep 1
done
[ ! -e "$installed" ] || fail "uninstalling left $(ls "$installed")"
[ ! -e "$shortcut" ] || fail "uninstalling left the Start-menu shortcut"
[ ! -e "$(dirname "$shortcut")/Wiedhaak Delen.lnk" ] || fail "uninstalling left Wiedhaak Delen's shortcut"
for key in "$classes\\Wiedhaak.GedcomBestand" "$classes\\Applications\\Wiedhaak.exe" \
    "$classes\\WiedhaakDelen.GedcomBestand" "$classes\\Applications\\WiedhaakDelen.exe" "$classes\\.ged" "$uninstall"; do
    ! key_exists "$key" || fail "uninstalling left $key"
done
[ "$(wine_reg_value 'HKCU\Software\Varnolt\Wiedhaak\1.00\Programma' Naam)" = "Wiedhaak" ] ||
    fail "uninstalling removed the user's settings under HKCU\\Software\\Varnolt"
[ "$(wine_reg_value 'HKCU\Environment' Path)" = "$own_path" ] ||
    fail "uninstalling left the user's PATH as $(wine_reg_value 'HKCU\Environment' Path), not $own_path"
echo "Setup program under Wine: installed, on the PATH, used, installed again and uninstalled, the user's settings and PATH kept"
