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
# Builds and tests are the workflow presets of CMakePresets.json: the GCC build is win32 in
# build/win32, clang's win32-clang, the Ninja Multi-Config build's win32-multi. Each build uses CMAKE_BUILD_PARALLEL_LEVEL jobs, by default one per processor.
# BUILD_NAME=<name> puts the trees, the Wine prefix and the run's files into build/<name>/
# instead of build/ (the presets read it too), so that several builds can run side by side.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export BUILD_NAME="${BUILD_NAME:-}"
BUILDS="$ROOT/build${BUILD_NAME:+/$BUILD_NAME}"
# The GCC tree, for the demo and bench scripts: CMake prints no preset's binaryDir, so its
# folder is named here as in the preset win32. Where its programs lie in it, CMake writes
# into programs-<config>.sh; the scripts read the release configuration's.
BUILD="$BUILDS/win32"
PROGRAMS="$BUILD/programs-MinSizeRel.sh"
export WINEPREFIX="${WINEPREFIX:-$BUILDS/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# shellcheck source=scripts/lib/common.sh
source "$ROOT/scripts/lib/common.sh" # say

# --- packages -----------------------------------------------------------------------------
# clang's build archives its libraries with llvm-ar (package llvm) and links with lld. The
# release package is zipped with zip and signed with osslsigncode; its test reads the ZIP's
# entries with unzip and makes a throwaway certificate with openssl.
PACKAGES=(g++-mingw-w64-i686 clang lld llvm wine wine32:i386 xvfb xdotool imagemagick cmake
    ninja-build googletest zip unzip osslsigncode openssl)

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
# Every build and test run is a workflow preset of CMakePresets.json (configure, build, and
# for win32 and win32-clang the tests). The runtime (prepare_runtime) is prepared first, as
# the test steps run under Wine: the prefix, its server and the display do not need the build.
workflow() {
    say "running the workflow preset $1"
    cmake --workflow --preset "$1"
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
        wineserver -w
    fi
}

# The server and the desktop (explorer.exe /desktop) that every program of the run shares.
# Wine starts the desktop with the first program that needs it and ends it a second after
# its last client has gone; the desktop keeps the standard error of the program that started
# it. Started by a test, it would hold that test's output pipe, and CTest waits for the pipe.
# So both are started here, before any test, with their output in a log, and a client that
# lasts the whole run keeps the desktop up: cmd.exe reading a FIFO that it holds open itself,
# so that its input never ends.
WINE_LOG="$BUILDS/wine.log"
DESKTOP_CLIENT_INPUT="$BUILDS/desktop-client.fifo"
DESKTOP_CLIENT_PID=""
WINESERVER_STARTED=""
start_wine() {
    : >"$WINE_LOG"
    wineserver -p </dev/null >>"$WINE_LOG" 2>&1 # returns once the server listens
    WINESERVER_STARTED=1
    rm -f "$DESKTOP_CLIENT_INPUT"
    mkfifo "$DESKTOP_CLIENT_INPUT"
    wine cmd.exe <>"$DESKTOP_CLIENT_INPUT" >>"$WINE_LOG" 2>&1 &
    DESKTOP_CLIENT_PID=$!
    # Returns once the desktop is up: rundll32 makes a window, and Wine starts the desktop
    # for it now if the client has not had it started yet.
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >>"$WINE_LOG" 2>&1
}

stop_wine() {
    if [ -n "$WINESERVER_STARTED" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    [ -z "$DESKTOP_CLIENT_PID" ] || wait "$DESKTOP_CLIENT_PID" 2>/dev/null || true
    rm -f "$DESKTOP_CLIENT_INPUT"
    WINESERVER_STARTED="" DESKTOP_CLIENT_PID=""
}

# --- display --------------------------------------------------------------------------------
XVFB_PID=""
# Xvfb picks a free display number itself (-displayfd) and writes it once it is ready, so
# two runs started together on one machine never share a display.
ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local number_file="$BUILDS/display-number" n=""
    mkdir -p "$BUILDS"
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    XVFB_PID=$!
    # The number arrives with its newline once the server listens; give a slow machine room.
    for _ in $(seq 300); do
        n=$(tr -dc '0-9' <"$number_file" 2>/dev/null || true)
        if [ -n "$n" ] && [ "$(wc -l <"$number_file")" -ge 1 ]; then
            export DISPLAY=":$n"
            export PROJECT_XVFB=1 # tells scripts that the display is ours, not the user's
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not report a display number (see Xvfb -displayfd); stopping" >&2
    return 1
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
    # A signal ends the script through its EXIT trap too, so what it started is stopped.
    trap cleanup EXIT
    trap 'exit 129' HUP INT TERM PIPE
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
# Both compilers build the tree and run every test; a multi-config generator (the shape of
# Visual Studio's) only builds it. The two test runs share the prefix, the server and the
# desktop, one after the other: end-to-end tests change registry keys of the prefix.
verb_test() {
    ensure_packages
    fetch_engine
    prepare_runtime
    local failed=""
    workflow win32 || failed+=" GCC"
    workflow win32-clang || failed+=" clang"
    workflow win32-multi || failed+=" multi-config"
    [ -z "$failed" ] || { say "the build or tests failed in:$failed"; return 1; }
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
