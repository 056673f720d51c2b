#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures wiedhaak-cli, the main window and Wiedhaak Delen's preview against cat, dd, grep and awk on a
# synthetic GEDCOM file, side by side in one run.
#   bench/run.sh [SIZE_MB] [RUNS]      (default 200 MB, 3 runs; the best run counts)
#   bench/run.sh --windows [SIZE_MB] [RUNS]
#                                      the Windows build under Wine instead: wiedhaak-cli.exe and a run through
#                                      the main window of the Windows build (needs scripts/build-qt-windows.sh)
# Prints a table of wall-clock seconds, throughput, peak memory (maximum resident set size) and the time as a
# multiple of dd's, the floor, measured in turn with each row's runs (on the same file; "-" for the rows
# before dd's, the other file and Wine); then the same for the file in UTF-16, and for the file written with
# CR LF breaks in 8 bits and in UTF-16, each against dd on that file.
# cat copies inside the kernel where it can (copy_file_range), so no program reads the bytes; dd reads and
# writes them through a program in 256 KiB pieces, as wiedhaak-cli does. bench/crlf-copy does that too and
# puts a CR before each LF, as the modes write every kept line with CR LF, but decides nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=false
if [ "${1:-}" = "--windows" ]; then
    windows=true
    shift
fi
size=${1:-200}
runs=${2:-3}
"$root/scripts/deps.sh"
"$root/scripts/build.sh"

work=${BENCH_DIR:-$root/bench/out}
mkdir -p "$work"
input="$work/synthetic-${size}mb.ged"
output="$work/output.ged"
cli="$root/build/src/cli/wiedhaak-cli"
if [ ! -f "$input" ]; then
    echo "Writing $input ..." >&2
    "$root/build/bench/gedcom-generator" "$size" "$input"
fi
bytes=$(stat -c %s "$input")
lines=$(wc -l < "$input")
tag='1 _UID'
line='1 SEX M'
export LC_ALL=C
export input output tag line cli root

# One row of the table: runs the command $runs times and keeps the best seconds and the highest peak.
# With "printed", the seconds are the first word the command prints; otherwise the wall-clock time.
# After the floor's row, each run is paired with a run of the floor right before it, and the last column is
# the row's best over the floor's best of those runs: on a shared machine the speed of both drifts alike.
seconds_of() {
    local seconds_from=$1 command=$2 start
    rm -f "$output"
    if [ "$seconds_from" = printed ]; then
        QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M' -o "$work/time.txt" bash -c "$command" \
            2>/dev/null | awk '{ print $1 }'
    else
        # To the millisecond: time's own figure has hundredths only, too coarse for dd's row.
        start=$EPOCHREALTIME
        /usr/bin/time -f '%M' -o "$work/time.txt" bash -c "$command"
        awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", e - s }'
    fi
}
lower() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b == "" || a < b) }'; }
row() {
    local name=$1 seconds_from=$2 command=$3 best="" peak=0 seconds kb paired="" floorSeconds
    local pairs=false
    case $name in
        "dd bs=256K"*) floor_command=$command ;;
        *) [ -n "$floor_command" ] && [ "$same_file" = 1 ] && pairs=true ;;
    esac
    for ((i = 0; i < runs; i++)); do
        if $pairs; then
            floorSeconds=$(seconds_of wall "$floor_command")
            lower "$floorSeconds" "$paired" && paired=$floorSeconds
        fi
        seconds=$(seconds_of "$seconds_from" "$command")
        # A command that failed measured nothing: the table stops there, with the reason.
        if grep -q 'exited with non-zero status' "$work/time.txt"; then
            echo "bench/run.sh: \"$name\" failed ($(head -n 1 "$work/time.txt")): $command" >&2
            exit 1
        fi
        kb=$(tail -n 1 "$work/time.txt")
        lower "$seconds" "$best" && best=$seconds
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    throughput=$(awk -v b="$bytes" -v s="$best" 'BEGIN { if (s > 0 && b > 0) printf "%.0f", b / 1e6 / s; else print "-" }')
    case $name in "dd bs=256K"*) paired=$best ;; esac
    ratio=$(awk -v s="$best" -v f="${paired:-0}" 'BEGIN { if (f > 0) printf "%.1f", s / f; else print "-" }')
    printf '| %-30s | %9s | %10s | %15s | %5s |\n' "$name" "$best" "$throughput" "$peak" "$ratio"
}
floor_command=
same_file=1

