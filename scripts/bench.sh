#!/usr/bin/env bash
# Runs the benchmarks and writes docs/benchmarks.md. The project script's `bench` verb calls it
# with BUILD (the build directory), PROGRAMS (the file of its programs' paths that CMake
# writes), ROOT (the repository), WINEPREFIX and DISPLAY set and one persistent wineserver up.
#
#   start-up of stashrun.exe and bitpanel.exe against their floor programs (bench/startup)
#   SubKeyCount over 5,000 subkeys against its floor loop, SubKeyNames against SubKeyCount
#   and against the floor loop, and a listing of 1,000 subkeys by position beside SubKeyNames (bench/registry)
#   size and imported DLLs of each release executable
#
# BENCH_PAIRS and BENCH_RUNS change the number of pairs and of runs per side in a pair.
set -euo pipefail
: "${BUILD:?}" "${PROGRAMS:?}" "${ROOT:?}" "${WINEPREFIX:?}"
export WINEDEBUG="${WINEDEBUG:--all}"
PAIRS="${BENCH_PAIRS:-21}"
RUNS="${BENCH_RUNS:-4}"
RATIO_GOAL=1.10
SIZE_GOAL_KIB=288
OUT="$ROOT/docs/benchmarks.md"


[ -f "$PROGRAMS" ] || { echo "bench: $PROGRAMS is missing; build first" >&2; exit 1; }
# shellcheck source=/dev/null
. "$PROGRAMS"

# Wine's drive Z: is the Unix root.
winpath() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }

# Runs a Windows console program and gives its output without carriage returns.
wine_out() { wine "$@" | tr -d '\r'; }

# last_value_in TEXT KEY: the value of KEY in the last line of TEXT that holds KEY=..., or nothing.
last_value_in() { { printf '%s\n' "$1" | grep -o "\b$2=[^ ]*" || true; } | tail -n 1 | cut -d= -f2-; }
# The same for a figure that the benchmarks must have printed: a missing one stops the script.
figure() {
    local value
    value=$(last_value_in "$RESULTS" "$1")
    [ -n "$value" ] || { echo "bench: the benchmarks printed no $1" >&2; return 1; }
    printf '%s' "$value"
}

within() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
verdict() { if within "$1" "$2"; then echo yes; else echo "**no**"; fi; }

# --- the stand-in archiver, registered for the measured runs of the launchers --------------
# The key is kept and put back with the same helpers as the end-to-end test and the demo.
# shellcheck source=lib/backup_helpers.sh
source "$ROOT/scripts/lib/backup_helpers.sh"
SCRATCH="$BUILD/bench/startup/run"
mkdir -p "$SCRATCH"
printf 'backup_*.rar\r\n' >"$SCRATCH/exl.log" # the launchers start nothing without it
keep_key "$ARCHIVER_KEY" "$SCRATCH/app-path-before.reg"
register_archiver "$(winpath "$QUICK_ARCHIVER")"

# --- start-up ratios ---------------------------------------------------------------------
LOG="$SCRATCH/bench.log"
: >"$LOG"

# startup NAME exit|window PRODUCT FLOOR: prints the harness's report and keeps its last line.
startup() {
    local name=$1 until=$2 product=$3 floor=$4
    say "$name: $PAIRS pairs, $RUNS runs per side and pair"
    (cd "$SCRATCH" && wine_out "$STARTUP_BENCH" "$name" "$until" "$(winpath "$product")" \
        "$(winpath "$floor")" "$PAIRS" "$RUNS") | tee -a "$LOG"
}

startup stashrun exit "$STASHRUN" "$FLOOR_STASHRUN"
startup bitpanel window "$BITPANEL" "$FLOOR_BITPANEL"

# --- registry enumeration ----------------------------------------------------------------
say "SubKeyCount and SubKeyNames over 5,000 subkeys, listings of 1,000 (the one by position takes a minute)"
(cd "$SCRATCH" && wine_out "$REGISTRY_BENCH") | tee -a "$LOG"
RESULTS=$(cat "$LOG")

# --- table ------------------------------------------------------------------------------
ROWS=()
row() { ROWS+=("| $1 | $2 | $3 | $4 |"); }

ratio_row() {
    local label=$1 name=$2 ratio ms floor_ms
    ratio=$(figure "${name}_ratio")
    ms=$(figure "${name}_ms")
    floor_ms=$(figure "${name}_floor_ms")
    row "$label" "$ratio ($ms ms against $floor_ms ms)" "≤ $RATIO_GOAL" "$(verdict "$ratio" "$RATIO_GOAL")"
}

ratio_row "\`stashrun.exe\` start to exit, against its floor" stashrun
ratio_row "\`bitpanel.exe\` start until its window is shown, against its floor" bitpanel
# registry_ratio_row LABEL KEY: a ratio of the registry benchmark against its goal.
registry_ratio_row() {
    local label=$1 ratio
    ratio=$(figure "$2")
    row "$label" "$ratio" "≤ $RATIO_GOAL" "$(verdict "$ratio" "$RATIO_GOAL")"
}

