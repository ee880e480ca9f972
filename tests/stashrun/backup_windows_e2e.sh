#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key: never Windows itself: the Windows folder, a folder
# inside it and a folder that holds it (the system drive's root), by every name that reaches
# them, with a box and unattended.
# Run by CTest as
#   backup_windows_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# (backup_e2e_common.sh says what it expects).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
# The Windows folder, the system folder and the system drive's root by other names: links,
# and a drive letter mapped onto drive_c.
link_folder winlink ../windows
link_folder sys32link ../windows/system32
link_folder rootlink ..
map_drive ALIAS_DRIVE ../drive_c

registered "$ARCHIVER_WIN"

echo "started in the system folder, as by a task whose \"Start in\" is empty"
expect_failure 7 "$WINEPREFIX/drive_c/windows/system32"
check "no archive in the system folder" \
    test -z "$(find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -name 'backup_*')"

echo "started below the Windows folder, named in other letter case, no visible window station"
expect_failure_unseen 7 'C:\WINDOWS\SYSTEM32\DRIVERS'

# The Windows folder by every other name that reaches it, and the folders that hold it (the
# system drive's root, by its own name and by others): the final path decides.
ALIASES=("$LINKS_WIN\\winlink" "$LINKS_WIN\\sys32link"
    "Z:$(printf '%s' "$PREFIX/drive_c/windows" | tr / '\\')"
    'C:\' "$LINKS_WIN\\rootlink" "Z:$(printf '%s' "$PREFIX/drive_c" | tr / '\\')")
[ -z "$ALIAS_DRIVE" ] || ALIASES+=("${ALIAS_DRIVE^^}:\\windows" "${ALIAS_DRIVE^^}:\\")
for alias in "${ALIASES[@]}"; do
    echo "started in the Windows folder, or a folder that holds it, by the name $alias"
    expect_failure 7 "$alias"
    echo "the same, no visible window station"
    expect_failure_unseen 7 "$alias"
done
check "no archive in the Windows folder or the system drive's root" \
    test -z "$(find "$PREFIX/drive_c" "$PREFIX/drive_c/windows" -maxdepth 2 -name 'backup_*')"

finish_backup_test
