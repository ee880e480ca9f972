#!/usr/bin/env bash
# stashrun.exe end to end under Wine, against the stand-in archiver registered in the
# prefix's HKLM application-path key. Run by CTest as
#   backup_e2e.sh STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# with WINEPREFIX (32-bit, server running) and DISPLAY set by the project script.
# The archiver key is saved first and put back at the end, whatever happens.
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail

STASHRUN=$(realpath "$1")
STANDIN=$(realpath "$2")
RUNNER=$(realpath "$3")
SCRATCH=$4
: "${WINEPREFIX:?WINEPREFIX must be set}" "${DISPLAY:?DISPLAY must be set}"
export WINEDEBUG="${WINEDEBUG:--all}"
# shellcheck source=../../scripts/lib/backup_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/backup_helpers.sh"
# shellcheck source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"

# --- scratch folders, with blanks in every path the run hands on -------------------------
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"
ARCHIVER_DIR="$SCRATCH/Archiver With Blanks"
WORK="$SCRATCH/Folder To Back Up"
mkdir -p "$ARCHIVER_DIR" "$WORK/sub folder"
ARCHIVER="$ARCHIVER_DIR/stand-in archiver.exe"
RECORD="$ARCHIVER_DIR/archiver-record.txt"
cp "$STANDIN" "$ARCHIVER"
printf '*.tmp\r\n' >"$WORK/exl.log"
printf 'one\r\n' >"$WORK/a.txt"
printf 'two\r\n' >"$WORK/sub folder/b.txt"
NAMES=("Архив данных" "Αρχεία δεδομένων" "データ保管" "Notes 𝄞 💾" "ｗｏｒｋ" "q＂ -df ＂q"
    "Dänische Größe")
CYRILLIC_ARCHIVER="$SCRATCH/Архив программ/WinRAR.exe"
NO_LIST="$SCRATCH/No List Here"
OTHER_WORK="$SCRATCH/Another Folder"
BATCH="$ARCHIVER_DIR/archiver.cmd"
SELF="$ARCHIVER_DIR/WinRAR.exe"
learn_windows_paths "$ARCHIVER" "$WORK" "$RECORD" "$SCRATCH" "$STASHRUN" "$CYRILLIC_ARCHIVER" \
    "$NO_LIST" "$OTHER_WORK" "$BATCH" "$SELF" "${NAMES[@]/#/$SCRATCH/names/}"
ARCHIVER_WIN=$(windows_path_of "$ARCHIVER")
WORK_WIN=$(windows_path_of "$WORK")
COMPUTER=$(wine cmd /c 'echo %COMPUTERNAME%' 2>/dev/null | tr -d '\r')

# Wine's own way to take one library away from one program: an empty per-program
# override. (WINEDLLOVERRIDES in the environment would reach the desktop process too, which
# the first message box starts when none runs, and that process cannot live without it.)
OVERRIDES_KEY='HKCU\Software\Wine\AppDefaults\stashrun.exe'
# Where GetComputerName reads the name under Wine.
COMPUTER_KEY='HKLM\System\CurrentControlSet\Control\ComputerName\ActiveComputerName'
save_key "$ARCHIVER_KEY" "$SCRATCH/saved-archiver-key.reg"
save_key "$OVERRIDES_KEY" "$SCRATCH/saved-overrides-key.reg"
save_key "$COMPUTER_KEY" "$SCRATCH/saved-computer-key.reg"
restore_keys() {
    restore_key "$ARCHIVER_KEY" "$SCRATCH/saved-archiver-key.reg"
    restore_key "$OVERRIDES_KEY" "$SCRATCH/saved-overrides-key.reg"
    restore_key "$COMPUTER_KEY" "$SCRATCH/saved-computer-key.reg"
}

# Other names of folders, made in the prefix as a user or an administrator makes them: links
# in drive_c (C:\stashrun-e2e-links\...) and a drive letter mapped onto drive_c, as subst makes
# one. Taken away again at the end, whatever happens.
PREFIX=$(realpath "$WINEPREFIX")
LINKS="$PREFIX/drive_c/stashrun-e2e-links"
LINKS_WIN='C:\stashrun-e2e-links'
# A second free letter is a data drive: a folder of the scratch tree as the root of a drive.
ALIAS_DRIVE="" DATA_DRIVE=""
for letter in w v u t s r q p; do
    [ -e "$PREFIX/dosdevices/$letter:" ] && continue
    if [ -z "$ALIAS_DRIVE" ]; then ALIAS_DRIVE=$letter; else DATA_DRIVE=$letter && break; fi
