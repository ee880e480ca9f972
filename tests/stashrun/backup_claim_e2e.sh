#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key: one backup of a folder at a time (status 8 while an
# earlier run's archiver still works, by any name of the folder), and two folders at once.
# Run by CTest as
#   backup_claim_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# (backup_e2e_common.sh says what it expects).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
OTHER_WORK="$SCRATCH/Another Folder"
link_folder datalink "$(realpath "$WORK")"

registered "$ARCHIVER_WIN"

# --- one backup of a folder at a time -----------------------------------------------------
# The stand-in is a Windows program, which inherits the run's claim on the folder and holds
# it while it lingers. (The real engine, a Unix program started by Wine, holds no Windows
# handle: rar_e2e.sh cannot show this.)
starts() { starts_in "$RECORD"; }
finishes() { finishes_in "$RECORD"; }

echo "a second run while the first run's archiver still works: status 8, nothing started"
start_lingering_backup
run_stashrun "$STASHRUN" "$WORK"
check "the second run: a message box captioned stashrun" test -n "$BOX_SEEN"
check "the second run: exit status 8" same "$RUN_STATUS" 8
check "the second run: nothing left running" watch_wait
echo "the same by another name of the folder (a link)"
run_stashrun "$STASHRUN" "$LINKS_WIN\\datalink"
check "exit status 8" same "$RUN_STATUS" 8
check "nothing left running" watch_wait
echo "the same, no visible window station"
run_unseen "$WORK_WIN"
check "ended without a box, exit status 8" same "$RUN_STATUS" 8
check "nothing left running" watch_wait
check "the first archiver still ran meanwhile" same "$(finishes)" 0
check "one archiver started" same "$(starts)" 1

echo "once that archiver has ended, the next run starts one"
release "$ARCHIVER_DIR"
check "the first archiver ended" watch_wait 60 "$FIRST_RUN_ENDED"
run_stashrun "$STASHRUN" "$WORK"
check "exit status 0" same "$RUN_STATUS" 0
check "everything the run started has ended" watch_wait
check "a second archiver started and finished" same "$(starts)/$(finishes)" 2/2

echo "two folders back up at the same time"
mkdir -p "$OTHER_WORK"
cp "$WORK/exl.log" "$OTHER_WORK/"
rm -f "$RECORD"
hold "$ARCHIVER_DIR"
run_stashrun "$STASHRUN" "$WORK"
FIRST_RUN_ENDED=$WATCH_ENDED
check "the first folder's run: exit status 0" same "$RUN_STATUS" 0
run_stashrun "$STASHRUN" "$OTHER_WORK"
check "the other folder's run: exit status 0, no box" same "$RUN_STATUS/$BOX_SEEN" "0/"
check "both archivers started" wait_for_starts "$RECORD" 2
check "two archivers running at once" same "$(starts)/$(finishes)" "2/0"
check "one in each folder" same "$(sed -n 's/^currentdir=//p' "$RECORD" | sort | tr '\n' '|')" \
    "$(printf '%s\n' "$(windows_path_of "$OTHER_WORK")" "$WORK_WIN" | sort | tr '\n' '|')"
release "$ARCHIVER_DIR"
check "the other folder's archiver ended" watch_wait
check "the first folder's archiver ended" watch_wait 60 "$FIRST_RUN_ENDED"
check "both finished" same "$(finishes)" 2

finish_backup_test