# The same removals through the real main window, offscreen: Save and the choice dialog answered as a user
# would; the seconds of the Execute command as the window measures them, the whole program's peak.
bench="$root/build/bench/window-bench"
export bench WIEDHAAK_REGISTRY="$work/registry.sqlite" XDG_CONFIG_HOME="$work/config"

printf '%s: %d MB, %d lines; best of %d runs\n\n' "$(basename "$input")" $((bytes / 1000000)) "$lines" "$runs"
printf '| %-30s | %9s | %10s | %15s | %5s |\n' "command" "seconds" "MB/s" "peak memory KB" "x dd"
printf '|%s|%s|%s|%s|%s|\n' "--------------------------------" "-----------" "------------" "-----------------" "-------"

if $windows; then
    # Under Wine the wall-clock time of each program counts, its start included; the window's own seconds
    # are those of its Execute command. Peak memory is that of the Wine process.
    build=$("$root/scripts/build-windows.sh")
    [ -f "$build/bench/window-bench.exe" ] || { echo "Qt for Windows is not built: scripts/build-qt-windows.sh" >&2; exit 2; }
    source "$root/scripts/wine-env.sh"
    wine_prefix "$work/wine"
    trap wine_end EXIT
    # The names as Windows writes them: the window's Save dialog takes the output name as typed.
    winput=$("$wine" winepath -w "$input" 2>/dev/null | tr -d '\r')
    woutput=$("$wine" winepath -w "$output" 2>/dev/null | tr -d '\r')
    export wine build winput woutput WINEQT_QPA_PLATFORM=offscreen \
        WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
    cli='"$wine" "$build/src/cli/wiedhaak-cli.exe" -q'
    window='"$wine" "$build/bench/window-bench.exe"'
    fileBytes=$bytes
    bytes=0
    row "wine: wiedhaak-cli.exe start" wall "$cli"' --version >/dev/null'
    bytes=$fileBytes
    row "wine: wiedhaak-cli.exe --tree" wall "$cli"' --tree "$tag" "$winput" "$woutput"'
    row "wine: window, tree (whole)" wall "$window"' tree "$tag" "$winput" "$woutput" >/dev/null'
    row "wine: window, tree (Execute)" printed "$window"' tree "$tag" "$winput" "$woutput"'
    row "wine: wiedhaak-cli.exe --line" wall "$cli"' --line "$line" "$winput" "$woutput"'
    row "wine: window, line (whole)" wall "$window"' line "$line" "$winput" "$woutput" >/dev/null'
    row "wine: window, line (Execute)" printed "$window"' line "$line" "$winput" "$woutput"'
    rm -f "$output" "$work/time.txt"
    exit 0
fi
row "cat" wall 'cat "$input" > "$output"'
row "dd bs=256K" wall 'dd if="$input" of="$output" bs=256K status=none'
# What writing every line with CR LF costs by itself, deciding nothing: a copy of each line as the modes
# copy a kept line, and the quickest way known here, 64 bytes at a time with AVX-512 where the processor
# has it.
copy="$root/build/bench/crlf-copy"
export copy
row "LF to CR LF, line by line" wall '"$copy" "$input" "$output"'
if "$copy" --expand /dev/null "$output" 2>/dev/null; then
    row "LF to CR LF, AVX-512" wall '"$copy" --expand "$input" "$output"'
