#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the desktop program's windows as a user sees them: under a virtual X server with a window
# manager (openbox, for real title bars), the program driven by xdotool. Writes into FOLDER (made when
# missing; keep it outside the repository): main, open, save, keuze, run (the main
# window after a run), help and info .png.
#   scripts/screenshots.sh FOLDER [--scale PERCENT] [--windows]
# --scale: the display scale, as a user sets it (100, 125, 150, 175, 200; Qt's QT_SCALE_FACTOR here).
# --windows: Wiedhaak.exe of the Windows build under Wine, in a throw-away prefix, with Windows' own scale
# setting (LogPixels) for the scale given; Qt for Windows must be there (scripts/build-qt-windows.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
    echo "usage: scripts/screenshots.sh FOLDER [--scale PERCENT] [--windows]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift
scale=100
windows=no
while [ $# -gt 0 ]; do
    case "$1" in
        --scale) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]{1,2}$ ]] || usage; scale=$2; shift 2 ;;
        --windows) windows=yes; shift ;;
        *) usage ;;
    esac
done
"$root/scripts/deps.sh"
"$root/scripts/deps.sh" --screenshots
"$root/scripts/build.sh"
if [ "$windows" = yes ]; then
    build=$("$root/scripts/build-windows.sh")
    [ -f "$build/src/Wiedhaak.exe" ] || { echo "screenshots: no Wiedhaak.exe: Qt for Windows is not built" >&2; exit 1; }
fi

work=$(mktemp -d)
pids=()
cleanup() {
    [ "$windows" = no ] || wine_end
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" WIEDHAAK_REGISTRY="$work/registry.sqlite"
display=:$((50 + RANDOM % 50))
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

printf '0 HEAD\r\n1 _UID 12\r\n1 NAME Jan\r\n0 TRLR\r\n' >"$work/stamboom.ged"
cd "$work"
if [ "$windows" = yes ]; then
    source "$root/scripts/wine-env.sh"
    wine_prefix "$work/prefix"
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * scale / 100)) /f >/dev/null 2>&1
    "$wineserver" -w
    "$wine" "$build/src/Wiedhaak.exe" "$("$wine" winepath -w "$work/stamboom.ged" 2>/dev/null)" >/dev/null 2>&1 &
    pids+=($!)
    saved=$("$wine" winepath -w "$work/uit.ged" 2>/dev/null)
else
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$(awk -v s="$scale" 'BEGIN { print s / 100 }') \
        "$root/build/src/wiedhaak" "$work/stamboom.ged" >/dev/null 2>&1 &
    pids+=($!)
    saved=$work/uit.ged
fi

# The window with this exact caption, once it is shown.
window() {
    for _ in $(seq 1 50); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) && [ -n "$id" ] && {
            echo "$id"
            return
        }
        sleep 0.1
    done
    echo "screenshots: no window \"$1\"" >&2
    exit 1
}
shot() { # caption, file name: the window with the frame the window manager draws around it
    local id extents
    sleep 0.5
    id=$(window "$1")
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    import -window root -crop "$(xwininfo -id "$id" | awk -F: -v extents="$extents" '
        /Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2} /Width/ {w=$2} /Height/ {h=$2}
        END {split(extents, e, " "); printf "%dx%d+%d+%d", w + e[1] + e[2], h + e[3] + e[4], x - e[1], y - e[3]}')" \
        +repage "$out/$2.png"
}
click() { # caption, x and y inside the window's client area at 100 %
    local id height client top
    id=$(window "$1")
    # A window that draws its own title bar (Wine's tool windows) has it above the client area.
    case "$1" in Keuze) client=182 ;; *) client=179 ;; esac
    height=$(xwininfo -id "$id" | awk -F: '/Height/ { print $2 + 0 }')
    top=$((height - client * scale / 100))
    [ "$top" -gt 0 ] && [ "$top" -lt 40 ] || top=0
    xdotool mousemove --window "$id" $(($2 * scale / 100)) $(($3 * scale / 100 + top)) click 1
}
keys() { # caption, keys: typed into the window once it is the active one
    xdotool windowactivate --sync "$(window "$1")" 2>/dev/null || true
    xdotool key --delay 50 "${@:2}"
}

window Wiedhaak >/dev/null
shot Wiedhaak main
click Wiedhaak 44 15
shot "Openen GedCom bestand" open
keys "Openen GedCom bestand" Escape
click Wiedhaak 133 15
shot "Opslaan GedCom bestand" save
xdotool windowactivate --sync "$(window "Opslaan GedCom bestand")" 2>/dev/null || true
xdotool type --delay 20 "$saved"
keys "Opslaan GedCom bestand" Return
sleep 0.5
click Wiedhaak 222 15
shot Keuze keuze
click Keuze 43 162 # Uitvoeren with no text
sleep 0.5
shot Wiedhaak run # after a run that left out the empty lines
keys Wiedhaak F1
shot Help help
keys Help Return
keys Wiedhaak F12
sleep 0.5
shot Informatie info
echo "screenshots in $out" >&2
