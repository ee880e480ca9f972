# shellcheck shell=bash
# Shell helpers for running stashrun.exe under Wine, shared by the end-to-end tests, the demo
# and the benchmarks. Sourced, not run: the caller's shell options hold here too. Expects
# WINEPREFIX (a 32-bit prefix with a running server) and DISPLAY in the environment; a test
# makes sure of them, and of the desktop, with wine_runtime_ready (wine_runtime.sh).
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# shellcheck source=wine_runtime.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_runtime.sh"

ARCHIVER_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\WinRAR.exe'

# The Windows names of Unix paths, as Wine maps them. Each path is asked of winepath (a Wine
# program, a quarter of a second a start) once; learn_windows_paths asks for many at once.
# windows_path sets VARIABLE and keeps what it learnt; windows_path_of prints the name (in a
# command substitution, what it learns is not kept: learn the path first).
declare -gA WINDOWS_PATHS=()
learn_windows_paths() { # UNIX_PATH...
    local paths=("$@") names i
    mapfile -t names < <(winepath -w "${paths[@]}" 2>/dev/null)
    [ "${#names[@]}" -eq "${#paths[@]}" ] || return 0 # one was not mapped: each is asked alone
    for i in "${!paths[@]}"; do
        WINDOWS_PATHS[${paths[i]}]=${names[i]}
    done
}
windows_path() { # VARIABLE UNIX_PATH
    [ -n "${WINDOWS_PATHS[$2]:-}" ] || WINDOWS_PATHS[$2]=$(winepath -w "$2" 2>/dev/null)
    printf -v "$1" '%s' "${WINDOWS_PATHS[$2]}"
}
windows_path_of() { # UNIX_PATH
    local name
    windows_path name "$1"
    printf '%s\n' "$name"
}

# The default value of the archiver key as stored (REG_SZ); fails when the key or value is
# missing or of another type. Read from an export, which is UTF-16: `reg query` writes its
# output in the console's code page, which loses every character outside it. The export
# goes to a file in the prefix's own temporary folder.
registered_archiver() {
    local file="$WINEPREFIX/drive_c/windows/temp/stashrun-archiver-key.reg" file_win value status=1
    windows_path file_win "$file"
    if wine reg export "$ARCHIVER_KEY" "$file_win" /y >/dev/null 2>&1; then
        # @="..." with \\ and \" escaped
        value=$(iconv -f UTF-16 -t UTF-8 <"$file" | tr -d '\r' |
            sed -n 's/^@="\(.*\)"$/\1/p' | sed 's/\\\(.\)/\1/g')
        [ -n "$value" ] && printf '%s\n' "$value" && status=0
    fi
    rm -f "$file"
    return "$status"
}

register_archiver() { # VALUE
    wine reg add "$ARCHIVER_KEY" /ve /d "$1" /f >/dev/null 2>&1
    [ "$(registered_archiver)" = "$1" ] || { echo "could not register: $1" >&2; return 1; }
}

unregister_archiver() {
    wine reg delete "$ARCHIVER_KEY" /f >/dev/null 2>&1 || true
}

# Keeps a copy of registry key KEY in FILE (no file when the key does not exist) and puts it
# back at the script's exit, whatever ends it (at_exit): the key is deleted, then the copy
# imported. put_back_key puts it back at once instead of at the exit; restore_key puts it back
# at once and again at the exit.
keep_key() { # KEY FILE
    save_key "$1" "$2"
    at_exit "$(restore_key_command "$1" "$2")"
}
put_back_key() { # KEY FILE, as keep_key was given them
    at_exit_now "$(restore_key_command "$1" "$2")"
}
save_key() { # KEY FILE
    rm -f "$2"
    if wine reg query "$1" >/dev/null 2>&1; then
        wine reg export "$1" "$2" /y >/dev/null 2>&1
    fi
}
restore_key() { # KEY FILE
    wine reg delete "$1" /f >/dev/null 2>&1 || true
    if [ -f "$2" ]; then
        wine reg import "$2" >/dev/null 2>&1
    fi
}
restore_key_command() { printf 'restore_key %q %q' "$1" "$2"; } # KEY FILE