fi
row "grep -v -F" wall 'grep -v -F -e "$tag" "$input" > "$output"'
row "awk, tree mode" wall 'awk -v mode=tree -v text="$tag" -f "$root/bench/filter.awk" "$input" > "$output"'
row "wiedhaak-cli --tree" wall '"$cli" -q --tree "$tag" "$input" "$output"'
row "wiedhaak-cli --subtree" wall '"$cli" -q --subtree "$tag" "$input" "$output"'
row "--subtree, tag at any level" wall '"$cli" -q --subtree "${tag#* }" "$input" "$output"'
row "wiedhaak-cli --living" wall '"$cli" -q --living "$input" "$output"'
row "--living --private" wall '"$cli" -q --living --private "$input" "$output"'
row "--living --whole-tree --private" wall '"$cli" -q --living --whole-tree --private "$input" "$output"'
row "--living=300 --private --keep-links" wall '"$cli" -q --living=300 --private --keep-links "$input" "$output"'
row "--living --private, --subtree" wall '"$cli" -q --living --private --subtree "${tag#* }" "$input" "$output"'
row "--living --private --report" wall '"$cli" -q --living --private --report "$work/report.csv" "$input" "$output"'
row "--descendants @I1@ --living" wall '"$cli" -q --descendants @I1@ --living "$input" "$output"'
row "wiedhaak-cli --list-tags" wall '"$cli" --list-tags "$input" > "$output"'
row "awk, line mode" wall 'awk -v mode=line -v text="$line" -f "$root/bench/filter.awk" "$input" > "$output"'
row "wiedhaak-cli --line" wall '"$cli" -q --line "$line" "$input" "$output"'
# One line of 300 MB: memory must not grow with the longest line.
longline="$work/line-300mb.ged"
if [ ! -f "$longline" ]; then
    { printf '0 HEAD\n1 NOTE '; head -c 300M /dev/zero | tr '\0' x; printf '\n0 TRLR\n'; } >"$longline"
fi
export longline
fileBytes=$bytes
bytes=$(stat -c %s "$longline")
same_file=0
row "--tree, one 300 MB line" wall '"$cli" -q --tree "$tag" "$longline" "$output"'
row "--line, one 300 MB line" wall '"$cli" -q --line "$line" "$longline" "$output"'
# The worst shapes known for the record rules, at a hundred times the size where they once took seconds to
# hours: each record run against a --tree run on the same file, which reads and writes it.
shapes="$root/build/bench/gedcom-shapes"
for shape in "crossed 300000" "one-husband 2000000" "long-xrefs 400" "note-chain 1000000" "deep 1000000" \
    "many-kinds 1000000" "long-note 1000000" "named-notes 100000" "named-notes 400000" "lineage 1000000" \
    "zigzag 1000000"; do
    set -- $shape
    shaped="$work/shape-$1-$2.ged"
    [ -f "$shaped" ] || "$shapes" "$1" "$2" "$shaped"
    export shaped
    bytes=$(stat -c %s "$shaped")
    row "$1 $2: --tree" wall '"$cli" -q --tree "$tag" "$shaped" "$output"'
    row "$1 $2: --living --private" wall '"$cli" -q --living --private "$shaped" "$output" 2>/dev/null'
    case "$1" in crossed | one-husband | lineage | zigzag | named-notes)
        row "$1 $2: --living --whole-tree --private" wall \
            '"$cli" -q --living --whole-tree --private "$shaped" "$output" 2>/dev/null' ;;
    esac
    if [ "$1" = named-notes ]; then
        row "$1 $2: --living --report" wall \
            '"$cli" -q --living --report "$work/report.csv" "$shaped" "$output" 2>/dev/null'
    fi
    if [ "$1" = lineage ]; then
        row "$1 $2: --descendants @I1@ --living" wall \
            '"$cli" -q --descendants @I1@ --living "$shaped" "$output" 2>/dev/null'
        # The last generation's child; the command is run by a shell of its own, which knows no $2.
        last="@I$((2 * $2 - 1))@"
        export last
        row "$1 $2: --ancestors $last --generations 1000" wall \
            '"$cli" -q --ancestors "$last" --generations 1000 "$shaped" "$output" 2>/dev/null'
    fi
    if [ "$1" = long-xrefs ]; then
        row "$1 $2: --subtree \"0 INDI\"" wall '"$cli" -q --subtree "0 INDI" "$shaped" "$output" 2>/dev/null'
    fi
