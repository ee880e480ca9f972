#!/usr/bin/env bash
# stashrun.exe's watching role started by anyone but a run of stashrun, under Wine: typed by
# hand with the role's switch alone, with handle values that name no inherited process (a
# forged number; -1, which a call takes for the calling process itself), and by another
# program that hands it real processes (a program that is not the archiver; the registered
# archiver itself). Each must end at once with its documented status, show no box and report
# no event. Run by CTest as
#   backup_watcher_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# with WATCH_CALLER (watch_caller.exe) in the environment (backup_e2e_common.sh says the rest).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
CALLER=$(realpath "${WATCH_CALLER:?WATCH_CALLER must name watch_caller.exe}")
LOGS="$SCRATCH/logs"
mkdir -p "$LOGS"
registered "$ARCHIVER_WIN"
STASHRUN_WIN=$(windows_path_of "$STASHRUN")
# A program that is not the archiver: a copy of the stand-in in a folder of its own, so that
# its record stays there.
OTHER="$SCRATCH/Not The Archiver/program.exe"
mkdir -p "$(dirname "$OTHER")"
cp "$STANDIN" "$OTHER"
OTHER_WIN=$(windows_path_of "$OTHER")

# Runs COMMAND... in WORK with the event channels on, its output in LOG; it must end within
# 20 s with STATUS, no box and no event. The run is watched: watch_wait waits for the end of
# everything it started.
refuses() { # DESCRIPTION LOG STATUS COMMAND...
    local what=$1 log=$2 status=$3 pid seen=0
    shift 3
    echo "$what: status $status"
    watch_begin
    (cd "$WORK" && WINEDEBUG=$EVENT_CHANNELS exec "$@") 1>&"$WATCH_FD" 2>"$log" &
    pid=$!
    watch_started
    check "ended at once" wait_until 20 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid" || seen=$?
    check "exit status $status" same "$seen" "$status"
    check "no box" same "$(stashrun_box)" ""
    check "no event" same "$(events_in "$log")" ""
}
# The same, and nothing is left running.
refuses_and_ends() { # DESCRIPTION LOG STATUS COMMAND...
    refuses "$@"
    check "nothing left running" watch_wait 30
}

refuses_and_ends "the switch alone, typed by hand" "$LOGS/alone.log" 64 \
    wine "$STASHRUN" /watch-archiver
refuses_and_ends "a handle value and no more" "$LOGS/one-value.log" 64 \
    wine "$STASHRUN" /watch-archiver 124
refuses_and_ends "handle values in another form" "$LOGS/hex.log" 64 \
    wine "$STASHRUN" /watch-archiver 0x7C 0x80 "backup by hand"
refuses_and_ends "forged handle values, inherited from nobody" "$LOGS/forged.log" 65 \
    wine "$STASHRUN" /watch-archiver 124 128 "backup by hand"
refuses_and_ends "the calling process itself (-1) and its thread (-2)" "$LOGS/itself.log" 65 \
    wine "$STASHRUN" /watch-archiver 4294967295 4294967294 "backup by hand"
refuses_and_ends "another program hands it a program that is not the archiver" "$LOGS/not-archiver.log" 66 \
    wine "$CALLER" "$STASHRUN_WIN" "$OTHER_WIN"

# The registered archiver, handed over by a program that is not stashrun: the stand-in
# lingers until it is let go.
rm -f "$RECORD"
hold "$ARCHIVER_DIR"
refuses "another program hands it the registered archiver" "$LOGS/not-from-a-run.log" 66 \
    wine "$CALLER" "$STASHRUN_WIN" "$ARCHIVER_WIN"
check "the archiver it was handed still works" same "$(finishes_in "$RECORD")" 0
release "$ARCHIVER_DIR"
check "and finishes once let go" wait_until 30 at_least 1 finishes_in "$RECORD"
check "then nothing is left running" watch_wait 30

finish_backup_test
