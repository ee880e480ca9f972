#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key. Run by CTest as
#   backup_e2e.sh STASHRUN_EXE STANDIN_EXE SCRATCH_DIR
# with WINEPREFIX (32-bit, server running) and DISPLAY set by the project script.
# The archiver key is saved first and put back at the end, whatever happens.
set -uo pipefail

STASHRUN=$(realpath "$1")
STANDIN=$(realpath "$2")
SCRATCH=$3
: "${WINEPREFIX:?WINEPREFIX must be set}" "${DISPLAY:?DISPLAY must be set}"
export WINEDEBUG="${WINEDEBUG:--all}"
# shellcheck source=backup_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/backup_helpers.sh"

FAILURES=0
check() { # DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "  ok   $what"
    else
        echo "  FAIL $what"
        FAILURES=$((FAILURES + 1))
    fi
}
same() { [ "$1" = "$2" ] || { printf '       seen:     %s\n       expected: %s\n' "$1" "$2"; return 1; }; }

# --- scratch folders, with blanks in every path the run hands on -------------------------
rm -rf "$SCRATCH"
ARCHIVER_DIR="$SCRATCH/Archiver With Blanks"
WORK="$SCRATCH/Folder To Back Up"
mkdir -p "$ARCHIVER_DIR" "$WORK/sub folder"
ARCHIVER="$ARCHIVER_DIR/stand-in archiver.exe"
RECORD="$ARCHIVER_DIR/archiver-record.txt"
cp "$STANDIN" "$ARCHIVER"
printf '*.tmp\r\n' >"$WORK/exl.log"
printf 'one\r\n' >"$WORK/a.txt"
printf 'two\r\n' >"$WORK/sub folder/b.txt"
ARCHIVER_WIN=$(winepath -w "$ARCHIVER" 2>/dev/null)
WORK_WIN=$(winepath -w "$WORK" 2>/dev/null)
COMPUTER=$(wine cmd /c 'echo %COMPUTERNAME%' 2>/dev/null | tr -d '\r')

# Wine's own way to take one library away from one program: an empty per-program
# override. (WINEDLLOVERRIDES in the environment would reach the desktop process too, which
# the first message box starts when none runs, and that process cannot live without it.)
OVERRIDES_KEY='HKCU\Software\Wine\AppDefaults\stashrun.exe'
save_key "$ARCHIVER_KEY" "$SCRATCH/saved-archiver-key.reg"
save_key "$OVERRIDES_KEY" "$SCRATCH/saved-overrides-key.reg"
restore_keys() {
    restore_key "$ARCHIVER_KEY" "$SCRATCH/saved-archiver-key.reg"
    restore_key "$OVERRIDES_KEY" "$SCRATCH/saved-overrides-key.reg"
}
trap restore_keys EXIT

# The command line the archiver must see, for one date text and hour text.
expected_line() { # DATE HOUR
    printf '"%s" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -r -s -x@"%s\\exl.log" "backup_%s @ %sh by %s" *.*' \
        "$ARCHIVER_WIN" "$WORK_WIN" "$1" "$2" "$COMPUTER"
}

# A run that must start the archiver: exit status 0, stashrun gone while the stand-in still
# lingers, and the stand-in saw exactly the expected command line, directory and show state.
expect_archiver_started() {
    rm -f "$RECORD"
    local date1 hour1 date2 hour2
    date1=$(date +%Y_%m_%d) hour1=$(date +%H)
    run_stashrun "$STASHRUN" "$WORK"
    date2=$(date +%Y_%m_%d) hour2=$(date +%H)
    local lingering=yes
    grep -qx finished "$RECORD" 2>/dev/null && lingering=no
    check "exit status 0" same "$RUN_STATUS" 0
    check "no message box" same "$BOX_SEEN" ""
    check "stashrun ended while the archiver still ran" same "$lingering" yes
    wait_for_line "$RECORD" finished 20
    check "the archiver ran to its end" grep -qx finished "$RECORD"

    local line want d h
    line=$(record_field "$RECORD" commandline)
    want=$(expected_line "$date1" "$hour1")
    # The clock may have turned over between the readings: any of its readings will do.
    for d in "$date1" "$date2"; do
        for h in "$hour1" "$hour2"; do
            [ "$line" = "$(expected_line "$d" "$h")" ] && want=$line
        done
    done
    check "command line, byte for byte" same "$line" "$want"
    check "working directory" same "$(record_field "$RECORD" currentdir)" "$WORK_WIN"
    check "shown minimised without focus (SW_SHOWMINNOACTIVE)" \
        same "$(record_field "$RECORD" wShowWindow)" 7
    check "STARTF_USESHOWWINDOW set" same "$(($(record_field "$RECORD" dwFlags) & 1))" 1
    check "one start only" same "$(grep -c '^commandline=' "$RECORD")" 1
}

# A run that must fail: the box came up and was dismissed, the status is STATUS, and the
# archiver never ran.
expect_failure() { # STATUS
    rm -f "$RECORD"
    run_stashrun "$STASHRUN" "$WORK"
    check "a message box captioned stashrun" test -n "$BOX_SEEN"
    check "exit status $1" same "$RUN_STATUS" "$1"
    sleep 1 # time enough for a wrongly started archiver to leave its record
    check "the archiver never ran" test ! -e "$RECORD"
}

echo "computer name: $COMPUTER; work folder: $WORK_WIN"

echo "archiver registered as stored"
register_archiver "$ARCHIVER_WIN" && expect_archiver_started

echo "archiver registered with surrounding quotes"
register_archiver "\"$ARCHIVER_WIN\"" && expect_archiver_started

echo "archiver key missing"
unregister_archiver
expect_failure 1

echo "registered value naming no program"
register_archiver "$(winepath -w "$SCRATCH")\\No Such Folder\\WinRAR.exe" && expect_failure 2

echo "shell library missing (system information unavailable)"
register_archiver "$ARCHIVER_WIN" &&
    wine reg add "$OVERRIDES_KEY\\DllOverrides" /v shlwapi /d "" /f >/dev/null 2>&1 &&
    expect_failure 3

echo "registry after the test: as before"
trap - EXIT
restore_keys
present_as_before() { # KEY FILE
    local was=no is=no
    [ -f "$2" ] && was=yes
    wine reg query "$1" >/dev/null 2>&1 && is=yes
    same "$is" "$was"
}
check "archiver key as before" present_as_before "$ARCHIVER_KEY" "$SCRATCH/saved-archiver-key.reg"
check "override key as before" present_as_before "$OVERRIDES_KEY" "$SCRATCH/saved-overrides-key.reg"

[ "$FAILURES" -eq 0 ] && echo "all checks passed" || echo "$FAILURES check(s) failed"
[ "$FAILURES" -eq 0 ]