# --- watching everything a run starts ---------------------------------------------------------
# Every process that a Wine process starts holds the Unix descriptors that the first one was
# given, whatever its Windows handles say. So a command whose standard output and error go to
# a pipe tells, by the pipe's end, when everything started beneath it has ended: then the
# pipe's reader (which passes on to the standard error what comes through) makes the file
# WATCH_ENDED. watch_begin opens such a pipe on WATCH_FD for the commands to be watched
# (`CMD >&"$WATCH_FD" 2>&1`); watch_started closes the caller's own end, once they are started.
WATCH_FD=""
WATCH_ENDED=""
watch_begin() {
    WATCH_ENDED=$(mktemp -u "${TMPDIR:-/tmp}/run-ended.XXXXXX")
    # shellcheck disable=SC2094 # the file is made only once the pipe has ended
    exec {WATCH_FD}> >(cat >&2; : >"$WATCH_ENDED")
}
watch_started() {
    exec {WATCH_FD}>&-
}
# Waits up to SECONDS (default 60) for every process of the watched commands to have ended;
# ENDED_FILE, a WATCH_ENDED kept from an earlier watch, waits for that one instead.
watch_wait() { # [SECONDS] [ENDED_FILE]
    local ended=${2:-$WATCH_ENDED}
    wait_until "${1:-60}" test -e "$ended" || return 1
    rm -f "$ended"
}

