#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs Wiedhaak. Options (arguments starting with '-') go to the
# command-line program wiedhaak-cli; anything else starts the desktop program.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"

if [ $# -gt 0 ] && [[ "$1" == -* ]]; then
    exec "$root/build/src/cli/wiedhaak-cli" "$@"
fi
if [ -x "$root/build/src/wiedhaak" ]; then
    exec "$root/build/src/wiedhaak" "$@"
fi
echo "Het bureaubladprogramma bestaat nog niet; gebruik de opdrachtregel, bijvoorbeeld: ./run.sh --help" >&2
exit 2
