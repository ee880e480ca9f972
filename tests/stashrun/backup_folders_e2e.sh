#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key: the folder it is started in: exl.log there or not, a
# data drive's root, ordinary folders by links and of the system drive, with a box and
# unattended.
# Run by CTest as
#   backup_folders_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# (backup_e2e_common.sh says what it expects).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
NO_LIST="$SCRATCH/No List Here"
# Other names of the folder to back up, one of them a name that cmd.exe would read as
# commands, and a folder of the scratch tree as the root of a data drive.
ODD_LINK='data & more (2)'
link_folder datalink "$(realpath "$WORK")"
link_folder "$ODD_LINK" "$(realpath "$WORK")"
DATA_ROOT="$SCRATCH/Data Drive"
mkdir -p "$DATA_ROOT"
cp "$WORK/exl.log" "$DATA_ROOT/"
map_drive DATA_DRIVE "$(realpath "$DATA_ROOT")"

registered "$ARCHIVER_WIN"

echo "folder without exl.log: WinRAR would refuse the whole run"
mkdir -p "$NO_LIST"
printf 'one\r\n' >"$NO_LIST/a.txt"
expect_failure 6 "$NO_LIST"

echo "folder without exl.log, no visible window station"
expect_failure_unseen 6 "$(windows_path_of "$NO_LIST")"

echo "a folder named exl.log"
mkdir -p "$NO_LIST/exl.log"
expect_failure 6 "$NO_LIST"
rmdir "$NO_LIST/exl.log"

echo "a data drive's root is backed up"
if [ -n "$DATA_DRIVE" ]; then
    rm -f "$RECORD"
    run_stashrun "$STASHRUN" "${DATA_DRIVE^^}:\\"
    check "exit status 0" same "$RUN_STATUS" 0
    check "no message box" same "$BOX_SEEN" ""
    check "everything the run started has ended" watch_wait
    check "started in the drive's root" \
        same "$(record_field "$RECORD" currentdir)" "${DATA_DRIVE^^}:\\"
    check "the list at the root, one backslash" \
        same "$(record_field "$RECORD" arg12)" "-x@${DATA_DRIVE^^}:\\exl.log"
else
    echo "  (no free drive letter in the prefix: not tried)"
fi

# Ordinary folders by other names, and one of the system drive's own.
mkdir -p "$LINKS/Ordinary Folder"
cp "$WORK/exl.log" "$LINKS/Ordinary Folder/"
for link in datalink "$ODD_LINK" "Ordinary Folder"; do
    echo "an ordinary folder, by a link or of its own, is backed up by that name: $link"
    rm -f "$RECORD"
    run_stashrun "$STASHRUN" "$LINKS_WIN\\$link"
    check "exit status 0" same "$RUN_STATUS" 0
    check "no message box" same "$BOX_SEEN" ""
    check "everything the run started has ended" watch_wait
    check "started in the folder by the link's name" \
        same "$(record_field "$RECORD" currentdir)" "$LINKS_WIN\\$link"
done

finish_backup_test
