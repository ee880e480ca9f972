#!/usr/bin/env bash
# DLLs planted where the programs run: the marker DLL (marker_dll.c), which records every
# process that loads it, lies under the name of every DLL of the prefix's system folder in the
# folder to back up, beside copies of stashrun.exe and bitpanel.exe. Five runs, and none may
# load a planted DLL: a backup that starts the archiver, a failing run that shows its box, a
# failing unattended run, stashrun started from its own (clean) folder with the planted one as
# its working folder, and bitpanel started in the planted folder. What other processes loaded
# (the archiver's own search is not the programs' to guard) is shown, not judged.
# Run by CTest as
#   planting_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
#                   BITPANEL_EXE PANEL_READER_EXE MARKER_DLL
# (tests/stashrun/backup_e2e_common.sh says what the first four are for).
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail
BITPANEL=$(realpath "$5") READER=$(realpath "$6") MARKER=$(realpath "$7")
# shellcheck source=../stashrun/backup_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../stashrun/backup_e2e_common.sh"
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/panel_helpers.sh"
backup_test_setup "$1" "$2" "$3" "$4"

# --- the planted folder -------------------------------------------------------------------
SYSTEM="$PREFIX/drive_c/windows/system32"
# Copies, not hard links: Wine takes two names of one file for one module.
planted=0
for dll in "$SYSTEM"/*.dll; do
    cp "$MARKER" "$WORK/$(basename "$dll")"
    planted=$((planted + 1))
done
echo "a marker planted under $planted names of $SYSTEM"
check "planted under a few hundred names" test "$planted" -gt 100
cp "$STASHRUN" "$WORK/stashrun.exe"
cp "$BITPANEL" "$WORK/bitpanel.exe"
BUILT_STASHRUN=$STASHRUN

LOADS="$SCRATCH/planted-loads.txt"
export PLANTED_DLL_RECORD
windows_path PLANTED_DLL_RECORD "$LOADS"
# The record's lines, "<program>|<planted DLL>", as UTF-8.
loads() { [ ! -e "$LOADS" ] || iconv -f UTF-16LE -t UTF-8 "$LOADS" | tr -d '\r'; }
# None of the record's lines is a load into PROGRAM (a file name); the others are shown.
loaded_into_none() { # PROGRAM
    local line into=0
    while IFS= read -r line; do
        case ${line%%|*} in
        *\\"$1") echo "       loaded into $1: ${line#*|}"; into=$((into + 1)) ;;
        *) echo "       (loaded into another program: $line)" ;;
        esac
    done < <(loads)
    rm -f "$LOADS"
    [ "$into" -eq 0 ]
}

# The marker records a load at all: rundll32, which loads it by its path.
echo "control: rundll32 loads a planted marker by its path"
wine rundll32.exe "$WORK_WIN\\shcore.dll",Mark >/dev/null 2>&1
check "the marker recorded it" grep -q 'rundll32' <(loads)
rm -f "$LOADS"

# --- the five runs ------------------------------------------------------------------------
STASHRUN="$WORK/stashrun.exe"
echo "a backup that starts the archiver, stashrun.exe beside the planted DLLs"
registered "$ARCHIVER_WIN" && expect_archiver_started "$ARCHIVER" "$WORK" QUICK
check "no planted DLL loaded into stashrun.exe" loaded_into_none stashrun.exe

echo "a failing run that shows its box (no archiver registered)"
unregister_archiver
expect_failure 1
check "no planted DLL loaded into stashrun.exe" loaded_into_none stashrun.exe

echo "the same failing run, unattended (no visible window station)"
expect_failure_unseen 1
check "no planted DLL loaded into stashrun.exe" loaded_into_none stashrun.exe

echo "stashrun.exe started from its own folder, the planted folder its working folder"
STASHRUN=$BUILT_STASHRUN
registered "$ARCHIVER_WIN" && expect_archiver_started "$ARCHIVER" "$WORK" QUICK
check "no planted DLL loaded into stashrun.exe" loaded_into_none "$(basename "$STASHRUN")"

echo "bitpanel.exe started in the planted folder"
panel="$WORK/bitpanel.exe" reader=$READER
start_panel "$WORK"
check "closed by a WM_CLOSE" wine "$reader" close
expect_exit 20 "a WM_CLOSE"
check "no planted DLL loaded into bitpanel.exe" loaded_into_none bitpanel.exe

finish_backup_test
