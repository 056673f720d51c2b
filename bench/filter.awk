# SPDX-License-Identifier: GPL-3.0-or-later
# The same filter as wiedhaak-cli, in awk, as a yardstick for the benchmark:
#   LC_ALL=C awk -v mode=line -v text='1 SEX M' -f filter.awk IN > OUT
#   LC_ALL=C awk -v mode=tree -v text='1 _UID' -f filter.awk IN > OUT
# It handles LF and CR LF breaks (not a lone CR, nor Ctrl-Z) in 8-bit files.
function trim(s) {
    sub(/^[\001- ]+/, "", s)
    sub(/[\001- ]+$/, "", s)
    return s
}
BEGIN {
    ORS = "\r\n"
    given = toupper(trim(text))
    len = length(given)
}
{
    sub(/\r$/, "")
    t = trim($0)
}
mode == "line" {
    if (t != "" && toupper(t) != given) print
    next
}
intree {
    first = substr(t, 1, 1)
    if (substr(t, 1, len) != given && (first == "0" || first == "1")) {
        intree = 0
        print
    }
    next
}
$0 == "" { next }
substr(t, 1, len) == given { intree = 1; next }
{ print }
