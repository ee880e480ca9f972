#!/usr/bin/env bash
# The events of a started archiver's end have one source, the table
# stashrun/include/stashrun/ArchiverOutcomeTable.h: a row for each of WinRAR's documented exit codes and one
# for every other code, with the event's number, its type and the code's meaning (the code,
# the build's message table and this test read it). Every row must read, and the README's
# table and the package's README.txt must each list exactly those events, each with its type,
# its exit code and its meaning. Run by CTest as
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

# The README's table: | EVENT | type | exit code | meaning |, as "EVENT<TAB>TYPE<TAB>CODE<TAB>MEANING".
readme_entries() {
    sed -n 's/^| \(1[0-9][0-9]\) | \([A-Za-z]*\) | \([^|]*\) | \(.*\) |$/\1\t\2\t\3\t\4/p' \
        "$ROOT/README.md" | sed 's/`//g; s/ *\t */\t/g'
}
# The package's README.txt: "    EVENT  Type  exit code N: meaning", continued on lines
# indented further, as "EVENT<TAB>TEXT".
package_entries() {
    awk '/^bitpanel.exe/ { exit }
         /^    1[0-9][0-9]  / { if (n != "") print n "\t" text; n = $1; sub(/^ *[0-9]+  /, ""); text = $0; next }
         n != "" && /^                      [^ ]/ { sub(/^ */, ""); text = text " " $0; next }
         n != "" { print n "\t" text; n = "" }
         END { if (n != "") print n "\t" text }' "$ROOT/docs/package-readme.txt" | sed 's/  */ /g'
}
README_ENTRIES=$(readme_entries)
PACKAGE_ENTRIES=$(package_entries)
check "the README lists the events of ArchiverOutcomeTable.h" \
    same "$(printf '%s\n' "$README_ENTRIES" | numbers)" "$(printf '%s\n' "$TABLE" | numbers)"
check "README.txt lists the events of ArchiverOutcomeTable.h" \
    same "$(printf '%s\n' "$PACKAGE_ENTRIES" | numbers)" "$(printf '%s\n' "$TABLE" | numbers)"
while IFS=$'\t' read -r number code _ type meaning; do
    entry=$(printf '%s\n' "$README_ENTRIES" | awk -F'\t' -v n="$number" '$1 == n')
    want_code=$code
    [ "$code" != other ] || want_code="any other"
    check "README: event $number, $type, exit code $want_code, \"$meaning\"" \
        same "$(cut -f2,3 <<<"$entry")" "$type"$'\t'"$want_code" &&
        check "README: event $number means \"$meaning\"" grep -qF -- "$meaning" <<<"$entry"
    entry=$(printf '%s\n' "$PACKAGE_ENTRIES" | awk -F'\t' -v n="$number" '$1 == n { print $2 }')
    if [ "$code" = other ]; then want_code="any other exit code:"; else want_code="exit code $code:"; fi
    check "README.txt: event $number, $type, $want_code \"$meaning\"" \
        grep -qxF -- "$type $want_code $meaning${entry#*"$meaning"}" <<<"$entry" ||
        echo "       its entry: $entry"
done <<<"$TABLE"

checks_done
