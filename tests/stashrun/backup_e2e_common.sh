# shellcheck shell=bash
# What the end-to-end tests of stashrun.exe against the stand-in archiver share: the scratch
# folders (blanks in every path the run hands on), other names of folders (links, drive
# letters), the registry keys kept and put back, and the runs with what each must show.
# Sourced by the backup_*_e2e.sh scripts beside it, each run by CTest as
#   SCRIPT STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
# with WINEPREFIX and DISPLAY set (by the project script, or as wine_runtime_ready says). Sourcing it
# only defines; each script hands its arguments to backup_test_setup, then makes the fixtures
# of its own. The caller's shell options hold here too (not -e: every check runs and reports).

# shellcheck source=../../scripts/lib/backup_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/backup_helpers.sh"
# shellcheck source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"

# What every test starts from: the programs (STASHRUN, STANDIN, RUNNER); a new scratch folder
# SCRATCH that holds the stand-in archiver (ARCHIVER in ARCHIVER_DIR, which writes RECORD) and
# a folder to back up (WORK: exl.log, a file, and one in a subfolder); their Windows names
# (ARCHIVER_WIN, WORK_WIN); the computer's name (COMPUTER); and the archiver key kept. At the
# script's exit, whatever ends it, the stand-in is let go and the kept keys, links and drive
# letters are put back or taken away (at_exit).
backup_test_setup() { # STASHRUN_EXE STANDIN_EXE HIDDEN_DESKTOP_RUNNER_EXE SCRATCH_DIR
    STASHRUN=$(realpath "$1")
    STANDIN=$(realpath "$2")
    RUNNER=$(realpath "$3")
    SCRATCH=$4
    wine_runtime_ready display
    export WINEDEBUG="${WINEDEBUG:--all}"
    PREFIX=$(realpath "$WINEPREFIX")
    LINKS="$PREFIX/drive_c/stashrun-e2e-links"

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
    learn_windows_paths "$ARCHIVER" "$WORK" "$RECORD" "$SCRATCH" "$STASHRUN"
    ARCHIVER_WIN=$(windows_path_of "$ARCHIVER")
    WORK_WIN=$(windows_path_of "$WORK")
    COMPUTER=$(computer_name)

    at_exit remove_folder_names
    keep_test_key "$ARCHIVER_KEY"
    at_exit "$(printf 'release %q' "$ARCHIVER_DIR")"
    echo "computer name: $COMPUTER; work folder: $WORK_WIN"
}

# The registry keys that a test changes: each is kept (keep_test_key) before the first change
# and put back at the end, whatever happens; finish_backup_test checks that each is as before.
KEPT_KEYS=()
kept_key_file() { echo "$SCRATCH/saved-key-$1.reg"; } # INDEX in KEPT_KEYS
keep_test_key() { # KEY
    keep_key "$1" "$(kept_key_file "${#KEPT_KEYS[@]}")"
    KEPT_KEYS+=("$1")
}
# Puts every kept key back now (and once more at the end).
restore_keys() {
    local i
    for i in "${!KEPT_KEYS[@]}"; do
        restore_key "${KEPT_KEYS[$i]}" "$(kept_key_file "$i")"
    done
}

# Other names of folders, made in the prefix as a user or an administrator makes them: links
# in drive_c (link_folder: LINKS/NAME, named LINKS_WIN\NAME) and drive letters mapped as subst
# maps one (map_drive). Taken away again at the end, whatever happens.
LINKS_WIN='C:\stashrun-e2e-links'
MAPPED_DRIVES=()
link_folder() { # NAME TARGET (a Unix path, absolute or relative to LINKS)
    mkdir -p "$LINKS"
    ln -sfn "$2" "$LINKS/$1"
}
# The first free letter of w to p, mapped onto TARGET (a Unix path, absolute or relative to
# the prefix's dosdevices), goes to VARIABLE; empty when none is free.
map_drive() { # VARIABLE TARGET
    local letter
    printf -v "$1" '%s' ""
    for letter in w v u t s r q p; do
        [ ! -e "$PREFIX/dosdevices/$letter:" ] || continue
        ln -sfn "$2" "$PREFIX/dosdevices/$letter:"
        MAPPED_DRIVES+=("$letter")
        printf -v "$1" '%s' "$letter"
        return 0
    done
}
remove_folder_names() {
    local letter
    rm -rf "$LINKS"
    for letter in "${MAPPED_DRIVES[@]}"; do
        rm -f "$PREFIX/dosdevices/$letter:"
    done
    MAPPED_DRIVES=()
}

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
    wait_until 60 at_least "$2" starts_in "$1"
}

# The command line the archiver must see, for one archiver, folder, date text and hour text.
expected_line() { # ARCHIVER_WIN WORK_WIN DATE HOUR
    printf '"%s" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -ol -r -s -x@"%s\\exl.log" "backup_%s @ %sh by %s" *.*' \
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
    check "15 arguments" same "$(record_field "$record" argc)" 15
    check "the exclusion list as one argument" \
        same "$(record_field "$record" arg12)" "-x@$work_win\\exl.log"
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

# A backup in WORK whose stand-in lingers (held) and keeps the folder's claim: the run ends
# with status 0 and the archiver has started. FIRST_RUN_ENDED is its watch, for watch_wait
# once the stand-in is released.
FIRST_RUN_ENDED=""
start_lingering_backup() {
    rm -f "$RECORD"
    hold "$ARCHIVER_DIR"
    run_stashrun "$STASHRUN" "$WORK"
    FIRST_RUN_ENDED=$WATCH_ENDED
    check "the first run: exit status 0" same "$RUN_STATUS" 0
    check "the first run's archiver started" wait_for_starts "$RECORD" 1
}

# The end of each test: the keys and the prefix as they were before, and the verdict.
finish_backup_test() {
    echo "registry after the test: as before"
    run_at_exit
    local i was is
    for i in "${!KEPT_KEYS[@]}"; do
        was=no is=no
        [ -f "$(kept_key_file "$i")" ] && was=yes
        wine reg query "${KEPT_KEYS[$i]}" >/dev/null 2>&1 && is=yes
        check "${KEPT_KEYS[$i]} as before" same "$is" "$was"
    done
    check "computer name as before" same "$(computer_name)" "$COMPUTER"
    checks_done
}
