#!/usr/bin/env bash
# One entry point for the whole project. Verbs:
#   demo    build, then run a backup under Wine against the stand-in archiver, and show the panel
#   test    build with GCC and with clang, then run every test of both builds under Wine (and
#           Xvfb where no display is set); also builds the tree with Ninja Multi-Config
#   bench   build, then run the benchmarks and write docs/benchmarks.md
#   with CMD...  run CMD with the Wine prefix, a persistent wineserver, the desktop and a
#                display set up (no build); for working on one program or class, e.g.
#                `./project.sh with ctest --preset win32 -R registry`
# Each verb installs what is missing on a Debian machine (as root) before it builds.
# Builds and tests are the workflow presets of CMakePresets.json, run as they stand: the GCC
# build's win32 (win32-build for the demo and bench: no tests), clang's win32-clang, the
# Ninja Multi-Config build's win32-multi; where each tree lies is the presets' to say. Each
# build uses CMAKE_BUILD_PARALLEL_LEVEL jobs, by default one per processor.
# BUILD_NAME=<name> puts the trees, the Wine prefix and the run's files into build/<name>/
# instead of build/ (the presets read it too), so that several builds can run side by side.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export BUILD_NAME="${BUILD_NAME:-}"
BUILDS="$ROOT/build${BUILD_NAME:+/$BUILD_NAME}"
export WINEPREFIX="${WINEPREFIX:-$BUILDS/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# shellcheck source=scripts/lib/common.sh
source "$ROOT/scripts/lib/common.sh" # say, at_exit, wait_until
# shellcheck source=scripts/lib/wine_runtime.sh
source "$ROOT/scripts/lib/wine_runtime.sh" # keep_wine_desktop, release_wine_desktop

# --- packages -----------------------------------------------------------------------------
# clang's build archives its libraries with llvm-ar (package llvm) and links with lld. The
# release package is zipped with zip and signed with osslsigncode; its test reads the ZIP's
# entries with unzip and makes a throwaway certificate with openssl; the scheduled task it
# carries is read back with xmllint (libxml2-utils).
PACKAGES=(g++-mingw-w64-i686 clang lld llvm wine wine32:i386 xvfb xdotool imagemagick cmake
    ninja-build googletest zip unzip osslsigncode openssl libxml2-utils)

ensure_packages() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# --- build --------------------------------------------------------------------------------
# Runs the workflow preset PRESET, its output shown and kept in build/PRESET.log. BUILD
# becomes the tree that it configured, as CMake reports it, and PROGRAMS the file in which
# CMake wrote where that tree's programs lie, the release configuration's (for the demo and
# bench scripts).
workflow() { # PRESET
    local log="$BUILDS/$1.log"
    say "running the workflow preset $1"
    mkdir -p "$BUILDS"
    cmake --workflow --preset "$1" 2>&1 | tee "$log"
    BUILD=$(sed -n 's/^-- Build files have been written to: //p' "$log" | tail -n 1)
    PROGRAMS="$BUILD/programs-MinSizeRel.sh"
}

# --- Wine: the project's own 32-bit prefix and one persistent server ------------------------
ensure_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        say "creating the 32-bit Wine prefix $WINEPREFIX"
        mkdir -p "$(dirname "$WINEPREFIX")"
        # Neither .NET nor the HTML engine is needed: no prompt to install them.
        WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
        wineserver -w
        # Without a window manager, Wine's own window management makes every exit wait ~2 s.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        # A program that crashes ends at once with its exception's code (148 for a division
        # by zero), instead of waiting on the display behind the debugger's crash dialog
        # until its test times out.
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            >/dev/null 2>&1
        wineserver -w
    fi
}

# The server and the desktop (explorer.exe /desktop) that every program of the run shares,
# started here before any test, with their output in a log beside the prefix (each prefix
# has its own), and kept up for the whole run (scripts/lib/wine_runtime.sh says why; each
# end-to-end test makes sure of the same for itself).
WINESERVER_STARTED=""
start_wine() {
    WINE_LOG="$WINEPREFIX.wine.log"
    : >"$WINE_LOG"
    wineserver -p </dev/null >>"$WINE_LOG" 2>&1 # returns once the server listens
    WINESERVER_STARTED=1
    keep_wine_desktop "$WINE_LOG"
}

stop_wine() {
    release_wine_desktop
    if [ -n "$WINESERVER_STARTED" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    WINESERVER_STARTED=""
}

# --- display --------------------------------------------------------------------------------
XVFB_PID=""
# Xvfb picks a free display number itself (-displayfd) and writes it once it is ready, so
# two runs started together on one machine never share a display.
ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local number_file="$WINEPREFIX.display-number" n=""
    mkdir -p "$(dirname "$number_file")"
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    XVFB_PID=$!
    # The number arrives with its newline once the server listens; give a slow machine room.
    wait_until 30 xvfb_reported "$number_file" || true
    n=$(tr -dc '0-9' <"$number_file" 2>/dev/null || true)
    if [ -n "$n" ] && [ "$(wc -l <"$number_file")" -ge 1 ]; then
        export DISPLAY=":$n"
        export PROJECT_XVFB=1 # tells scripts that the display is ours, not the user's
        return 0
    fi
    echo "Xvfb did not report a display number (see Xvfb -displayfd); stopping" >&2
    return 1
}
# Whether Xvfb has written its display number and newline into NUMBER_FILE, or has ended.
xvfb_reported() { # NUMBER_FILE
    [ "$(wc -l 2>/dev/null <"$1" || echo 0)" -ge 1 ] || process_ended "$XVFB_PID"
}

stop_display() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}

cleanup() {
    stop_wine
    stop_display
}

