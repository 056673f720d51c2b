# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run Windows programs under Wine, each in a throw-away prefix.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# Makes a fresh prefix in the folder and uses it from here on, with Wine's own fonts in its Fonts folder (this
# Wine does not find those of Debian's fonts-wine by itself). Wine's menu builder, which turns shortcuts and
# file types into desktop entries in the user's home, is off, and the folders it writes into are the
# prefix's own.
wine_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
    export XDG_CONFIG_HOME=$1/xdg-config XDG_DATA_HOME=$1/xdg-data
    "$wine" wineboot -i >/dev/null 2>&1
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}

# Runs a console program, ended after 10 minutes: a Windows program that waits for a click never returns.
wine_run() {
    timeout 600 "$wine" "$@"
}

# Runs a Qt program headless. Wine hands on no variable whose name starts with QT_, but takes WINEQT_... as
# QT_...; Qt's messages go to standard error even when that is no console; the fonts are DejaVu's. Wine's
# note that the volume of drive Z: has no label is left out.
wine_run_offscreen() {
    WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1 \
        WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu' timeout 300 "$wine" "$@" \
        2> >(grep -v '^wine: Read access denied for device' >&2)
}

# Starts a virtual X server on which Windows programs under Wine show real windows (Qt's windows platform,
# with Windows' own font system), for as long as the calling script runs; wine_end stops it.
wine_display() {
    local display
    display=:$((100 + RANDOM % 100))
    Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    wine_xvfb=$!
    export DISPLAY=$display
    for _ in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return
        sleep 0.1
    done
    echo "FAILED: no virtual X server on $display" >&2
    return 1
}

# Sets Windows' own display scale, as a user sets it, in the current prefix: 100, 125, 150, 175 or 200 (%).
# Programs started from then on see it.
wine_scale() {
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * $1 / 100)) /f >/dev/null 2>&1
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
}

# Runs a Qt program on the virtual X server, with the platform given ("windows", or with its options). A
# program that ends otherwise than well is named with its exit status (124: it ran out of time), also where
# it printed nothing.
wine_run_on_display() {
    local platform=$1 status=0
    shift
    WINEQT_QPA_PLATFORM=$platform WINEQT_FORCE_STDERR_LOGGING=1 timeout 300 "$wine" "$@" \
        2> >(grep -v -e '^wine: Read access denied for device' -e 'SetProcessDpiAwarenessContext' \
            -e 'EnableNonClientDpiScaling' >&2) || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAILED under Wine (exit status $status, platform $platform): $*" >&2
        return "$status"
    fi
}

# Prints the value of the registry key in the current prefix, or fails when it is not there.
wine_reg_value() {
    "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print; found = 1 } END { exit !found }'
}

# Starts the desktop program headless with a file, as Explorer does, and waits until its identification
# record is in the registry; then ends it.
wine_start_and_check_record() {
    local exe=$1 file=$2 pid name=""
    WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu' \
        timeout 120 "$wine" "$exe" "$file" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 60); do
        name=$(wine_reg_value 'HKCU\Software\Varnolt\Wiedhaak\1.00\Programma' Naam) && break
        sleep 1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The program was stopped, not ended: its server is ended too, and waited for, so that the next program
    # does not reach it while it goes down ("recvmsg: Connection reset by peer"); then a new server must
    # answer a small program before the next one starts.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    for _ in 1 2 3 4 5; do
        "$wine" cmd /c exit 0 >/dev/null 2>&1 && break
        sleep 1
    done
    if [ "$name" != "Wiedhaak" ]; then
        echo "FAILED: $(basename "$exe") wrote no identification record" >&2
        return 1
    fi
}

# Ends every program still running in the current prefix.
wine_end() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        "$wineserver" -k 2>/dev/null || true
    fi
    if [ -n "${wine_xvfb:-}" ]; then
        kill "$wine_xvfb" 2>/dev/null || true
        wine_xvfb=
    fi
}
