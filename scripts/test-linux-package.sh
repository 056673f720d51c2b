#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the Debian package (scripts/package-linux.sh) as a user would meet it: installed with apt-get, both
# programs at work from /usr/bin, the desktop program's record written at its start, .ged files opening
# with Wiedhaak, the manual pages, and a removal that leaves nothing in /usr. Installing is only done where
# the machine is the tests' own (CI set, root or sudo without a password, the package not installed
# already); elsewhere the package is unpacked into a temporary root and the programs run from there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$("$root/scripts/package-linux.sh")

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
work=$(mktemp -d)
desktop_pid=
installed=
cleanup() {
    [ -z "$desktop_pid" ] || kill "$desktop_pid" 2>/dev/null || true
    if [ -n "$installed" ]; then
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -qq wiedhaak >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: Debian package: $*" >&2
    exit 1
}
# The handlers of application/x-gedcom in the system's desktop database, separated by ';'.
gedcom_handlers() {
    sed -n 's/^application\/x-gedcom=//p' /usr/share/applications/mimeinfo.cache 2>/dev/null | sed 's/;$//'
}
# Every program here runs with a home of its own: nothing is written into the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
unset WIEDHAAK_REGISTRY
mkdir -p "$XDG_CONFIG_HOME"

install=no
if [ -n "${CI:-}" ] && "${sudo[@]}" true 2>/dev/null && ! dpkg-query -W -f='${Status}' wiedhaak 2>/dev/null |
    grep -q 'install ok installed'; then
    install=yes
fi

if [ "$install" = yes ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$deb" >/dev/null 2>&1 ||
        fail "apt-get install $deb failed"
    installed=yes
    prefix=/usr
else
    echo "Debian package: not installed here (only in CI, as root or with sudo, when no wiedhaak package" \
        "is installed); unpacked into a temporary root instead" >&2
    dpkg-deb -x "$deb" "$work/root"
    prefix="$work/root/usr"
fi
cli="$prefix/bin/wiedhaak-cli"

[ "$("$cli" --version | head -n 1)" = "wiedhaak-cli 1.00" ] || fail "wiedhaak-cli --version: $("$cli" --version)"
printf '0 HEAD\r\n1 _UID 12\r\n2 X y\r\n1 NAME Jan\r\n0 TRLR\r\n' >"$work/in.ged"
"$cli" -q --tree "1 _UID" "$work/in.ged" "$work/uit.ged" || fail "a removal by wiedhaak-cli failed"
[ "$(cat "$work/uit.ged")" = "$(printf '0 HEAD\r\n1 NAME Jan\r\n0 TRLR\r')" ] ||
    fail "a removal by wiedhaak-cli wrote: $(od -c "$work/uit.ged" | head -n 3)"

# The desktop program, headless, writes its record into the store in the user's configuration folder.
"$prefix/bin/wiedhaak" -platform offscreen "$work/in.ged" >"$work/desktop.log" 2>&1 &
desktop_pid=$!
record=
for _ in $(seq 1 100); do
    record=$("$cli" --export-registry 'Software\Varnolt\Wiedhaak' 2>/dev/null || true)
    case "$record" in *'"Exe"="Wiedhaak.exe"'*) break ;; esac
    sleep 0.1
done
case "$record" in *'"Exe"="Wiedhaak.exe"'*) ;; *) fail "the desktop program wrote no record: $(cat "$work/desktop.log")" ;; esac
case "$record" in *"\"Path\"=\"$prefix/bin/\""*) ;; *) fail "the record names another folder: $record" ;; esac
kill "$desktop_pid"
wait "$desktop_pid" 2>/dev/null || true
desktop_pid=
[ -f "$XDG_CONFIG_HOME/wiedhaak/registry.sqlite" ] || fail "no store in $XDG_CONFIG_HOME/wiedhaak"

desktop-file-validate "$prefix/share/applications/wiedhaak.desktop" || fail "the desktop entry is not valid"
# Wiedhaak Delen beside it, with an entry of its own (which takes no file type from Wiedhaak).
[ -x "$prefix/bin/wiedhaak-delen" ] || fail "wiedhaak-delen is not installed"
desktop-file-validate "$prefix/share/applications/wiedhaak-delen.desktop" ||
    fail "the desktop entry of Wiedhaak Delen is not valid"
# Each entry's icon is installed where desktops look for it by the entry's Icon name.
for entry in wiedhaak wiedhaak-delen; do
    icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/$entry.desktop")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "$entry.desktop names the icon '$icon', which is not installed"
done
[ "$(sed -n 's/^Icon=//p' "$prefix/share/applications/wiedhaak-delen.desktop")" = wiedhaak-delen ] ||
    fail "Wiedhaak Delen's desktop entry does not name its own icon"
copyright="$prefix/share/doc/wiedhaak/copyright"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+: $(grep '^License' "$copyright")"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point to the GPL's text"
for page in wiedhaak-cli wiedhaak wiedhaak-delen; do
    file="$prefix/share/man/man1/$page.1.gz"
    [ -f "$file" ] || fail "no manual page $page(1)"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $page(1): $warnings"
done

if [ "$install" = yes ]; then
    # (xdg-mime's own file type query asks file(1) outside a desktop, which knows no GEDCOM: the shared MIME
    # database is what desktops read.)
    grep -q '^[0-9]*:application/x-gedcom:\*\.ged$' /usr/share/mime/globs2 ||
        fail ".ged files are not of the type application/x-gedcom in the shared MIME database"
    # Registered as a handler of the type, beside any other the user has (Gramps, say); the default only
    # where it is the only one, since a package must not take the type from a program already there.
    handlers=$(gedcom_handlers)
    case ";$handlers;" in *";wiedhaak.desktop;"*) ;; *) fail "wiedhaak.desktop is not in the desktop database for application/x-gedcom: $handlers" ;; esac
    # Read whole before it is searched: under pipefail, grep -q ending the pipe early would fail the writer.
    listed=$(gio mime application/x-gedcom 2>&1 || true)
    grep -qx '[[:space:]]*wiedhaak.desktop' <<<"$listed" ||
        fail "gio mime application/x-gedcom does not list wiedhaak.desktop: $listed"
    if [ "$handlers" = wiedhaak.desktop ]; then
        [ "$(xdg-mime query default application/x-gedcom)" = wiedhaak.desktop ] ||
            fail "application/x-gedcom, with no other handler, does not open with wiedhaak.desktop: $(xdg-mime query default application/x-gedcom)"
    fi
    page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man wiedhaak-cli 2>/dev/null || true)
    grep -q '^NAAM' <<<"$page" || fail "man wiedhaak-cli shows no page"

    files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -qq wiedhaak >/dev/null 2>&1
    installed=
    for file in $files; do
        [ ! -e "$file" ] || fail "$file is left after removing the package"
    done
    case ";$(gedcom_handlers);" in *";wiedhaak.desktop;"*) fail "wiedhaak.desktop is still in the desktop database" ;; esac
    [ "$(xdg-mime query default application/x-gedcom)" != wiedhaak.desktop ] ||
        fail "application/x-gedcom still opens with Wiedhaak"
    echo "Debian package: installed, tried and removed: $(basename "$deb")" >&2
else
    echo "Debian package: unpacked and tried: $(basename "$deb")" >&2
fi
