#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key: the archiver as it is registered (as stored, in quotes,
# missing, naming no program, of another type, a batch file, stashrun itself), each with the
# status it ends with, with a box and unattended.
# Run by CTest as
#   backup_archiver_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# (backup_e2e_common.sh says what it expects).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
BATCH="$ARCHIVER_DIR/archiver.cmd"
SELF="$ARCHIVER_DIR/WinRAR.exe"
learn_windows_paths "$BATCH" "$SELF"

echo "archiver registered as stored"
registered "$ARCHIVER_WIN" && expect_archiver_started "$ARCHIVER" "$WORK"

echo "archiver registered with surrounding quotes"
registered "\"$ARCHIVER_WIN\"" && expect_archiver_started "$ARCHIVER" "$WORK"

echo "archiver key missing"
unregister_archiver
expect_failure 1

echo "archiver key missing, no visible window station"
expect_failure_unseen 1

echo "registered value naming no program"
registered "$(windows_path_of "$SCRATCH")\\No Such Folder\\WinRAR.exe" && expect_failure 2

echo "registered value naming no program, no visible window station"
expect_failure_unseen 2

echo "registered value of another type (REG_EXPAND_SZ)"
wine reg add "$ARCHIVER_KEY" /ve /t REG_EXPAND_SZ /d '%ProgramFiles%\WinRAR\WinRAR.exe' /f \
    >/dev/null 2>&1 && expect_failure 1

echo "archiver registered as a batch file"
printf '@echo commandline=%%* >> "%s"\r\n' "$(windows_path_of "$RECORD")" >"$BATCH"
registered "$(windows_path_of "$BATCH")" && expect_failure 2

echo "stashrun.exe itself registered as the archiver, under another name (a hard link)"
ln -f "$STASHRUN" "$SELF" 2>/dev/null || cp "$STASHRUN" "$SELF"
if [ "$(stat -c %i "$STASHRUN")" = "$(stat -c %i "$SELF")" ]; then
    registered "$(windows_path_of "$SELF")" && expect_failure_unseen 2
else
    echo "  (no hard link on this file system: registered by its own path)"
    registered "$(windows_path_of "$STASHRUN")" && expect_failure_unseen 2
fi
rm -f "$SELF"

finish_backup_test
