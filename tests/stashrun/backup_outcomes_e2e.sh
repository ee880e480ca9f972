#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver ending with chosen exit
# codes (archiver-exit.txt beside it) and with a crash: after the run's start event, the
# watcher that the run started reports one more event, of the outcome's type and number, with
# the folder, the archive's name, the exit code's meaning, how long the archiver ran and what
# stands at the archive's name; in a visible and in an unattended run. stashrun itself ends
# while its archiver still works, and once the archiver has ended, nothing of the run is left.
# The events are read from Wine's debug output (backup_e2e_common.sh, events_in). Run by CTest
# as
#   backup_outcomes_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# (backup_e2e_common.sh says what it expects).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
LOGS="$SCRATCH/logs"
mkdir -p "$LOGS"
registered "$ARCHIVER_WIN"

# Seconds in a running time as the event gives it ("less than a second" is 0).
seconds_of() { # TEXT
    local h=0 m=0 s=0
    case $1 in
    "less than a second") ;;
    *" h "*" min "*" s") read -r h _ m _ s _ <<<"$1" ;;
    *" min "*" s") read -r m _ s _ <<<"$1" ;;
    *" s") read -r s _ <<<"$1" ;;
    *) echo "-1" && return ;;
    esac
    echo $((10#$h * 3600 + 10#$m * 60 + 10#$s))
}
# The level at which Wine prints the strings of an event of TYPE (4, 2, 1).
level_of() { case $1 in 4) echo trace ;; 2) echo warn ;; *) echo err ;; esac; }

clock_at_least() { [ "$(date +%s)" -ge "$1" ]; } # SECONDS since 1970

# One backup whose stand-in ends as ENDING says (an exit code, or "crash"), run HOW (visible or
# unseen): the start event, then once the stand-in is let go, the outcome event "TYPE NUMBER"
# with CODE_TEXT as its exit code. With BYTES, a file of that size stands at the archive's
# name before the archiver ends; without, nothing does. With LINGER (seconds), the stand-in is
# let go only once that much has passed since stashrun ended, and it must have run at least
# LINGER - 1 seconds.
backup_ending() { # ENDING HOW TYPE NUMBER CODE_TEXT [BYTES] [LINGER]
    local ending=$1 how=$2 type=$3 number=$4 code_text=$5 bytes=${6:-} linger=${7:-0}
    local log="$LOGS/$ending-$how.log" name began ended ran run_ended
    echo "the archiver ends with $ending, $how: event $number"
    rm -f "$RECORD"
    printf '%s\r\n' "$ending" >"$ARCHIVER_DIR/archiver-exit.txt"
    hold "$ARCHIVER_DIR"
    began=$(date +%s)
    if [ "$how" = visible ]; then
        WINEDEBUG=$EVENT_CHANNELS run_stashrun "$STASHRUN" "$WORK" 2>"$log"
        check "no message box" same "$BOX_SEEN" ""
    else
        WINEDEBUG=$EVENT_CHANNELS run_unseen "$WORK_WIN" 2>"$log"
    fi
    run_ended=$(date +%s)
    check "exit status 0" same "$RUN_STATUS" 0
    check "the archiver started" wait_for_starts "$RECORD" 1
    check "stashrun ended while its archiver still works" same "$(finishes_in "$RECORD")" 0
    check "so far the start event alone" same "$(events_in "$log")" "4 0"
    name=$(event_strings "$log" | sed -n 2p | cut -f2)
    [ -z "$bytes" ] || head -c "$bytes" /dev/zero >"$WORK/$name.rar"
    [ "$linger" -eq 0 ] || wait_until 30 clock_at_least $((run_ended + linger))
    release "$ARCHIVER_DIR"
    check "everything the run started has ended: the archiver and its watcher" watch_wait
    ended=$(date +%s)
    check "the archiver ran to its end" grep -qx finished "$RECORD"
    check "while it ran, one stashrun.exe was left, its watcher, at below-normal priority" \
        same "$(grep '^running=' "$RECORD" | tr '\n' ' ')" "running=stashrun.exe 16384 "
    check "then one event of how it ended: $type $number" \
        same "$(events_in "$log" | tr '\n' ' ')" "4 0 $type $number "
    local strings=()
    mapfile -t strings < <(event_strings "$log" | sed -n '6,$p')
    check "five strings, at the level of its type" \
        same "$(printf '%s\n' "${strings[@]}" | cut -f1 | sort -u)/${#strings[@]}" \
        "$(level_of "$type")/5"
    check "the folder" same "${strings[0]#*$'\t'}" "$(printed "$WORK_WIN\\")"
    check "the archive's name, as the start event gave it" same "${strings[1]#*$'\t'}" "$name"
    check "the exit code with its meaning" same "${strings[2]#*$'\t'}" "$code_text"
    ran=$(seconds_of "${strings[3]#*$'\t'}")
    check "how long it ran: ${strings[3]#*$'\t'}, within the test's own $((ended - began + 1)) s" \
        test "$ran" -ge $((linger > 0 ? linger - 1 : 0)) -a "$ran" -le $((ended - began + 1))
    if [ -n "$bytes" ]; then
        check "the archive's size" same "${strings[4]#*$'\t'}" "the archive holds $bytes bytes"
    else
        check "no archive" same "${strings[4]#*$'\t'}" "there is no archive"
    fi
    rm -f "$WORK/$name.rar"
}

backup_ending 0 visible 4 100 "0 (successful operation)" 1234 3
backup_ending 0 unseen 4 100 "0 (successful operation)"
backup_ending 1 unseen 2 101 "1 (non-fatal errors occurred, such as files that were locked)" 99
backup_ending 2 visible 1 102 "2 (a fatal error occurred)"
backup_ending 5 unseen 1 105 "5 (write error)"
backup_ending 255 visible 1 112 "255 (the user stopped the process)"
backup_ending crash unseen 1 113 "0xC0000005 (a code that WinRAR does not document, such as a crash's)"
rm -f "$ARCHIVER_DIR/archiver-exit.txt"

finish_backup_test
