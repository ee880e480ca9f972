# shellcheck shell=bash
# What a program under Wine relies on, made sure of in one place: by the project script for a
# whole run, and by each end-to-end test for itself, so that a test run through the presets
# alone (`ctest --preset win32` in a prefix with a server of its own and a display) gives the
# verdict that it gives under ./project.sh.
#   - The prefix (WINEPREFIX, 32-bit, as the project script makes it) and, for a test that
#     shows windows, the display (DISPLAY): a test stops at once and says which is missing.
#   - A persistent server for the prefix, so that each start costs ~25 ms, not ~3 s: started
#     when none runs, and then ending by itself a while after its last client has gone.
#   - The desktop (explorer.exe /desktop), up before the first window and kept up by a client
#     of its own, whose output goes to a log or nowhere. Wine starts the desktop with the
#     first program that needs it, and the desktop keeps that program's standard output and
#     error for as long as it lives: started by a test's program, it would hold the test's
#     watch on "everything the run started" (backup_helpers.sh) or CTest's own pipe open.
# Sourced, not run; the caller's shell options hold here too.
[ -z "${PROJECT_WINE_RUNTIME_SH:-}" ] || return 0
PROJECT_WINE_RUNTIME_SH=1
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" # fail, at_exit, wait_until, process_ended

# Stops the test at once, saying what is missing, unless the prefix is there and, with
# "display", the display answers; then makes sure of the server and the desktop.
wine_runtime_ready() { # [display]
    [ -n "${WINEPREFIX:-}" ] ||
        fail "WINEPREFIX is not set: run the tests through ./project.sh, or name a 32-bit prefix"
    [ -f "$WINEPREFIX/system.reg" ] ||
        fail "no Wine prefix at $WINEPREFIX: make one with ./project.sh with true"
    if [ "${1:-}" = display ]; then
        [ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set: this test shows windows (Xvfb will do)"
        xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the display $DISPLAY does not answer"
    fi
    wine_server_ready
    keep_wine_desktop /dev/null
}

# A server for the prefix: the one that runs, or one started now that ends 30 s after its
# last client (wineserver -p says 2 when the prefix has one already). Its output goes
# nowhere, so that it holds none of the caller's pipes.
wine_server_ready() {
    local status=0
    wineserver -p30 </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" = 0 ] || [ "$status" = 2 ] || fail "wineserver -p failed with status $status"
}

# The desktop up until the caller's exit (or release_wine_desktop), held by a client that
# lasts: cmd.exe reading a pipe that this shell keeps open, so that its input never ends until
# it is told to exit. Returns once the desktop is up: rundll32 makes a window, and Wine starts
# the desktop for it now if it is not up yet. Their output goes to LOG (by default nowhere).
DESKTOP_CLIENT_PID=""
DESKTOP_CLIENT_FD=""
keep_wine_desktop() { # [LOG]
    local log=${1:-/dev/null} fifo
    [ -z "$DESKTOP_CLIENT_PID" ] || return 0
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/desktop-client.XXXXXX")
    mkfifo "$fifo"
    exec {DESKTOP_CLIENT_FD}<>"$fifo"
    rm -f "$fifo" # the open descriptor keeps the pipe
    wine cmd.exe <&"$DESKTOP_CLIENT_FD" >>"$log" 2>&1 &
    DESKTOP_CLIENT_PID=$!
    at_exit release_wine_desktop
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >>"$log" 2>&1
}
# Tells the client to exit and waits for it, up to 10 s (a client whose server has gone ends
# with it); the desktop ends a second after its last client.
release_wine_desktop() {
    [ -n "$DESKTOP_CLIENT_PID" ] || return 0
    printf 'exit\r\n' 1>&"$DESKTOP_CLIENT_FD" 2>/dev/null || true
    wait_until 10 process_ended "$DESKTOP_CLIENT_PID" ||
        echo "the desktop's client did not exit" >&2
    exec {DESKTOP_CLIENT_FD}>&-
    DESKTOP_CLIENT_PID="" DESKTOP_CLIENT_FD=""
}