# Runs stashrun.exe in directory DIR: a Unix path, or a Windows one (C:\...), which the run is
# started in by that name (by start /d, which hands the name on as the new process's current
# directory), so that a link or a mapped drive letter stays the name the run sees; a Unix
# folder would reach it by its real path. When a message box captioned "stashrun" comes up,
# its window id goes to BOX_SEEN and it is dismissed (run_ended_dismissing_boxes). The exit
# status goes to RUN_STATUS. A run that has not ended after 60 s is stopped. The run is
# watched (above): watch_wait then waits for the end of everything it started, an archiver too.
BOX_SEEN=""
RUN_STATUS=""
run_stashrun() { # STASHRUN_EXE DIR
    local exe=$1 dir=$2 pid exe_win
    BOX_SEEN="" BOX_KEY_DUE=0
    watch_begin
    case $dir in
    [A-Za-z]:\\*) # start ends with the status of the program it waited for
        windows_path exe_win "$exe"
        wine start /wait /d "$dir" "$exe_win" >&"$WATCH_FD" 2>&1 & ;;
    *) (cd "$dir" && exec wine "$exe") >&"$WATCH_FD" 2>&1 & ;;
    esac
    pid=$!
    watch_started
    wait_until 60 run_ended_dismissing_boxes "$pid" || true
    if ! process_ended "$pid"; then
        echo "stashrun.exe did not end; stopping it" >&2
        kill -KILL "$pid" 2>/dev/null || true
    fi
    RUN_STATUS=0
    wait "$pid" || RUN_STATUS=$?
}
# The window id of a visible message box captioned "stashrun", or nothing.
stashrun_box() {
    xdotool search --onlyvisible --name '^stashrun$' 2>/dev/null | head -n1 || true
}
# Dismisses the box with window id ID with Return: focus first, then a plain key (a key sent
# with --window stays pressed and would dismiss the next box too).
dismiss_box() { # ID
    timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key Return 2>/dev/null || true
}
# One look at the run of process PID, for wait_until: whether it has ended. Until then, once a
# box captioned "stashrun" is up, its window id goes to BOX_SEEN and it is dismissed; again 3 s
# later (BOX_KEY_DUE, in microseconds) should the box still stand.
BOX_KEY_DUE=0
run_ended_dismissing_boxes() { # PID
    ! process_ended "$1" || return 0
    [ -n "$BOX_SEEN" ] || BOX_SEEN=$(stashrun_box)
    local now=${EPOCHREALTIME//[!0-9]/}
    if [ -n "$BOX_SEEN" ] && [ "$now" -ge "$BOX_KEY_DUE" ] &&
        xdotool getwindowname "$BOX_SEEN" >/dev/null 2>&1; then
        dismiss_box "$BOX_SEEN"
        BOX_KEY_DUE=$((now + 3000000))
    fi
    return 1
}

# The exit statuses of stashrun.exe from their one table,
# stashrun/include/stashrun/ExitStatusTable.h under ROOT: a
# "NUMBER<TAB>NAME<TAB>EVENT TYPE<TAB>MEANING" line for each row
# EXIT_STATUS(number, name, event type, "meaning"). A row that does not read so is printed as
# it stands, a line without a tab, which no reader takes for a status.
exit_status_table() { # ROOT
    local row='^EXIT_STATUS( *\([0-9][0-9]*\), *\([A-Za-z]*\), *\([A-Za-z]*\), *"\([^"]*\)" *)$'
    sed -n "/^EXIT_STATUS(/{ s/$row/\\1\t\\2\t\\3\t\\4/; p; }" \
        "$1/stashrun/include/stashrun/ExitStatusTable.h"
}
# "NUMBER<TAB>MEANING" lines, from the same table.
exit_status_meanings() { # ROOT
    exit_status_table "$1" | cut -f1,4
}
# The outcomes of a started archiver from their one table, stashrun/include/stashrun/ArchiverOutcomeTable.h
# under ROOT: an "EVENT<TAB>EXIT CODE<TAB>NAME<TAB>EVENT TYPE<TAB>MEANING" line for each row,
# the exit code "other" for the row of every other code. A row that does not read so is
# printed as it stands, a line without a tab.
archiver_outcome_table() { # ROOT
    local text='"\([^"]*\)" *)$'
    sed -n -e "/^ARCHIVER_[A-Z]*_CODE(/{
        s/^ARCHIVER_EXIT_CODE( *\([0-9][0-9]*\), *\([0-9][0-9]*\), *\([A-Za-z]*\), *\([A-Za-z]*\), *$text/\\1\t\\2\t\\3\t\\4\t\\5/
        s/^ARCHIVER_OTHER_CODE( *\([0-9][0-9]*\), *\([A-Za-z]*\), *\([A-Za-z]*\), *$text/\\1\tother\t\\2\t\\3\t\\4/
        p; }" "$1/stashrun/include/stashrun/ArchiverOutcomeTable.h"
}

# --- the events that a run reports ------------------------------------------------------------
# Wine keeps no event log, but with WINEDEBUG's channels advapi (class fixme) and eventlog on,
# each ReportEventW call prints its type and event number, and each of its strings at the
# level of the event's type (err, warn or trace; cut when long, a backslash doubled and a line
# break as \n). A watcher that a run started inherits the run's Unix output, so its event
# comes to the same file, after the run's.
EVENT_CHANNELS='-all,fixme+advapi,+eventlog'

# The events that the Wine output LOG shows, one line each: "TYPE NUMBER" (ReportEventW's
# wType and dwEventID, in decimal: type 4 Information, 2 Warning, 1 Error).
events_in() { # LOG
    local type number
    sed -n 's/^.*:fixme:advapi:ReportEventW ([^,]*,0x\([0-9a-fA-F]*\),0x[0-9a-fA-F]*,0x\([0-9a-fA-F]*\),.*$/\1 \2/p' "$1" |
        while read -r type number; do echo "$((16#$type)) $((16#$number))"; done
}
# The strings of the reports in LOG, one line each: "LEVEL<TAB>TEXT", the text as Wine
# prints it (without its quotes and the "..." of a cut one).
event_strings() { # LOG
    sed -n 's/^.*:\(err\|warn\|trace\):eventlog:ReportEventW L"\(.*\)"\(\.\.\.\)\{0,1\}$/\1\t\2/p' "$1"
}
# Whether each string of event_strings was printed whole or cut ("..."), one line each:
# "whole" or "cut".
event_cuts() { # LOG
    sed -n 's/^.*:\(err\|warn\|trace\):eventlog:ReportEventW L"\(.*\)"\(\.\.\.\)\{0,1\}$/\3/p' "$1" |
        sed 's/^\.\.\.$/cut/; s/^$/whole/'
}
# TEXT as Wine's debug output prints a string (ASCII text): each backslash doubled, a line
# break as \n, a double quote as \".
printed() { # TEXT
    local text=${1//\\/\\\\}
    text=${text//$'\n'/\\n}
    printf '%s\n' "${text//\"/\\\"}"
}

# --- the archiver's real engine ---------------------------------------------------------------
# Debian's rar, unpacked by scripts/fetch_rar.sh: RAR_ROOT/usr/bin/rar.

# Writes DIR/rar-archiver.sh, which stands where the registry names the archiver: Wine starts
# it (a Unix program) in the run's working folder with the run's arguments, as Windows would
# split them. It turns the exclusion list's Windows path into a Unix one, passes every other
# argument unchanged to RAR (a Unix path), and once rar has ended appends "exit=N" to
# DIR/engine-runs.log; rar's own output goes to DIR/engine-output.log.
make_engine_archiver() { # DIR RAR
    local dir=$1 rar=$2
    {
        echo '#!/usr/bin/env bash'
        echo '# rar reads and writes names as UTF-8 only in a UTF-8 locale.'
        echo 'export LC_ALL=C.UTF-8'
        echo 'args=()'
        echo 'for a in "$@"; do'
        echo '    case $a in -x@*) a="-x@$(winepath -u "${a#-x@}" 2>/dev/null)" ;; esac'
        echo '    args+=("$a")'
        echo 'done'
        printf '%q "${args[@]}" >>%q 2>&1\n' "$rar" "$dir/engine-output.log"
        printf 'echo "exit=$?" >>%q\n' "$dir/engine-runs.log"
    } >"$dir/rar-archiver.sh"
    chmod +x "$dir/rar-archiver.sh"
}

# The number of runs the engine in DIR has finished.
engine_runs() { # DIR
    local count
    count=$(grep -c '^exit=' "$1/engine-runs.log" 2>/dev/null)
    echo "${count:-0}"
}

# Waits up to SECONDS for the engine in DIR to have finished COUNT runs.
wait_for_engine_runs() { # DIR COUNT SECONDS
    wait_until "$3" at_least "$2" engine_runs "$1"
}
