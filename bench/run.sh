#!/usr/bin/env bash
# Measures wiedhaak-cli against cat, grep and awk on a synthetic GEDCOM file, side by side in one run.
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

# name|command; the command reads $input and writes $output.
commands=(
    "cat|cat \"\$input\" > \"\$output\""
    "dd bs=256K|dd if=\"\$input\" of=\"\$output\" bs=256K status=none"
    "grep -v -F|grep -v -F -e \"\$tag\" \"\$input\" > \"\$output\""
    "awk, tree mode|awk -v mode=tree -v text=\"\$tag\" -f \"\$root/bench/filter.awk\" \"\$input\" > \"\$output\""
    "wiedhaak-cli --tree|\"\$cli\" -q --tree \"\$tag\" \"\$input\" \"\$output\""
    "awk, line mode|awk -v mode=line -v text=\"\$line\" -f \"\$root/bench/filter.awk\" \"\$input\" > \"\$output\""
    "wiedhaak-cli --line|\"\$cli\" -q --line \"\$line\" \"\$input\" \"\$output\""
)

printf '%s: %d MB, %d lines; best of %d runs\n\n' "$(basename "$input")" $((bytes / 1000000)) "$lines" "$runs"
printf '| %-22s | %9s | %10s | %15s |\n' "command" "seconds" "MB/s" "peak memory KB"
printf '|%s|%s|%s|%s|\n' "------------------------" "-----------" "------------" "-----------------"
for entry in "${commands[@]}"; do
    name=${entry%%|*}
    command=${entry#*|}
    best=""
    peak=0
    for ((i = 0; i < runs; i++)); do
        rm -f "$output"
        /usr/bin/time -f '%e %M' -o "$work/time.txt" bash -c "$command"
        read -r seconds kb < "$work/time.txt"
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$seconds
        fi
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    throughput=$(awk -v b="$bytes" -v s="$best" 'BEGIN { if (s > 0) printf "%.0f", b / 1e6 / s; else print "-" }')
    printf '| %-22s | %9s | %10s | %15s |\n' "$name" "$best" "$throughput" "$peak"
done

# The same removals through the real main window, offscreen: Save and the choice dialog answered as a user
# would, the seconds of the Execute command as the window measures them, and the whole process's peak.
bench="$root/build/bench/window-bench"
export WIEDHAAK_REGISTRY="$work/registry.sqlite"
for entry in "tree|$tag|wiedhaak window, tree" "line|$line|wiedhaak window, line"; do
    IFS='|' read -r mode text name <<< "$entry"
    best=""
    peak=0
    for ((i = 0; i < runs; i++)); do
        rm -f "$output"
        seconds=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M' -o "$work/time.txt" \
            "$bench" "$mode" "$text" "$input" "$output" 2>/dev/null | awk '{ print $1 }')
        kb=$(cat "$work/time.txt")
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$seconds
        fi
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    throughput=$(awk -v b="$bytes" -v s="$best" 'BEGIN { if (s > 0) printf "%.0f", b / 1e6 / s; else print "-" }')
    printf '| %-22s | %9s | %10s | %15s |\n' "$name" "$best" "$throughput" "$peak"
done
rm -f "$output" "$work/time.txt"
