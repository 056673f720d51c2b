#!/usr/bin/env bash
# Measures wiedhaak-cli and the main window against cat, dd, grep and awk on a synthetic GEDCOM file,
# side by side in one run.
#   bench/run.sh [SIZE_MB] [RUNS]      (default 200 MB, 3 runs; the best run counts)
# Prints a table of wall-clock seconds, throughput and peak memory (maximum resident set size).
# cat copies inside the kernel where it can (copy_file_range), so no program reads the bytes; dd reads and
# writes them through a program in 256 KiB pieces, as wiedhaak-cli does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
row() {
    local name=$1 seconds_from=$2 command=$3 best="" peak=0 seconds kb
    for ((i = 0; i < runs; i++)); do
        rm -f "$output"
        if [ "$seconds_from" = printed ]; then
            seconds=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M' -o "$work/time.txt" bash -c "$command" \
                2>/dev/null | awk '{ print $1 }')
            kb=$(cat "$work/time.txt")
        else
            /usr/bin/time -f '%e %M' -o "$work/time.txt" bash -c "$command"
            read -r seconds kb < "$work/time.txt"
        fi
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$seconds
        fi
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    throughput=$(awk -v b="$bytes" -v s="$best" 'BEGIN { if (s > 0) printf "%.0f", b / 1e6 / s; else print "-" }')
    printf '| %-26s | %9s | %10s | %15s |\n' "$name" "$best" "$throughput" "$peak"
}

# The same removals through the real main window, offscreen: Save and the choice dialog answered as a user
# would; the seconds of the Execute command as the window measures them, the whole program's peak.
bench="$root/build/bench/window-bench"
export bench WIEDHAAK_REGISTRY="$work/registry.sqlite"

printf '%s: %d MB, %d lines; best of %d runs\n\n' "$(basename "$input")" $((bytes / 1000000)) "$lines" "$runs"
printf '| %-26s | %9s | %10s | %15s |\n' "command" "seconds" "MB/s" "peak memory KB"
printf '|%s|%s|%s|%s|\n' "----------------------------" "-----------" "------------" "-----------------"
row "cat" wall 'cat "$input" > "$output"'
row "dd bs=256K" wall 'dd if="$input" of="$output" bs=256K status=none'
row "grep -v -F" wall 'grep -v -F -e "$tag" "$input" > "$output"'
row "awk, tree mode" wall 'awk -v mode=tree -v text="$tag" -f "$root/bench/filter.awk" "$input" > "$output"'
row "wiedhaak-cli --tree" wall '"$cli" -q --tree "$tag" "$input" "$output"'
row "wiedhaak-cli --list-tags" wall '"$cli" --list-tags "$input" > "$output"'
row "awk, line mode" wall 'awk -v mode=line -v text="$line" -f "$root/bench/filter.awk" "$input" > "$output"'
row "wiedhaak-cli --line" wall '"$cli" -q --line "$line" "$input" "$output"'
row "wiedhaak window, tree" printed '"$bench" tree "$tag" "$input" "$output"'
row "wiedhaak window, line" printed '"$bench" line "$line" "$input" "$output"'
rm -f "$output" "$work/time.txt"