done
bytes=$fileBytes
same_file=1
row "wiedhaak window, tree" printed '"$bench" tree "$tag" "$input" "$output"'
row "wiedhaak window, line" printed '"$bench" line "$line" "$input" "$output"'
# Wiedhaak Delen's preview (the living and the private, the table filled from the engine's decisions): the
# seconds from opening the file to the full table, beside the command line's dry run with its report, the
# same work written as text. The file's tags and people are read after it.
share="$root/build/bench/share-bench"
export share
row "--living --private --dry-run --report" wall \
    '"$cli" -q --living --private --dry-run --report "$work/report.csv" "$input" >/dev/null'
row "wiedhaak-delen, preview" printed '"$share" "$input"'
# The same lines in UTF-16 (little-endian, with its mark): twice the bytes, with dd on that file as the floor.
utf16="$work/synthetic-${size}mb-utf16.ged"
if [ ! -f "$utf16" ]; then
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$input"; } >"$utf16"
fi
export utf16
bytes=$(stat -c %s "$utf16")
row "dd bs=256K, UTF-16" wall 'dd if="$utf16" of="$output" bs=256K status=none'
row "--tree, UTF-16" wall '"$cli" -q --tree "$tag" "$utf16" "$output"'
row "--subtree, UTF-16" wall '"$cli" -q --subtree "$tag" "$utf16" "$output"'
row "--line, UTF-16" wall '"$cli" -q --line "$line" "$utf16" "$output"'
# The file as the genealogy programs of Windows write it, with CR LF breaks, in 8 bits and in UTF-16; each
# against dd on that file.
crlf="$work/synthetic-${size}mb-crlf.ged"
[ -f "$crlf" ] || "$root/build/bench/gedcom-generator" "$size" "$crlf" --crlf
utf16crlf="$work/synthetic-${size}mb-crlf-utf16.ged"
if [ ! -f "$utf16crlf" ]; then
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$crlf"; } >"$utf16crlf"
fi
export crlf utf16crlf
bytes=$(stat -c %s "$crlf")
row "dd bs=256K, CR LF" wall 'dd if="$crlf" of="$output" bs=256K status=none'
row "--tree, CR LF" wall '"$cli" -q --tree "$tag" "$crlf" "$output"'
row "--subtree, CR LF" wall '"$cli" -q --subtree "$tag" "$crlf" "$output"'
row "--line, CR LF" wall '"$cli" -q --line "$line" "$crlf" "$output"'
row "--list-tags, CR LF" wall '"$cli" --list-tags "$crlf" > "$output"'
bytes=$(stat -c %s "$utf16crlf")
row "dd bs=256K, UTF-16 CR LF" wall 'dd if="$utf16crlf" of="$output" bs=256K status=none'
row "--tree, UTF-16 CR LF" wall '"$cli" -q --tree "$tag" "$utf16crlf" "$output"'
row "--subtree, UTF-16 CR LF" wall '"$cli" -q --subtree "$tag" "$utf16crlf" "$output"'
row "--line, UTF-16 CR LF" wall '"$cli" -q --line "$line" "$utf16crlf" "$output"'
echo
echo "Wiedhaak Delen's preview of $(basename "$input"): $(QT_QPA_PLATFORM=offscreen "$share" "$input")"
rm -f "$output" "$work/time.txt"
