#!/usr/bin/env bash
# One entry point for the whole project. Verbs:
#   demo    build, then run a backup under Wine against the stand-in archiver, and show the panel
#   test    build with GCC and with clang, then run every test of both builds under Wine (and
#           Xvfb where no display is set); also builds the tree with Ninja Multi-Config
#   bench   build, then run the benchmarks and write docs/benchmarks.md
#   with CMD...  run CMD with the Wine prefix, a persistent wineserver and a display set up
#                (no build); for working on one part, e.g. `./project.sh with ctest --test-dir build/win32 -R registry`
# Each verb installs what is missing on a Debian machine (as root) before it builds.
# BUILD_NAME=<name> builds into build/<name> (clang: build/<name>-clang, multi-config:
# build/<name>-multi) with its own prefix build/<name>-prefix, so that several builds can run
# side by side.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD_NAME="${BUILD_NAME:-win32}"
BUILD="$ROOT/build/$BUILD_NAME"
if [ "$BUILD_NAME" = win32 ]; then
    export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
else
    export WINEPREFIX="${WINEPREFIX:-$ROOT/build/$BUILD_NAME-prefix}"
fi
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"

say() { printf '==> %s\n' "$*"; }

# --- packages -----------------------------------------------------------------------------
# clang's build archives its libraries with llvm-ar (package llvm) and links with lld.
PACKAGES=(g++-mingw-w64-i686 clang lld llvm wine wine32:i386 xvfb xdotool imagemagick cmake
    ninja-build googletest)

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
# build_tree PRESET DIR [CONFIG...]: configures with the CMake preset into DIR and builds it,
# once per CONFIG for a multi-config generator.
build_tree() {
    local preset=$1 dir=$2 config
    shift 2
    say "building $preset into $dir"
    cmake --preset "$preset" -B "$dir" >/dev/null
    if [ $# -eq 0 ]; then
        cmake --build "$dir" -j "$(nproc)"
    fi
    for config in "$@"; do
        cmake --build "$dir" --config "$config" -j "$(nproc)"
    done
}

# The GCC build, which the demo and the benchmarks use.
build() {
    build_tree win32 "$BUILD"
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

WINESERVER_STARTED=""
start_wineserver() {
    wineserver -p &
    WINESERVER_STARTED=1
    wine cmd /c exit >/dev/null 2>&1 || true   # waits until the server answers
}

stop_wineserver() {
    [ -n "$WINESERVER_STARTED" ] && wineserver -k 2>/dev/null || true
    WINESERVER_STARTED=""
}

# --- display --------------------------------------------------------------------------------
XVFB_PID=""
ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    export PROJECT_XVFB=1   # tells scripts that the display is ours, not the user's
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on $DISPLAY" >&2
    return 1
}

stop_display() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}

cleanup() {
    stop_wineserver
    stop_display
}

prepare() {
    ensure_packages
    build
    prepare_runtime
}

prepare_runtime() {
    # A signal ends the script through its EXIT trap too, so what it started is stopped.
    trap cleanup EXIT
    trap 'exit 129' HUP INT TERM PIPE
    ensure_display
    ensure_prefix
    start_wineserver
}

# --- verbs ----------------------------------------------------------------------------------
# Both compilers build the tree and run every test; a multi-config generator (the shape of
# Visual Studio's) only builds it. The two test runs share the prefix and the server, one
# after the other: end-to-end tests change registry keys of the prefix.
verb_test() {
    ensure_packages
    bash "$ROOT/scripts/fetch_rar.sh" || true # the archiver's engine, where it can be fetched
    build
    build_tree win32-clang "$BUILD-clang"
    build_tree win32-multi "$BUILD-multi" MinSizeRel Debug
    prepare_runtime
    local failed=""
    say "running the tests of the GCC build"
    ctest --test-dir "$BUILD" --output-on-failure -j 4 --timeout 120 || failed+=" GCC"
    say "running the tests of the clang build"
    ctest --test-dir "$BUILD-clang" --output-on-failure -j 4 --timeout 120 || failed+=" clang"
    [ -z "$failed" ] || { say "tests failed in the build(s):$failed"; return 1; }
}

verb_with() {
    ensure_packages
    prepare_runtime
    "$@"
}

# The demo and bench verbs run the scripts under scripts/ with the build, prefix, server and
# display prepared; each script finds them in BUILD, WINEPREFIX and DISPLAY.
run_scripts() {
    local found="" s
    for s in "$@"; do
        [ -f "$ROOT/scripts/$s" ] || continue
        found=1
        BUILD="$BUILD" ROOT="$ROOT" bash "$ROOT/scripts/$s"
    done
    [ -n "$found" ] || say "nothing to run yet"
}

verb_demo() {
    prepare
    bash "$ROOT/scripts/fetch_rar.sh" || true # the archiver's engine, where it can be fetched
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
        echo "usage: $0 demo|test|bench" >&2
        exit 2
        ;;
esac