registry_ratio_row "\`SubKeyCount\` over 5,000 subkeys, against the floor loop" subkeycount_ratio_floor
registry_ratio_row "\`SubKeyNames\` over 5,000 subkeys, against \`SubKeyCount\` of the same key" \
    subkeynames_ratio
registry_ratio_row "\`SubKeyNames\` over 5,000 subkeys, against the floor loop" \
    subkeynames_ratio_floor
by_position=$(figure listing1000_by_position_s)
by_names=$(figure listing1000_subkeynames_ms)
row "Listing 1,000 subkeys by position (\`SubKeyCount\`, then \`SubKeyName\` 1..n), beside \`SubKeyNames\`" \
    "$by_position s against $by_names ms" "— (shown only)" "—"

# A system DLL is one that Windows itself provides: here, one in the prefix's system folder.
is_system_dll() { [ -n "$(find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname "$1" -print -quit)" ]; }

size_rows() {
    local exe=$1 file=$2
    local bytes kib dlls foreign="" d
    bytes=$(stat -c %s "$file")
    kib=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1024 }')
    row "\`$exe\` size" "$bytes bytes ($kib KiB)" "≤ $SIZE_GOAL_KIB KiB" "$(verdict "$kib" "$SIZE_GOAL_KIB")"
    dlls=$(i686-w64-mingw32-objdump -p "$file" | sed -n 's/.*DLL Name: //p' | tr -d '\r')
    for d in $dlls; do
        is_system_dll "$d" || foreign="$foreign $d"
    done
    row "\`$exe\` imported DLLs" "$(echo $dlls | sed 's/ /, /g')" "system DLLs only" \
        "$([ -z "$foreign" ] && echo yes || echo "**no**:$foreign")"
}

size_rows stashrun.exe "$STASHRUN"
size_rows bitpanel.exe "$BITPANEL"

# --- docs/benchmarks.md -----------------------------------------------------------------
CPU=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
WINE_VERSION=$(wine --version)
COMPILER=$(i686-w64-mingw32-g++-posix --version | head -n 1)
DATE=$(date -u '+%Y-%m-%d %H:%M UTC')
mkdir -p "$(dirname "$OUT")"
{
    echo "# Benchmarks"
    echo
    echo "Measured by \`./project.sh bench\` on $DATE."
    echo
    echo "| Measure | Figure | Goal | Met |"
    echo "|---|---|---|---|"
    printf '%s\n' "${ROWS[@]}"
    echo
    echo "## Machine"
    echo
    echo "- $(nproc) processors, $CPU"
    echo "- $WINE_VERSION, 32-bit prefix, one persistent wineserver, Xvfb display"
    echo "- $(uname -sr); $COMPILER, MinSizeRel, stripped"
    echo
    echo "## How the start-up ratios are taken"
    echo
    echo "\`startup_bench\` (bench/startup) starts each program with \`CreateProcessA\` in a job of its own"
    echo "and times it with \`QueryPerformanceCounter\`: \`stashrun.exe\` until its process has ended,"
    echo "\`bitpanel.exe\` until its top-level window \"Form1\" is visible (polled every millisecond); the"
    echo "window is then closed with Esc, posted to its focused control, and the next run starts only"
    echo "when the program and every process it started have ended, and after a pause of 100 ms (Wine"
    echo "still tears down an ended process for a while, which slows a start right behind it). The floor"
    echo "programs in bench/startup do only the same platform work in plain C-style Win32, and are"
    echo "measured the same way. The panel's floor goes into the topmost band the way the panel must,"
    echo "by \`SetWindowPos\` on its still hidden window (which activates it), rather than by a creation"
    echo "style, and it has the panel's off-window cancel button and its focus on the first button."
    echo
    echo "Single runs under load vary widely, so: $PAIRS pairs of product and floor, one start of each"
    echo "untimed first; within a pair $RUNS runs of each side, alternating, and each side counts with its"
    echo "fastest run; the order within a pair is reversed every other pair; the figure is the median of"
    echo "the pair ratios product / floor. While \`stashrun.exe\` is timed, a stand-in archiver that ends"
    echo "at once is registered as the archiver; the registry value is restored afterwards."
    echo
    echo "## How the registry figures are taken"
    echo
    echo "\`bench_subkeycount\` (bench/registry) makes a key of 5,000 subkeys and one of 1,000 below"
    echo "\`HKEY_CURRENT_USER\` and times each walk with \`QueryPerformanceCounter\` in one process: 9 runs"
    echo "of \`SubKeyCount\`, its floor loop (the same platform calls and hand-overs, nothing else), the"
    echo "loop without hand-overs and \`SubKeyNames\`, the order rotated from run to run; each ratio is"
    echo "the median of the ratios within a run. The listing of 1,000 names by position (\`SubKeyCount\`,"
    echo "then \`SubKeyName\` for 1..n, which walks again from position 1 for every name) is timed once and"
    echo "compared name for name with \`SubKeyNames\` of the same key (median of 9 runs)."
    echo
    echo "## Output of the run"
    echo
    echo '```'
    cat "$LOG"
    echo '```'
} >"$OUT"
say "wrote $OUT"
printf '%s\n' "${ROWS[@]}"
