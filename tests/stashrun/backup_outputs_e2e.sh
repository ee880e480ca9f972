#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key: what the archiver would write in the folder, this hour's
# archive and err.log, planted by whoever may write there as something else than a plain file
# of the folder: a link that points outside and nowhere yet, a second name of an archive
# outside, a second name of a log outside, a folder, a link to a folder. Each must end the run
# with status 9 and one Error event (number 9), with its box and unattended, start no archiver
# and leave what lies outside as it was. Then, with the hour's archive a plain file, the run
# starts the archiver as before. Run by CTest as
#   backup_outputs_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# (backup_e2e_common.sh says what it expects).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
OUTSIDE="$SCRATCH/Outside The Folder"
LOGS="$SCRATCH/logs"
mkdir -p "$OUTSIDE" "$LOGS"

registered "$ARCHIVER_WIN"

# The archive's names of this hour and of the next, as the run names its archive: a name
# planted at both meets the run however the hour turns meanwhile.
hour_archives() {
    local h
    for h in 0 1; do
        printf 'backup_%s @ %sh by %s.rar\n' "$(date -d "+$h hour" +%Y_%m_%d)" \
            "$(date -d "+$h hour" +%H)" "$COMPUTER"
    done
}
# What the files outside hold and when they were last changed, to compare after the runs.
outside_state() { (cd "$OUTSIDE" && find . -printf '%p %y %s %T@\n' | LC_ALL=C sort && cat ./* 2>/dev/null); }

# Both runs of one planted case, with the box and unattended: status 9, one Error event,
# number 9, no archiver started.
refused_both_ways() { # CASE
    local log="$LOGS/$1"
    rm -f "$RECORD"
    WINEDEBUG=$EVENT_CHANNELS run_stashrun "$STASHRUN" "$WORK" 2>"$log.box"
    check "with its box: exit status 9" same "$RUN_STATUS/${BOX_SEEN:+box}" 9/box
    check "everything the run started has ended" watch_wait
    check "one event: Error, number 9" same "$(events_in "$log.box")" "1 9"
    WINEDEBUG=$EVENT_CHANNELS run_unseen "$WORK_WIN" 2>"$log.unseen"
    check "unattended: no box, exit status 9" same "$RUN_STATUS" 9
    check "everything the run started has ended" watch_wait
    check "one event: Error, number 9" same "$(events_in "$log.unseen")" "1 9"
    check "the archiver never ran" test ! -e "$RECORD"
}

mapfile -t ARCHIVES < <(hour_archives)
printf 'an archive made elsewhere\r\n' >"$OUTSIDE/their archive.rar"
printf 'their log\r\n' >"$OUTSIDE/their.log"
BEFORE=$(outside_state)

echo "a link at this hour's archive name that points outside, to nothing yet"
for name in "${ARCHIVES[@]}"; do ln -s "$OUTSIDE/made through the link.rar" "$WORK/$name"; done
refused_both_ways dangling
check "nothing made outside" same "$(outside_state)" "$BEFORE"
for name in "${ARCHIVES[@]}"; do rm -f "$WORK/$name"; done

echo "this hour's archive a second name of an archive outside (a hard link)"
for name in "${ARCHIVES[@]}"; do ln "$OUTSIDE/their archive.rar" "$WORK/$name"; done
refused_both_ways hard-linked-archive
check "the archive outside left as it was" same "$(outside_state)" "$BEFORE"
for name in "${ARCHIVES[@]}"; do rm -f "$WORK/$name"; done

echo "err.log a second name of a log outside (a hard link)"
ln "$OUTSIDE/their.log" "$WORK/err.log"
refused_both_ways hard-linked-log
check "the log outside left as it was" same "$(outside_state)" "$BEFORE"
rm -f "$WORK/err.log"

echo "a folder at this hour's archive name"
for name in "${ARCHIVES[@]}"; do mkdir "$WORK/$name"; done
refused_both_ways folder
for name in "${ARCHIVES[@]}"; do rmdir "$WORK/$name"; done

echo "a link to a folder outside at this hour's archive name"
for name in "${ARCHIVES[@]}"; do ln -s "$OUTSIDE" "$WORK/$name"; done
refused_both_ways folder-link
check "nothing made outside" same "$(outside_state)" "$BEFORE"
for name in "${ARCHIVES[@]}"; do rm -f "$WORK/$name"; done

echo "this hour's archive and err.log plain files of the folder: the archiver starts"
for name in "${ARCHIVES[@]}"; do printf 'an earlier run of the hour\r\n' >"$WORK/$name"; done
printf 'an old error\r\n' >"$WORK/err.log"
expect_archiver_started "$ARCHIVER" "$WORK" quick

finish_backup_test
