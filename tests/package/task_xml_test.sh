#!/usr/bin/env bash
# The scheduled task that the package carries (docs/stashrun-hourly-task.xml), read back: a
# well-formed task definition of the Task Scheduler's namespace whose only fields to edit are
# where stashrun.exe lies and the folder it backs up, repeating every hour, storing no
# account or password. Under Wine its schtasks imports the file too; Wine's Task Scheduler
# keeps neither triggers nor actions and runs nothing, so the fields are read with xmllint.
# Run by CTest as
#   task_xml_test.sh REPOSITORY_ROOT
# with WINEPREFIX (32-bit, server running) set by the project script, or without it for the
# read-back alone.
set -uo pipefail # not -e: every check runs and reports, checks_done gives the verdict
ROOT=$1
TASK="$ROOT/docs/stashrun-hourly-task.xml"
# shellcheck source=../../scripts/lib/checks.sh
source "$ROOT/scripts/lib/checks.sh"

check "well-formed XML" xmllint --noout "$TASK"

# PATH, a path of local names in the task's namespace ("*" for any element), as XPath.
NS=http://schemas.microsoft.com/windows/2004/02/mit/task
xpath_of() { # PATH
    printf '%s' "$1" | sed 's#/\([A-Za-z]\{1,\}\|\*\)#/*[local-name()="\1" and namespace-uri()="'"$NS"'"]#g' |
        sed 's#local-name()="\*" and ##g'
}
text_at() { xmllint --xpath "$(xpath_of "$1")" "$TASK" 2>/dev/null | sed 's/<[^>]*>//g'; } # PATH
count() { xmllint --xpath "count($(xpath_of "$1"))" "$TASK" 2>/dev/null; }              # PATH

# What a user edits, and what makes it hourly: PATH, then the text it must hold.
while IFS='|' read -r path want; do
    check "$path is \"$want\"" same "$(text_at "$path")" "$want"
done <<'FIELDS'
/Task/Actions/Exec/Command|C:\Tools\stashrun.exe
/Task/Actions/Exec/WorkingDirectory|D:\Data
/Task/Triggers/TimeTrigger/Repetition/Interval|PT1H
/Task/Triggers/TimeTrigger/Repetition/StopAtDurationEnd|false
/Task/Triggers/TimeTrigger/Enabled|true
/Task/Settings/Enabled|true
FIELDS

check "one action, and it starts a program" same "$(count '/Task/Actions/*')/$(count '/Task/Actions/Exec')" 1/1
check "stashrun takes no arguments" same "$(count '/Task/Actions/Exec/Arguments')" 0
check "repeated for good (no duration)" same "$(count '/Task/Triggers/TimeTrigger/Repetition/Duration')" 0
check "the start boundary lies in the past, so the task starts at its next hour" \
    test "$(text_at /Task/Triggers/TimeTrigger/StartBoundary | tr -dc 0-9)" -lt \
    "$(date -u +%Y%m%d%H%M%S)"
check "no account named: it runs as the user who creates it" \
    same "$(count '/Task/Principals/Principal/UserId')" 0
check "no password anywhere in it" test -z "$(grep -i password "$TASK")"
check "the lines marked EDIT are the two fields" same "$(grep -c 'EDIT:' "$TASK")" 2

if [ -n "${WINEPREFIX:-}" ]; then
    name="stashrun task test $$"
    check "Wine's schtasks imports it" \
        wine schtasks /create /tn "$name" /xml "$(winepath -w "$TASK" 2>/dev/null)"
    wine schtasks /delete /tn "$name" /f >/dev/null 2>&1 || true
fi

checks_done
