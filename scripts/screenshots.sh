#!/usr/bin/env bash
# Screenshots of the desktop program's windows as a user sees them: under a virtual X server with a window
# manager (openbox, for real title bars), the program driven by xdotool. Writes into FOLDER (made when
# missing; keep it outside the repository): main, open, save, keuze, help and info .png.
#   scripts/screenshots.sh FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: scripts/screenshots.sh FOLDER" >&2; exit 2; }
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/deps.sh" --screenshots
"$root/scripts/build.sh"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" WIEDHAAK_REGISTRY="$work/registry.sqlite"
display=:$((50 + RANDOM % 50))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

printf '0 HEAD\r\n1 _UID 12\r\n1 NAME Jan\r\n0 TRLR\r\n' >"$work/stamboom.ged"
cd "$work"
"$root/build/src/wiedhaak" "$work/stamboom.ged" >/dev/null 2>&1 &
pids+=($!)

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
click() { # caption, x and y inside the window
    xdotool mousemove --window "$(window "$1")" "$2" "$3" click 1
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
xdotool type --delay 20 "$work/uit.ged"
keys "Opslaan GedCom bestand" Return
sleep 0.5
click Wiedhaak 222 15
shot Keuze keuze
click Keuze 124 162
sleep 0.5
xdotool key Return # the message that no text was given
keys Wiedhaak F1
shot Help help
keys Help Return
keys Wiedhaak F12
sleep 0.5
shot Informatie info
echo "screenshots in $out" >&2
