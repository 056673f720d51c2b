#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the commands the README and docs/ show, as written, in a folder of their own:
#   scripts/check-doc-examples.sh WIEDHAAK_CLI
# - every `wiedhaak-cli ...` line of a ```sh block must end with exit status 0, run on stamboom.ged made of
#   the numbered lines of docs/command-line.md (and in.ged of its other example);
# - each row of the table under those numbered lines must remove exactly the lines it names.
# CTest runs it (doc_examples); it prints what differs and exits 1 when anything does.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 WIEDHAAK_CLI (the built wiedhaak-cli program)" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config WIEDHAAK_REGISTRY=$work/registry.sqlite
mkdir -p "$work/bin" "$HOME" "$XDG_CONFIG_HOME"
ln -s "$cli" "$work/bin/wiedhaak-cli"
export PATH=$work/bin:$PATH
guide=$root/docs/command-line.md
failed=0

# The numbered lines ("1  0 @I1@ INDI") of the first block of the guide that has them.
awk '/^```$/ { inside = !inside; if (!inside && found) exit; next }
     inside && /^[0-9]+ +[0-9]/ { found = 1; sub(/^[0-9]+ +/, ""); print }' "$guide" >"$work/stamboom.ged"
# The seven lines of "More examples".
awk '/^## More examples/ { section = 1 } section && /^```$/ { if (inside) exit; inside = 1; next }
     section && inside { print }' "$guide" >"$work/in.ged"
if [ ! -s "$work/stamboom.ged" ] || [ ! -s "$work/in.ged" ]; then
    echo "no example lines found in $guide" >&2
    exit 1
fi

# Every command of a ```sh block.
while IFS= read -r command; do
    if ! (cd "$work" && eval "$command" >/dev/null 2>"$work/err.txt"); then
        echo "FAILED: $command" >&2
        cat "$work/err.txt" >&2
        failed=1
    fi
done < <(awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0 } inside && /^wiedhaak-cli / {
              sub(/ +#.*$/, ""); print }' "$root/README.md" "$root"/docs/*.md)

# The table of the three modes: | `command` | removes | why |.
while IFS=$'\t' read -r options removes; do
    expected=$(tr -d ' ' <<<"$removes")
    run="wiedhaak-cli -q $options --removed weg.txt stamboom.ged uit.ged"
    if ! (cd "$work" && eval "$run" 2>/dev/null); then
        echo "FAILED: wiedhaak-cli $options" >&2
        failed=1
        continue
    fi
    got=$(cut -f1 "$work/weg.txt" | paste -sd, -)
    if [ "$got" != "$expected" ]; then
        echo "wiedhaak-cli $options removes lines $got, the guide says $expected" >&2
        failed=1
    fi
done < <(awk -F'|' '/^\| `--/ { options = $2; gsub(/^ *`|` *$/, "", options);
                                  sub(/` \(or.*$/, "", options);
                                  removes = $3; gsub(/^ +| +$/, "", removes); print options "\t" removes }' \
             "$guide" | grep -P '\t[0-9, ]+$')

[ "$failed" = 0 ] && echo "The commands of the README and docs/ ran as written."
exit "$failed"
