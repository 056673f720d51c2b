#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes each program's Windows icon, data/<name>.ico, from its drawing data/<name>.svg, in the sizes Explorer
# and the taskbar ask for. The icons are kept in git, so a build never needs this: run it after changing a
# drawing, with the names to make (scripts/make-icons.sh wiedhaak-delen), or none for all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(wiedhaak wiedhaak-delen)
for name in "${names[@]}"; do
    sizes=()
    for size in 64 48 32 16; do
        rsvg-convert -w "$size" -h "$size" "$root/data/$name.svg" -o "$work/$name-$size.png"
        sizes+=("$work/$name-$size.png")
    done
    convert "${sizes[@]}" "$root/data/$name.ico"
    echo "data/$name.ico"
done
