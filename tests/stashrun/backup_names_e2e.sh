#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key: the names that reach the archiver (folders in every
# script, an archiver's path in Cyrillic, computer names that Windows never gives) and the
# system information that the computer's name comes from.
# Run by CTest as
#   backup_names_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# (backup_e2e_common.sh says what it expects).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
# shellcheck source=backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_e2e_common.sh"
backup_test_setup "$@"
# Folders whose names the Western code page cannot carry, one that it can, and names whose
# look-alikes in that code page would change what the archiver is asked to do.
NAMES=("Архив данных" "Αρχεία δεδομένων" "データ保管" "Notes 𝄞 💾" "ｗｏｒｋ" "q＂ -df ＂q"
    "Dänische Größe")
CYRILLIC_ARCHIVER="$SCRATCH/Архив программ/WinRAR.exe"
learn_windows_paths "$CYRILLIC_ARCHIVER" "${NAMES[@]/#/$SCRATCH/names/}"

# Wine's own way to take one library away from one program: an empty per-program
# override. (WINEDLLOVERRIDES in the environment would reach the desktop process too, which
# the first message box starts when none runs, and that process cannot live without it.)
OVERRIDES_KEY='HKCU\Software\Wine\AppDefaults\stashrun.exe'
# Where GetComputerName reads the name under Wine.
COMPUTER_KEY='HKLM\System\CurrentControlSet\Control\ComputerName\ActiveComputerName'
keep_test_key "$OVERRIDES_KEY"
keep_test_key "$COMPUTER_KEY"

registered "$ARCHIVER_WIN"
for name in "${NAMES[@]}"; do
    echo "folder named $name"
    mkdir -p "$SCRATCH/names/$name"
    cp "$WORK/exl.log" "$SCRATCH/names/$name/"
    expect_archiver_started "$ARCHIVER" "$SCRATCH/names/$name" quick
done

echo "archiver installed under a Cyrillic path"
mkdir -p "$(dirname "$CYRILLIC_ARCHIVER")"
cp "$STANDIN" "$CYRILLIC_ARCHIVER"
registered "$(windows_path_of "$CYRILLIC_ARCHIVER")" &&
    expect_archiver_started "$CYRILLIC_ARCHIVER" "$WORK" quick

# Names that the registry can hold and Windows' own naming never gives.
echo "computer name ending in a backslash"
registered "$ARCHIVER_WIN"
wine reg add "$COMPUTER_KEY" /v ComputerName /d 'PC\' /f >/dev/null 2>&1 && expect_failure 5

echo "computer name of 16 letters, which the ANSI call does not give"
wine reg add "$COMPUTER_KEY" /v ComputerName /d SIXTEENLETTERSPC /f >/dev/null 2>&1 &&
    expect_failure 4

echo "computer name missing: never an archive named \"by \""
wine reg delete "$COMPUTER_KEY" /v ComputerName /f >/dev/null 2>&1 && expect_failure 4
restore_keys

echo "shell library missing (system information unavailable)"
registered "$ARCHIVER_WIN" &&
    wine reg add "$OVERRIDES_KEY\\DllOverrides" /v shlwapi /d "" /f >/dev/null 2>&1 &&
    expect_failure 3

finish_backup_test