# The demo and the benchmarks use the GCC build, workflow win32-build (configure and build).
prepare() {
    ensure_packages
    prepare_runtime
    workflow win32-build
}

prepare_runtime() {
    # A signal ends the script, and so runs what it has to do at its exit: what it started is
    # stopped.
    at_exit cleanup
    # The shell's own statuses for them: 128 and the signal's number.
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 141' PIPE
    trap 'exit 143' TERM
    # Wine keeps its server's socket in a wine-* folder under TMPDIR for as long as the
    # prefix lives: in the build tree, a run leaves nothing outside it.
    export TMPDIR="$BUILDS/tmp"
    mkdir -p "$TMPDIR"
    ensure_display
    ensure_prefix
    start_wine
}

# The archiver's real engine (Debian's rar) into the build folder (where: fetch_rar.sh --where),
# where it can be fetched; the tests and the demo go on without it. Before prepare_runtime,
# whose TMPDIR apt need not see.
fetch_engine() {
    bash "$ROOT/scripts/fetch_rar.sh" || true
}

# --- verbs ----------------------------------------------------------------------------------
# Both compilers build the tree and run every test: the workflow presets win32 and
# win32-clang (configure, build, test), each under a Wine runtime of its own (a prefix, its
# server and desktop, and a display): end-to-end tests change registry keys of the prefix and
# type into windows of the display. A multi-config generator (the shape of Visual Studio's)
# only builds it: the workflow preset win32-multi, beside them. The two Wine prefixes are made
# first, beside that build (that needs no display). The two test workflows run side by side,
# each one's output in a log, shown once it has ended; where the user's own display is set,
# or the machine has no more than 4 processors (side by side, each run would only take twice
# as long), they take turns instead.
workflow_logged() { # PRESET: its output in build/PRESET.log
    mkdir -p "$BUILDS"
    cmake --workflow --preset "$1" >"$BUILDS/$1.log" 2>&1
}
show_log() { # PRESET STATUS: of a build, the end of its log; of tests, from their start on
    local log="$BUILDS/$1.log"
    say "the workflow preset $1: $( [ "$2" = 0 ] && echo passed || echo failed ) (log: $log)"
    if grep -q '^Test project ' "$log"; then
        sed -n '/^Test project /,$p' "$log"
    elif [ "$2" != 0 ]; then
        tail -n 60 "$log"
    fi
}

# One workflow preset under a runtime of its own, in a subshell whose exit stops it. The GCC
# build's prefix is build/wineprefix, as for the other verbs; clang's has its own.
workflow_under_own_runtime() { # PRESET PREFIX
    (
        export WINEPREFIX=$2
        [ -n "${USER_DISPLAY:-}" ] || unset DISPLAY
        prepare_runtime
        say "running the workflow preset $1"
        cmake --workflow --preset "$1"
    )
}

make_prefix() { # PREFIX
    (
        export WINEPREFIX=$1 TMPDIR="$BUILDS/tmp"
        unset DISPLAY
        mkdir -p "$TMPDIR"
        ensure_prefix
    )
}

verb_test() {
    ensure_packages
    fetch_engine
    local failed="" status pids=() i preset multi_pid
    workflow_logged win32-multi &
    multi_pid=$!
    make_prefix "$WINEPREFIX" &
    pids+=($!)
    make_prefix "$WINEPREFIX-clang" &
    pids+=($!)
    for i in "${pids[@]}"; do
        wait "$i" || failed+=" the Wine prefix"
    done
    if [ -n "$failed" ]; then
        wait "$multi_pid" || true
        say "failed:$failed"
        return 1
    fi

    USER_DISPLAY=${DISPLAY:-}
    if [ -n "$USER_DISPLAY" ] || [ "$(nproc)" -le 4 ]; then
        workflow_under_own_runtime win32 "$WINEPREFIX" || failed+=" win32"
        workflow_under_own_runtime win32-clang "$WINEPREFIX-clang" || failed+=" win32-clang"
    else
        pids=()
        workflow_under_own_runtime win32 "$WINEPREFIX" >"$BUILDS/win32.log" 2>&1 &
        pids+=($!)
        workflow_under_own_runtime win32-clang "$WINEPREFIX-clang" >"$BUILDS/win32-clang.log" 2>&1 &
        pids+=($!)
        for i in 0 1; do
            preset=$([ "$i" = 0 ] && echo win32 || echo win32-clang)
            status=0
            wait "${pids[i]}" || status=$?
            show_log "$preset" "$status"
            [ "$status" = 0 ] || failed+=" $preset"
        done
    fi
    status=0
    wait "$multi_pid" || status=$?
    show_log win32-multi "$status"
    [ "$status" = 0 ] || failed+=" win32-multi"
    [ -z "$failed" ] || { say "failed:$failed"; return 1; }
}

verb_with() {
    ensure_packages
    prepare_runtime
    "$@"
}

# The demo and bench verbs run the scripts under scripts/ with the build, prefix, server and
# display prepared; each script finds them in BUILD, PROGRAMS, WINEPREFIX and DISPLAY.
run_scripts() {
    local s
    for s in "$@"; do
        BUILD="$BUILD" PROGRAMS="$PROGRAMS" ROOT="$ROOT" bash "$ROOT/scripts/$s"
    done
}

verb_demo() {
    fetch_engine
    prepare
    run_scripts demo_backup.sh demo_panel.sh
}

verb_bench() {
    prepare
    run_scripts bench.sh
}

case "${1:-}" in
    test) verb_test ;;
    demo) verb_demo ;;
    bench) verb_bench ;;
    with) shift; verb_with "$@" ;;
    *)
        echo "usage: $0 demo|test|bench|with CMD..." >&2
        exit 2
        ;;
esac
