#!/usr/bin/env bash
# The package's README.txt (docs/package-readme.txt) gives stashrun's recipes in the same
# words as README.md: every command line of README.txt, blanks around it aside, is a line of
# one of README.md's code blocks. A command line is a line indented by six blanks or more
# that starts with one of the commands the recipes use, with the lines it goes on to (a
# PowerShell line that ends in a backquote or a pipe). Run by CTest as
#   readme_recipes_test.sh REPOSITORY_ROOT
# Not -e: every line is checked and reported, and checks_done gives the verdict.
set -uo pipefail
ROOT=$1
# shellcheck source=../../scripts/lib/checks.sh
source "$ROOT/scripts/lib/checks.sh"

# The lines of README.md's fenced code blocks, without their leading and trailing blanks.
code_lines() {
    awk '/^ *```/ { fenced = !fenced; next } fenced' "$ROOT/README.md" | sed 's/^ *//; s/ *$//'
}
# README.txt's command lines, without their leading and trailing blanks.
command_lines() {
    awk 'function trimmed(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
         going_on { print trimmed($0); going_on = /[`|] *$/; next }
         /^      / {
             line = trimmed($0)
             if (line ~ /^(schtasks|reg|cd|echo|mkdir|Get-WinEvent|Get-FileHash|New-Item|New-ItemProperty|Register-ScheduledTask|Start-ScheduledTask) / ||
                 line ~ /^\$[a-z]+ *=/ || line ~ /^\(Get-ScheduledTaskInfo / || line ~ /^"[A-Z%].*\.exe"$/) {
                 print line
                 going_on = /[`|] *$/
             }
         }' "$ROOT/docs/package-readme.txt"
}

CODE=$(code_lines)
commands=0
while IFS= read -r line; do
    [ -n "$line" ] || continue
    commands=$((commands + 1))
    check "README.md has: $line" grep -qxF -- "$line" <<<"$CODE"
done <<<"$(command_lines)"
# A reader that found no command would pass anything.
check "command lines found in README.txt: $commands" test "$commands" -gt 15

checks_done
