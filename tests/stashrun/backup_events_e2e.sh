#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key: the one event that each run reports to the Application
# log, as Wine's debug output shows it (backup_e2e_common.sh, events_in). Checked: a started
# backup, a failing run with its box (reported before the box comes), a failing unattended
# run, and a backup still under way. Run by CTest as
#   backup_events_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# (backup_e2e_common.sh says what it expects).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
NO_LIST="$SCRATCH/No List Here" # a folder without exl.log
mkdir -p "$NO_LIST"

# Whether SEEN, a string as Wine printed it, WHOLE or CUT (event_cuts), is the printed text
# WANT: the same text, or, cut, as much of its beginning as Wine prints of a long string
# (measured under Wine 8: some 290 characters of the printed text, then "..."). An empty or
# short string passes neither way.
WINE_CUT_LENGTH=280
printed_as() { # SEEN WHOLE|CUT WANT
    case $2 in
    whole) same "$1" "$3" ;;
    cut)
        [ "${#1}" -ge "$WINE_CUT_LENGTH" ] && [ "${3:0:${#1}}" = "$1" ] && return 0
        printf '       seen (cut, %s characters): %s\n       expected to begin it: %s\n' \
            "${#1}" "$1" "$3"
        return 1
        ;;
    *) echo "       no such string" && return 1 ;;
    esac
}
# Whether the run's one string in LOG, at LEVEL, begins with TEXT.
string_begins() { # LOG LEVEL TEXT
    local strings
    strings=$(event_strings "$1")
    [ "$(printf '%s\n' "$strings" | wc -l)" -eq 1 ] || return 1
    case $strings in
    "$2"$'\t'"$(printed "$3")"*) return 0 ;;
    esac
    echo "       its string: $strings"
    return 1
}
LOGS="$SCRATCH/logs"
mkdir -p "$LOGS"
NO_LIST_WIN=$(windows_path_of "$NO_LIST")
NO_LIST_REPORT="No backup was made: there is no exl.log in
$NO_LIST_WIN\\
"

registered "$ARCHIVER_WIN"

echo "a started backup: one Information event, number 0, with the folder, archive, archiver, line and promise"
log="$LOGS/started.log"
rm -f "$RECORD"
WINEDEBUG=$EVENT_CHANNELS run_stashrun "$STASHRUN" "$WORK" 2>"$log"
check "exit status 0, no box" same "$RUN_STATUS/$BOX_SEEN" "0/"
check "everything the run started has ended" watch_wait
# The archiver's watcher reports the second event (backup_outcomes_e2e.sh).
check "the run's event first: Information, number 0" same "$(events_in "$log" | head -n1)" "4 0"
mapfile -t STRINGS < <(event_strings "$log" | head -n5)
mapfile -t CUTS < <(event_cuts "$log" | head -n5)
check "five strings, at the level of an Information event" \
    same "$(printf '%s\n' "${STRINGS[@]}" | cut -f1 | sort -u)/${#STRINGS[@]}" "trace/5"
check "the folder, as the run saw it" same "${STRINGS[0]#*$'\t'}" "$(printed "$WORK_WIN\\")"
check "the archive's name" grep -qxE \
    "backup_[0-9]{4}_[0-9]{2}_[0-9]{2} @ [0-9]{2}h by $COMPUTER" <<<"${STRINGS[1]#*$'\t'}"
check "the archive the stand-in was asked for" \
    grep -qF -- "\"${STRINGS[1]#*$'\t'}\"" <<<"$(record_field "$RECORD" commandline)"
check "the archiver" same "${STRINGS[2]#*$'\t'}" "$(printed "$ARCHIVER_WIN")"
check "its command line, whole or as far as Wine prints a string" printed_as \
    "${STRINGS[3]#*$'\t'}" "${CUTS[3]:-}" "$(printed "$(record_field "$RECORD" commandline)")"
check "its end will be reported" same "${STRINGS[4]#*$'\t'}" \
    "Its end will be reported in another event of stashrun once WinRAR has ended."

echo "a failing run with its box: one Error event with the box's words, before the box comes"
log="$LOGS/box.log"
box_up() { [ -n "$(stashrun_box)" ]; }
(cd "$NO_LIST" && WINEDEBUG=$EVENT_CHANNELS exec wine "$STASHRUN") >/dev/null 2>"$log" &
pid=$!
check "a message box captioned stashrun" wait_until 30 box_up
check "the event was reported when the box came: Error, number 6" same "$(events_in "$log")" "1 6"
check "its string: the report" string_begins "$log" err "$NO_LIST_REPORT"
BOX=$(stashrun_box)
[ -z "$BOX" ] || dismiss_box "$BOX"
wait_until 30 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null
status=0
wait "$pid" || status=$?
check "exit status 6 once the box was dismissed" same "$status" 6
check "still one event" same "$(events_in "$log" | wc -l)" 1

echo "a failing unattended run: no box, one Error event"
log="$LOGS/unseen.log"
WINEDEBUG=$EVENT_CHANNELS run_unseen "$NO_LIST_WIN" 2>"$log"
check "ended without a box, exit status 6" same "$RUN_STATUS" 6
check "everything the run started has ended" watch_wait
check "one event: Error, number 6" same "$(events_in "$log")" "1 6"
check "its string: the report" string_begins "$log" err "$NO_LIST_REPORT"

echo "a backup of the folder still being made: one Warning event, number 8"
start_lingering_backup
for how in box unseen; do
    log="$LOGS/under-way-$how.log"
    if [ "$how" = box ]; then
        WINEDEBUG=$EVENT_CHANNELS run_stashrun "$STASHRUN" "$WORK" 2>"$log"
        check "with its box: exit status 8" same "$RUN_STATUS/${BOX_SEEN:+box}" 8/box
    else
        WINEDEBUG=$EVENT_CHANNELS run_unseen "$WORK_WIN" 2>"$log"
        check "unattended: exit status 8" same "$RUN_STATUS" 8
    fi
    check "nothing left running" watch_wait
    check "one event: Warning, number 8" same "$(events_in "$log")" "2 8"
    check "its string: the report" string_begins "$log" warn \
        "No backup was made: a backup of
$WORK_WIN\\
is still being made."
done
release "$ARCHIVER_DIR"
check "the first archiver ended" watch_wait 60 "$FIRST_RUN_ENDED"

finish_backup_test