done
remove_aliases() {
    rm -rf "$LINKS"
    [ -z "$ALIAS_DRIVE" ] || rm -f "$PREFIX/dosdevices/$ALIAS_DRIVE:"
    [ -z "$DATA_DRIVE" ] || rm -f "$PREFIX/dosdevices/$DATA_DRIVE:"
}
mkdir -p "$LINKS"
ln -sfn ../windows "$LINKS/winlink"
ln -sfn ../windows/system32 "$LINKS/sys32link"
ln -sfn .. "$LINKS/rootlink" # the system drive's root by another name
ln -sfn "$(realpath "$WORK")" "$LINKS/datalink" # an ordinary folder by another name
ODD_LINK='data & more (2)'                     # one that cmd.exe would read as commands
ln -sfn "$(realpath "$WORK")" "$LINKS/$ODD_LINK"
[ -z "$ALIAS_DRIVE" ] || ln -sfn ../drive_c "$PREFIX/dosdevices/$ALIAS_DRIVE:"
DATA_ROOT="$SCRATCH/Data Drive"
mkdir -p "$DATA_ROOT"
cp "$WORK/exl.log" "$DATA_ROOT/"
[ -z "$DATA_DRIVE" ] || ln -sfn "$(realpath "$DATA_ROOT")" "$PREFIX/dosdevices/$DATA_DRIVE:"
# A stand-in lingers while the file archiver-hold lies next to it (tests/stashrun/
# standin_archiver.cpp): hold makes it, release takes it away, and with it the stand-ins of
# that folder finish.
hold() { : >"$1/archiver-hold"; }       # ARCHIVER_FOLDER
release() { rm -f "$1/archiver-hold"; } # ARCHIVER_FOLDER
# The starts and the ends that a stand-in's record shows.
starts_in() { local n; n=$(grep -c '^commandline=' "$1" 2>/dev/null); echo "${n:-0}"; } # RECORD
finishes_in() { local n; n=$(grep -cx finished "$1" 2>/dev/null); echo "${n:-0}"; }     # RECORD
# Waits up to 60 s for RECORD to show COUNT starts: a run may end before the archiver it
# started has written its record.
wait_for_starts() { # RECORD COUNT
    local tries=600
    while [ "$(starts_in "$1")" -lt "$2" ]; do
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
}
cleanup() {
    release "$ARCHIVER_DIR"
    restore_keys
    remove_aliases
}
trap cleanup EXIT

# The command line the archiver must see, for one archiver, folder, date text and hour text.
expected_line() { # ARCHIVER_WIN WORK_WIN DATE HOUR
    printf '"%s" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -r -s -x@"%s\\exl.log" "backup_%s @ %sh by %s" *.*' \
        "$1" "$2" "$3" "$4" "$COMPUTER"
}

# A run that must start the archiver ARCHIVER (a Unix path) in the folder WORK: exit status
# 0, no box, and the stand-in saw exactly the expected command line, split into the expected
# arguments, working directory and show state. Unless QUICK is given, the stand-in is held
# and stashrun must have ended while it still ran; with QUICK it ends at once.
expect_archiver_started() { # ARCHIVER WORK [QUICK]
    local archiver=$1 work=$2 quick=${3:-}
    local record archiver_win work_win folder
    folder=$(dirname "$archiver")
    record="$folder/archiver-record.txt"
    windows_path archiver_win "$archiver"
    windows_path work_win "$work"
    rm -f "$record"
    [ -n "$quick" ] || hold "$folder"
    local date1 hour1 date2 hour2
    date1=$(date +%Y_%m_%d) hour1=$(date +%H)
    run_stashrun "$STASHRUN" "$work"
    date2=$(date +%Y_%m_%d) hour2=$(date +%H)
    check "exit status 0" same "$RUN_STATUS" 0
    check "no message box" same "$BOX_SEEN" ""
    if [ -z "$quick" ]; then
        check "the archiver started" wait_for_starts "$record" 1
        check "stashrun ended while the archiver still ran" same "$(finishes_in "$record")" 0
        release "$folder"
    fi
    check "everything the run started has ended" watch_wait
    check "the archiver ran to its end" grep -qx finished "$record"

    local line want d h
    line=$(record_field "$record" commandline)
    want=$(expected_line "$archiver_win" "$work_win" "$date1" "$hour1")
    # The clock may have turned over around the run: any of its readings will do.
    for d in "$date1" "$date2"; do
        for h in "$hour1" "$hour2"; do
            [ "$line" = "$(expected_line "$archiver_win" "$work_win" "$d" "$h")" ] && want=$line
        done
    done
    check "command line, byte for byte" same "$line" "$want"
    check "14 arguments" same "$(record_field "$record" argc)" 14
    check "the exclusion list as one argument" \
        same "$(record_field "$record" arg11)" "-x@$work_win\\exl.log"
    check "working directory" same "$(record_field "$record" currentdir)" "$work_win"
    check "shown minimised without focus (SW_SHOWMINNOACTIVE)" \
        same "$(record_field "$record" wShowWindow)" 7
    local flags
    flags=$(record_field "$record" dwFlags)
    check "STARTF_USESHOWWINDOW set" same "$((${flags:-0} & 1))" 1
    check "STARTF_FORCEOFFFEEDBACK set (no busy cursor)" same "$((${flags:-0} & 128))" 128
    check "one start only" same "$(grep -c '^commandline=' "$record")" 1
}

