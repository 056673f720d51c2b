#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the record options write is as valid as what they read, by a validator of others: Debian's Gedcom.pm
# (libgedcom-perl) reads each input and each output by a GEDCOM grammar, and no output may have a complaint
# its input lacks (complaints compared without their line numbers, each as often as it stands).
#   scripts/check-gedcom-validity.sh WIEDHAAK_CLI GRAMMAR [FIXTURES_DIR]
# GRAMMAR: 5.5 or 5.5.1. The files: a few made here, and the real GEDCOM files of FIXTURES_DIR that
# Gedcom.pm reads (it reads no UTF-16) of a version it has a grammar for (not GEDCOM 7). CTest runs it (gedcom_validity_GRAMMAR); it prints what an output
# gained and exits 1 when one did, 77 (skipped) without Gedcom.pm.
set -euo pipefail
if [ $# -lt 2 ] || [ ! -x "$1" ]; then
    echo "usage: $0 WIEDHAAK_CLI GRAMMAR [FIXTURES_DIR]" >&2
    exit 2
fi
cli=$1
grammar=$2
fixtures=${3:-}
if ! perl -MGedcom -e 1 2>/dev/null; then
    echo "skipped: Gedcom.pm is not installed (Debian package libgedcom-perl; scripts/deps.sh installs it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config WIEDHAAK_REGISTRY=$work/registry.sqlite
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

# The complaints of Gedcom.pm on the file by the grammar, a line each, without the file's name and line.
complaints() {
    perl -MGedcom -e 'Gedcom->new(gedcom_file => $ARGV[0], grammar_version => $ARGV[1], read_only => 1)
                          ->validate' "$1" "$grammar" 2>&1 | sed -E 's/^[^:]*:[0-9]+: //' | sort
}

# A small tree with what the record options take: the living and the dead, a family that loses a member,
# a record and a structure marked private, a note and a source only the living used, a submitter with an
# address, and a dead child of two living parents with an LDS sealing to them (SLGC, whose FAMC GEDCOM 5.5.1
# requires).
cat >"$work/made.ged" <<'EOF'
0 HEAD
1 SOUR MADE
1 SUBM @U1@
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
1 FILE C:\Users\Maker\Documents\stamboom.ged
0 @U1@ SUBM
1 NAME Maker
1 ADDR Dorpsstraat 1
2 CITY Urk
1 PHON 0527-123456
0 @I1@ INDI
1 NAME Oud /Bos/
1 SEX M
1 DEAT Y
1 FAMS @F1@
0 @I2@ INDI
1 NAME Moeder /Smit/
1 SEX F
1 BIRT
2 DATE 1890
1 FAMS @F1@
0 @I3@ INDI
1 NAME Piet /Bos/
1 SEX M
1 BIRT
2 DATE 1990
2 SOUR @S1@
1 FAMC @F1@
1 NOTE @N1@
0 @I4@ INDI
1 NAME Geheim /Bos/
1 SEX F
1 DEAT Y
1 RESN confidential
1 FAMC @F1@
0 @I5@ INDI
1 NAME Ver /Weg/
1 SEX M
1 DEAT Y
1 RESI
2 PLAC Urk
2 ADDR Kerkweg 2
2 RESN privacy
0 @I6@ INDI
1 NAME Jan /Levend/
1 SEX M
1 BIRT
2 DATE 1985
1 FAMS @F2@
0 @I7@ INDI
1 NAME Els /Levend/
1 SEX F
1 BIRT
2 DATE 1987
1 FAMS @F2@
0 @I8@ INDI
1 NAME Kind /Levend/
1 SEX M
1 DEAT Y
1 BIRT
2 FAMC @F2@
1 FAMC @F2@
1 SLGC
2 DATE 1 JAN 2010
2 TEMP SLAKE
2 FAMC @F2@
0 @F2@ FAM
1 HUSB @I6@
1 WIFE @I7@
1 CHIL @I8@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
1 CHIL @I4@
1 MARR
2 DATE 1915
0 @O1@ OBJE
1 FILE C:\Users\Maker\Pictures\oud.jpg
2 FORM jpg
0 @N1@ NOTE Over Piet
0 @S1@ SOUR
1 TITL Doopboek
0 TRLR
EOF

files=("$work/made.ged")
if [ -n "$fixtures" ] && [ -d "$fixtures" ]; then
    for fixture in "$fixtures"/*.ged; do
        # The version of the header's GEDC: Gedcom.pm's grammars are those of 5.5 and 5.5.1.
        version=$(awk '/^1 GEDC/ { gedc = 1; next } gedc && /^2 VERS/ { print $3; exit } /^[01] / { gedc = 0 }' \
            "$fixture" | tr -d '\r')
        if [[ "$version" == 7* ]]; then
            echo "GEDCOM $version, for which Gedcom.pm has no grammar, left out: $(basename "$fixture")"
        elif perl -MGedcom -e 'Gedcom->new(gedcom_file => $ARGV[0], read_only => 1)' "$fixture" >/dev/null 2>&1; then
            files+=("$fixture")
        else
            echo "not read by Gedcom.pm, left out: $(basename "$fixture")"
        fi
    done
else
    echo "skipped: the shared GEDCOM files (no ${fixtures:-folder given}); the made file only"
fi

failed=0
checked=0
for file in "${files[@]}"; do
    complaints "$file" >"$work/in.txt"
    # The first individual and the first family of the file, for a branch and a record named.
    person=$(grep -m1 -oE '^0 @[^@]+@ INDI' "$file" | cut -d' ' -f2 || true)
    family=$(grep -m1 -oE '^0 @[^@]+@ FAM' "$file" | cut -d' ' -f2 || true)
    sets=("--living" "--private" "--living --private" "--living --private --keep-links" "--living=60 --private"
        "--no-contact" "--no-paths" "--living --private --no-contact --no-paths"
        "--living --living-as levend" "--living --living-as achternaam" "--living --living-as naam --private"
        "--living --whole-tree --private --no-contact --no-paths")
    [ -z "$person" ] || sets+=("--descendants $person --living" "--ancestors $person --generations 2")
    submitter=$(grep -m1 -oE '^0 @[^@]+@ SUBM' "$file" | cut -d' ' -f2 || true)
    [ -z "$family" ] || sets+=("--record $family")
    # The header's submitter, which GEDCOM 5 requires.
    [ -z "$submitter" ] || sets+=("--record $submitter")
    for options in "${sets[@]}"; do
        # shellcheck disable=SC2086 # the options are words
        if ! "$cli" -q $options "$file" "$work/out.ged" 2>"$work/err.txt"; then
            echo "FAILED: wiedhaak-cli $options $(basename "$file"): $(cat "$work/err.txt")"
            failed=1
            continue
        fi
        complaints "$work/out.ged" >"$work/out.txt"
        gained=$(comm -23 "$work/out.txt" "$work/in.txt")
        checked=$((checked + 1))
        if [ -n "$gained" ]; then
            echo "FAILED: wiedhaak-cli $options $(basename "$file") by GEDCOM $grammar gained:"
            echo "$gained" | sed 's/^/    /'
            failed=1
        fi
    done
done
echo "$checked outputs of the record options checked by Gedcom.pm (GEDCOM $grammar): $([ $failed = 0 ] && echo "none gained a complaint" || echo "some gained complaints")"
exit $failed
