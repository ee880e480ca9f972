#!/usr/bin/env bash
# The scheduled tasks that the package carries, read back. docs/stashrun-hourly-task.xml: a
# well-formed task definition of the Task Scheduler's namespace whose only fields to edit are
# where stashrun.exe lies and the folder it backs up, repeating every hour, storing no
# account or password. docs/stashrun-failure-task.xml: one started by each Error or Warning
# event of the source stashrun in the Application log, whose one field to edit is its action,
# storing no account or password either. In both, the elements whose schema type is a
# sequence (the triggers) hold their children in the schema's order, which the Task
# Scheduler requires when it imports a file. Under Wine its schtasks imports each file too; Wine's Task
# Scheduler keeps neither triggers nor actions and runs nothing, so the fields are read with
# xmllint. Run by CTest as
#   task_xml_test.sh REPOSITORY_ROOT
# with WINEPREFIX (32-bit, server running) set by the project script, or without it for the
# read-back alone.
set -uo pipefail # not -e: every check runs and reports, checks_done gives the verdict
ROOT=$1
# shellcheck source=../../scripts/lib/checks.sh
source "$ROOT/scripts/lib/checks.sh"

# PATH, a path of local names in the task's namespace ("*" for any element), as XPath.
NS=http://schemas.microsoft.com/windows/2004/02/mit/task
xpath_of() { # PATH
    printf '%s' "$1" | sed 's#/\([A-Za-z]\{1,\}\|\*\)#/*[local-name()="\1" and namespace-uri()="'"$NS"'"]#g' |
        sed 's#local-name()="\*" and ##g'
}
text_at() { xmllint --xpath "string($(xpath_of "$1"))" "$TASK" 2>/dev/null; } # PATH
count() { xmllint --xpath "count($(xpath_of "$1"))" "$TASK" 2>/dev/null; }   # PATH
# What a user edits, and what the task is: PATH|TEXT lines, each field PATH holding TEXT.
check_fields() {
    local path want
    while IFS='|' read -r path want; do
        check "$path is \"$want\"" same "$(text_at "$path")" "$want"
    done
}
# What every task of the package holds to.
# The children that the Task Scheduler schema allows, in its order, for the elements whose
# type is a sequence (triggerBaseType, then the trigger's own); the other types of the
# schema that these files use (task, settings, principal, exec, repetition) are xs:all.
SEQUENCES='TimeTrigger|Enabled StartBoundary EndBoundary Repetition ExecutionTimeLimit RandomDelay
EventTrigger|Enabled StartBoundary EndBoundary Repetition ExecutionTimeLimit Subscription Delay ValueQueries'
# The local names of the children of the element at PATH, one a line, in document order.
children() { # PATH
    local i n
    n=$(count "$1/*")
    for ((i = 1; i <= n; i++)); do
        xmllint --xpath "local-name($(xpath_of "$1/*")[$i])" "$TASK" 2>/dev/null
        echo
    done
}
# Empty when every child of the element at PATH is one the schema allows there and stands
# in the schema's order; otherwise the children as found.
out_of_order() { # PATH SEQUENCE
    local name at last=-1 found
    found=$(children "$1")
    while read -r name; do
        [ -n "$name" ] || continue
        at=$(tr ' ' '\n' <<<"$2" | grep -nx -- "$name" | cut -d: -f1)
        if [ -z "$at" ] || [ "$at" -le "$last" ]; then
            paste -sd ' ' - <<<"$found"
            return
        fi
        last=$at
    done <<<"$found"
}
check_task() { # EDIT_LINES
    check "well-formed XML" xmllint --noout "$TASK"
    local element sequence
    while IFS='|' read -r element sequence; do
        [ "$(count "/Task/Triggers/$element")" -gt 0 ] || continue
        check "$element: its elements in the schema's order ($sequence)" \
            same "$(out_of_order "/Task/Triggers/$element" "$sequence")" ""
    done <<<"$SEQUENCES"
    check "one action, and it starts a program" \
        same "$(count '/Task/Actions/*')/$(count '/Task/Actions/Exec')" 1/1
    check "no account named: it runs as the user who creates it" \
        same "$(count '/Task/Principals/Principal/UserId')" 0
    check "no password anywhere in it" test -z "$(grep -i password "$TASK")"
    check "the lines marked EDIT: $1" same "$(grep -c 'EDIT:' "$TASK")" "$1"
    if [ -n "${WINEPREFIX:-}" ]; then
        local name="stashrun task test $$"
        check "Wine's schtasks imports it" \
            wine schtasks /create /tn "$name" /xml "$(winepath -w "$TASK" 2>/dev/null)"
        wine schtasks /delete /tn "$name" /f >/dev/null 2>&1 || true
    fi
}

echo "the hourly backup: stashrun-hourly-task.xml"
TASK="$ROOT/docs/stashrun-hourly-task.xml"
check_task 2
check_fields <<'FIELDS'
/Task/Actions/Exec/Command|C:\Program Files\stashrun\stashrun.exe
/Task/Actions/Exec/WorkingDirectory|D:\Data
/Task/Triggers/TimeTrigger/Repetition/Interval|PT1H
/Task/Triggers/TimeTrigger/Repetition/StopAtDurationEnd|false
/Task/Triggers/TimeTrigger/Enabled|true
/Task/Settings/Enabled|true
FIELDS

check "stashrun takes no arguments" same "$(count '/Task/Actions/Exec/Arguments')" 0
check "repeated for good (no duration)" same "$(count '/Task/Triggers/TimeTrigger/Repetition/Duration')" 0
check "the start boundary lies in the past, so the task starts at its next hour" \
    test "$(text_at /Task/Triggers/TimeTrigger/StartBoundary | tr -dc 0-9)" -lt \
    "$(date -u +%Y%m%d%H%M%S)"

echo "the warning of a failed run or backup: stashrun-failure-task.xml"
TASK="$ROOT/docs/stashrun-failure-task.xml"
check_task 1
check_fields <<'FIELDS'
/Task/Triggers/EventTrigger/Enabled|true
/Task/Settings/Enabled|true
/Task/Actions/Exec/Command|msg.exe
/Task/Actions/Exec/Arguments|* stashrun: a backup failed. The Application log (source stashrun) says why.
FIELDS
check "one trigger, an event's" same "$(count '/Task/Triggers/*')/$(count '/Task/Triggers/EventTrigger')" 1/1
# The trigger's query, an XML text of its own: one query of the Application log for the
# Error and Warning events (levels 2 and 3) of the source stashrun.
QUERY=$(text_at /Task/Triggers/EventTrigger/Subscription)
query() { xmllint --xpath "$1" - <<<"$QUERY" 2>/dev/null; } # XPATH
check "the query is well-formed XML" xmllint --noout - <<<"$QUERY"
check "one query, one selection, of the Application log" \
    same "$(query 'count(/QueryList/Query)')/$(query 'count(//Select)')/$(query 'string(//Select/@Path)')" \
    1/1/Application
SELECT=$(query 'string(//Select)')
check "it selects the Error and Warning events of the source stashrun" \
    same "$SELECT" "*[System[Provider[@Name='stashrun'] and (Level=2 or Level=3)]]"
# The selection as XPath over events as the log renders them (without the event schema's
# namespace, which the log's query language leaves out): PROVIDER|LEVEL|SELECTED lines.
# Another source's warning is the case that a query without the brackets around the levels
# would take.
while IFS='|' read -r provider level selected; do
    event="<Event><System><Provider Name=\"$provider\"/><EventID>6</EventID><Level>$level</Level></System></Event>"
    check "an event of $provider at level $level is selected: $selected" \
        same "$(xmllint --xpath "count($SELECT)" - <<<"$event" 2>&1)" "$selected"
done <<'EVENTS'
stashrun|2|1
stashrun|3|1
stashrun|4|0
stashrun|1|0
another source|2|0
another source|3|0
EVENTS

checks_done
