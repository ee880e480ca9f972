#!/usr/bin/env bash
# The events of a started archiver's end have one source, the table
# stashrun/include/stashrun/ArchiverOutcomeTable.h: a row for each of WinRAR's documented exit codes and one
# for every other code, with the event's number, its type and the code's meaning (the code,
# the build's message table and this test read it). Every row must read, and the README's
# event table (in its section "The event log") and the package's README.txt must each list
# exactly those events, each starting with its type, its exit code and its meaning. Run by
# CTest as
#   outcome_events.sh REPOSITORY_ROOT
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
ROOT=$1
# shellcheck source=../../scripts/lib/checks.sh
source "$ROOT/scripts/lib/checks.sh"
# shellcheck source=../../scripts/lib/backup_helpers.sh
source "$ROOT/scripts/lib/backup_helpers.sh" # archiver_outcome_table

TABLE=$(archiver_outcome_table "$ROOT")
numbers() { cut -f1 | tr '\n' ' '; }
check "every row of ArchiverOutcomeTable.h reads: event, exit code, name, type, meaning" \
    same "$(printf '%s\n' "$TABLE" | awk -F'\t' 'NF != 5 || $1 !~ /^[0-9]+$/ || $5 == ""')" ""
check "numbers 100 and above, each once, in order" \
    same "$(printf '%s\n' "$TABLE" | cut -f1 | awk '$1 < 100' )/$(printf '%s\n' "$TABLE" | cut -f1 | sort -n | uniq | numbers)" \
    "/$(printf '%s\n' "$TABLE" | numbers)"
check "each of WinRAR's exit codes 0 to 11 and 255 once, then any other" \
    same "$(printf '%s\n' "$TABLE" | cut -f2 | tr '\n' ' ')" "0 1 2 3 4 5 6 7 8 9 10 11 255 other "
check "Information for 0 alone, Warning for 1 alone, Error for the others" \
    same "$(printf '%s\n' "$TABLE" | awk -F'\t' '{ print $2 ":" $4 }' | grep -vxE 'other:Error|[0-9]+:Error' | tr '\n' ' ')" \
    "0:Information 1:Warning "
echo "events: $(printf '%s\n' "$TABLE" | numbers)"

# Each document's entries as "EVENT<TAB>TEXT", its backticks dropped and its blanks collapsed,
# TEXT being "TYPE exit code N: meaning..." (or "TYPE any other exit code: meaning...").
tidy() { sed 's/`//g; s/  */ /g; s/ $//'; }
# The README's event table, in its section "The event log" (up to the next heading), whose
# rows for the events 100 and above read | EVENT | type | exit code N: meaning |.
readme_entries() {
    awk '/^#/ { here = ($0 ~ /^#+ The event log$/); next } here' "$ROOT/README.md" |
        sed -n 's/^| \(1[0-9][0-9]\) | \([A-Za-z]*\) | \(.*\) |$/\1\t\2 \3/p' | tidy
}
# The package's README.txt: "    EVENT  Type  exit code N: meaning", continued on lines
# indented further.
package_entries() {
    awk '/^bitpanel.exe/ { exit }
         /^    1[0-9][0-9]  / { if (n != "") print n "\t" text; n = $1; sub(/^ *[0-9]+  /, ""); text = $0; next }
         n != "" && /^                      [^ ]/ { sub(/^ */, ""); text = text " " $0; next }
         n != "" { print n "\t" text; n = "" }
         END { if (n != "") print n "\t" text }' "$ROOT/docs/package-readme.txt" | tidy
}
# Each document: the same events, and each entry starts with its type, its exit code and its
# meaning, in those words (what follows the meaning is the document's own).
check_document() { # NAME ENTRIES
    local name=$1 entries=$2 number code type meaning want_code entry
    check "$name lists the events of ArchiverOutcomeTable.h" \
        same "$(printf '%s\n' "$entries" | numbers)" "$(printf '%s\n' "$TABLE" | numbers)"
    while IFS=$'\t' read -r number code _ type meaning; do
        if [ "$code" = other ]; then want_code="any other exit code:"; else want_code="exit code $code:"; fi
        entry=$(printf '%s\n' "$entries" | awk -F'\t' -v n="$number" '$1 == n { print $2 }')
        check "$name: event $number, $type, $want_code \"$meaning\"" \
            same "$entry" "$type $want_code $meaning${entry#*"$meaning"}" ||
            echo "       its entry: $entry"
    done <<<"$TABLE"
}
check_document README "$(readme_entries)"
check_document README.txt "$(package_entries)"

checks_done