# A run in WORK (or DIR) that must fail: the box came up and was dismissed, the status is
# STATUS, and the archiver never ran: once everything the run started has ended, a wrongly
# started stand-in would have left its record.
expect_failure() { # STATUS [DIR]
    rm -f "$RECORD"
    run_stashrun "$STASHRUN" "${2:-$WORK}"
    check "a message box captioned stashrun" test -n "$BOX_SEEN"
    check "exit status $1" same "$RUN_STATUS" "$1"
    check "everything the run started has ended" watch_wait
    check "the archiver never ran" test ! -e "$RECORD"
}

# A run on a window station of its own, which is not visible, started by the runner (watched
# like run_stashrun's runs): a failure must end the run at once with its status (the runner
# gives 99 for a run still waiting after 20 s).
run_unseen() { # WINDOWS_DIR; the status goes to RUN_STATUS
    local stashrun_win
    windows_path stashrun_win "$STASHRUN"
    RUN_STATUS=0
    watch_begin
    wine "$RUNNER" "$stashrun_win" "$1" >&"$WATCH_FD" 2>&1 ||
        RUN_STATUS=$?
    watch_started
}
expect_failure_unseen() { # STATUS [WINDOWS_DIR]
    rm -f "$RECORD"
    run_unseen "${2:-$WORK_WIN}"
    check "ended without a box, exit status $1" same "$RUN_STATUS" "$1"
    check "everything the run started has ended" watch_wait
    check "the archiver never ran" test ! -e "$RECORD"
}

registered() { check "archiver registered as $1" register_archiver "$1"; }

echo "computer name: $COMPUTER; work folder: $WORK_WIN"

echo "archiver registered as stored"
registered "$ARCHIVER_WIN" && expect_archiver_started "$ARCHIVER" "$WORK"

echo "archiver registered with surrounding quotes"
registered "\"$ARCHIVER_WIN\"" && expect_archiver_started "$ARCHIVER" "$WORK"

# Folders whose names the Western code page cannot carry, one that it can, and names whose
# look-alikes in that code page would change what the archiver is asked to do.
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

echo "folder without exl.log: WinRAR would refuse the whole run"
mkdir -p "$NO_LIST"
printf 'one\r\n' >"$NO_LIST/a.txt"
registered "$ARCHIVER_WIN" && expect_failure 6 "$NO_LIST"

echo "folder without exl.log, no visible window station"
expect_failure_unseen 6 "$(windows_path_of "$NO_LIST")"

echo "a folder named exl.log"
mkdir -p "$NO_LIST/exl.log"
expect_failure 6 "$NO_LIST"
rmdir "$NO_LIST/exl.log"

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
        same "$(record_field "$RECORD" arg11)" "-x@${DATA_DRIVE^^}:\\exl.log"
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

# --- one backup of a folder at a time -----------------------------------------------------
# The stand-in is a Windows program, which inherits the run's claim on the folder and holds
# it while it lingers. (The real engine, a Unix program started by Wine, holds no Windows
# handle: rar_e2e.sh cannot show this.)
starts() { starts_in "$RECORD"; }
finishes() { finishes_in "$RECORD"; }

echo "a second run while the first run's archiver still works: status 8, nothing started"
rm -f "$RECORD"
hold "$ARCHIVER_DIR"
run_stashrun "$STASHRUN" "$WORK"
FIRST_RUN_ENDED=$WATCH_ENDED
check "the first run: exit status 0" same "$RUN_STATUS" 0
check "the first run's archiver started" wait_for_starts "$RECORD" 1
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

# Names that the registry can hold and Windows' own naming never gives.
echo "computer name ending in a backslash"
registered "$ARCHIVER_WIN"
wine reg add "$COMPUTER_KEY" /v ComputerName /d 'PC\' /f >/dev/null 2>&1 && expect_failure 5

echo "computer name of 16 letters, which the ANSI call does not give"
wine reg add "$COMPUTER_KEY" /v ComputerName /d SIXTEENLETTERSPC /f >/dev/null 2>&1 &&
    expect_failure 4

echo "computer name missing: never an archive named \"by \""
wine reg delete "$COMPUTER_KEY" /v ComputerName /f >/dev/null 2>&1 && expect_failure 4
restore_key "$COMPUTER_KEY" "$SCRATCH/saved-computer-key.reg"

echo "shell library missing (system information unavailable)"
registered "$ARCHIVER_WIN" &&
    wine reg add "$OVERRIDES_KEY\\DllOverrides" /v shlwapi /d "" /f >/dev/null 2>&1 &&
    expect_failure 3

echo "registry after the test: as before"
trap - EXIT
cleanup
present_as_before() { # KEY FILE
    local was=no is=no
    [ -f "$2" ] && was=yes
    wine reg query "$1" >/dev/null 2>&1 && is=yes
    same "$is" "$was"
}
check "archiver key as before" present_as_before "$ARCHIVER_KEY" "$SCRATCH/saved-archiver-key.reg"
check "override key as before" present_as_before "$OVERRIDES_KEY" "$SCRATCH/saved-overrides-key.reg"
check "computer name as before" same "$(wine cmd /c 'echo %COMPUTERNAME%' 2>/dev/null | tr -d '\r')" \
    "$COMPUTER"

checks_done
