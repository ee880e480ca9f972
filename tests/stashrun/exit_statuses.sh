#!/usr/bin/env bash
# The exit statuses have one source, the table stashrun/include/stashrun/ExitStatusTable.h: a
# row for each status, with its name, the type of the event that a run ending with it
# reports, and its meaning (the code, the build's message table, the demo script and this
# test read it). Every row must read, and the README's table (in its section "Exit statuses")
# and the package's README.txt must each describe exactly those statuses, each with its
# meaning in its own entry and in no other entry. Run by CTest as
#   exit_statuses.sh REPOSITORY_ROOT
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
ROOT=$1
# shellcheck source=../../scripts/lib/checks.sh
source "$ROOT/scripts/lib/checks.sh"
# shellcheck source=../../scripts/lib/backup_helpers.sh
source "$ROOT/scripts/lib/backup_helpers.sh" # exit_status_table, exit_status_meanings

# "N<TAB>text" lines, one a status, with the text's backticks dropped and its blanks
# collapsed, so that a meaning wrapped over two lines or set as code still reads as one.
tidy() { sed 's/`//g; s/  */ /g; s/ $//'; }

# The README's table, in its section "Exit statuses" (up to the next heading):
# | N | meaning | what to do |
readme_entries() {
    awk '/^#/ { here = ($0 ~ /^#+ Exit statuses$/); next } here' "$ROOT/README.md" |
        sed -n 's/^| \([0-9]\{1,\}\) | \(.*\)$/\1\t\2/p' | tidy
}
# The package's README.txt: "    N  text", continued on lines indented further, in
# stashrun's section.
package_entries() {
    awk '/^bitpanel.exe/ { exit }
         /^    [0-9]  / { if (n != "") print n "\t" text; n = $1; sub(/^ *[0-9]  /, ""); text = $0; next }
         n != "" && /^       [^ ]/ { sub(/^ */, ""); text = text " " $0; next }
         n != "" { print n "\t" text; n = "" }
         END { if (n != "") print n "\t" text }' "$ROOT/docs/package-readme.txt" | tidy
}
TABLE=$(exit_status_table "$ROOT")
SOURCE=$(exit_status_meanings "$ROOT")
numbers() { cut -f1 | tr '\n' ' '; }
check "every row of ExitStatusTable.h reads: number, name, event type, meaning" \
    same "$(printf '%s\n' "$TABLE" | awk -F'\t' 'NF != 4 || $1 !~ /^[0-9]+$/ || $2 == "" || $4 == ""')" ""
check "the events are of the types Information, Warning and Error" \
    same "$(printf '%s\n' "$TABLE" | cut -f3 | grep -vxE 'Information|Warning|Error')" ""
check "one status reports an Information event: 0, the started backup" \
    same "$(printf '%s\n' "$TABLE" | awk -F'\t' '$3 == "Information" { print $1 }')" 0
echo "statuses: $(printf '%s\n' "$SOURCE" | numbers)"

# Each document: the same numbers, and each entry holds its own status's meaning and no
# other status's.
check_document() { # NAME ENTRIES
    local name=$1 entries=$2 number meaning entry other
    check "$name lists the statuses of ExitStatusTable.h" \
        same "$(printf '%s\n' "$entries" | numbers)" "$(printf '%s\n' "$SOURCE" | numbers)"
    while IFS=$'\t' read -r number meaning; do
        entry=$(printf '%s\n' "$entries" | awk -F'\t' -v n="$number" '$1 == n { print $2 }')
        check "$name: status $number means \"$meaning\"" grep -qiF -- "$meaning" <<<"$entry" ||
            echo "       its entry: $entry"
        other=$(printf '%s\n' "$entries" | awk -F'\t' -v n="$number" '$1 != n { print $1 }' |
            while read -r m; do
                printf '%s\n' "$entries" | awk -F'\t' -v m="$m" '$1 == m { print $2 }' |
                    grep -qiF -- "$meaning" && echo "$m"
            done)
        check "$name: no other status means \"$meaning\"" same "$other" ""
    done <<<"$SOURCE"
}
check_document README "$(readme_entries)"
check_document README.txt "$(package_entries)"

checks_done
