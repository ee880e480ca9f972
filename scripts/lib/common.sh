# shellcheck shell=bash
# The shell helpers that every script of the project shares: what it says, how it fails,
# what it leaves to do at its exit, how it waits (for a process too), the reader of
# NAME=value lines, and the computer's name under Wine. Sourced, not run: the caller's shell options (set -euo
# pipefail) hold here too. Sourcing it twice is harmless.
[ -z "${PROJECT_COMMON_SH:-}" ] || return 0
PROJECT_COMMON_SH=1

say() { printf '==> %s\n' "$*"; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What is to be done at the script's exit, whatever ends it: one EXIT trap runs the commands
# that at_exit was given, the last one first. Helpers add their own cleanup here and take it
# back with at_exit_done once they have cleaned up themselves, or do it earlier with
# at_exit_now; run_at_exit does all of it earlier (a test's end, before its last checks). An
# EXIT trap that the script had set before is kept, as the first of these commands, so that
# none is lost.
AT_EXIT=()
at_exit() { # COMMAND
    local command=$1 previous
    previous=$(trap -p EXIT)
    if [ -n "$previous" ] && [ "$previous" != "trap -- 'run_at_exit' EXIT" ]; then
        eval "set -- ${previous#trap -- }" # the command, then EXIT
        AT_EXIT=("$1" "${AT_EXIT[@]}")
    fi
    AT_EXIT+=("$command")
    trap run_at_exit EXIT
}
at_exit_done() { # COMMAND
    local i
    for i in "${!AT_EXIT[@]}"; do
        [ "${AT_EXIT[i]}" != "$1" ] || unset 'AT_EXIT[i]'
    done
}
at_exit_now() { # COMMAND, as at_exit was given it
    at_exit_done "$1"
    eval "$1"
}
run_at_exit() {
    local i commands=("${AT_EXIT[@]}")
    AT_EXIT=()
    for ((i = ${#commands[@]} - 1; i >= 0; i--)); do
        eval "${commands[i]}" || true
    done
}

# Polls COMMAND... every twentieth of a second until it succeeds, for up to SECONDS; fails if
# it never did. For what has no signal of its own to wait on (a record, a window, a process).
wait_until() { # SECONDS COMMAND...
    local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000)) # in microseconds
    shift
    until "$@"; do
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
# Whether process PID (a child of this shell, or any) has ended.
process_ended() { ! kill -0 "$1" 2>/dev/null; } # PID
# Whether COMMAND... prints a number of at least COUNT (a count of records, of runs).
at_least() { # COUNT COMMAND...
    [ "$("${@:2}")" -ge "$1" ]
}

# The value of the first NAME=... line of FILE (- for the standard input): the stand-in
# archiver's record, the panel reader's report.
record_field() { # FILE NAME
    sed -n "/^$2=/{s///p;q;}" "$1"
}

# The computer's name as the programs in WINEPREFIX see it (%COMPUTERNAME%).
computer_name() {
    wine cmd /c 'echo %COMPUTERNAME%' 2>/dev/null | tr -d '\r'
}
