#!/usr/bin/env bash
# The Wine wrapper, cmake/wine-run.sh, as CTest runs a test program through it: a program
# that crashes fails with the low byte of its exception code, and runs once, even after it
# printed a passing summary; only a run whose Wine died of a real signal after the passing
# summary runs once more. Run by CTest as
#   wine_run_test.sh WINE_RUN CRASHING_PROGRAM SCRATCH_DIR
# with WINEPREFIX (32-bit, server running) set by the project script.
set -euo pipefail
wine_run=$1 program=$2 scratch=$3
# shellcheck source=../../scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh" # fail
# shellcheck source=../../scripts/lib/wine_runtime.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/wine_runtime.sh"
wine_runtime_ready

rm -rf "$scratch"
mkdir -p "$scratch/fake"

# No Windows program can make Wine die of a signal, so those runs are forced with a stand-in
# for wine on PATH: it prints what the program would, and then kills itself with SIGSEGV,
# as a fault in Wine's own code would end it ("signal-after-summary-once": on its first run
# only).
cat >"$scratch/fake/wine" <<'FAKE'
#!/usr/bin/env bash
echo run >>"$FAKE_WINE_RUNS"
echo "crashing_program: started"
[ "$1" = signal ] || echo "[  PASSED  ] 1 test."
[ "$1" = signal-after-summary-once ] && [ "$(wc -l <"$FAKE_WINE_RUNS")" -gt 1 ] && exit 0
kill -SEGV $$
FAKE
chmod +x "$scratch/fake/wine"

# ARGUMENTS | status | runs | what the wrapper says (a part of it; empty: nothing)
# The first four run the crashing program under Wine; the others the stand-in.
cases=(
    "divide summary|148|1|failed: exit code 148, the low byte of its Windows exit code (no signal); not run again"
    "overflow|253|1|failed: exit code 253, the low byte"
    "access summary|5|1|failed: exit code 5"
    "none summary|0|1|"
    "signal-after-summary-once|0|2|Wine died of signal 11 running signal-after-summary-once after its passing summary; running it once more"
    "signal-after-summary|139|2|signal-after-summary failed: Wine died of signal 11 again"
    "signal|139|1|signal failed: Wine died of signal 11 before a passing summary; not run again"
)
n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r arguments want_status want_runs want_said <<<"$entry"
    n=$((n + 1))
    read -ra args <<<"$arguments"
    log="$scratch/case-$n.log"
    status=0
    if [ "$n" -le 4 ]; then
        bash "$wine_run" "$program" "${args[@]}" >"$log" 2>&1 || status=$?
    else
        PATH="$scratch/fake:$PATH" FAKE_WINE_RUNS="$scratch/runs-$n" \
            bash "$wine_run" "${args[@]}" >"$log" 2>&1 || status=$?
    fi
    runs=$(grep -c '^crashing_program: started' "$log" || true)
    said=$(grep '^wine-run.sh: ' "$log" || true)
    [ "$status" = "$want_status" ] && [ "$runs" = "$want_runs" ] &&
        if [ -n "$want_said" ]; then [[ $said == *"$want_said"* ]]; else [ -z "$said" ]; fi ||
        fail "'$arguments': status $status (expected $want_status), $runs runs (expected $want_runs); the wrapper said '$said'"$'\n'"$(cat "$log")"
    echo "ok   '$arguments': status $status, $runs run(s)${said:+; $said}"
done
