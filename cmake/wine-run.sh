#!/usr/bin/env bash
# Runs one Windows executable under Wine in the project's own 32-bit prefix, once.
# The project script sets WINEPREFIX and keeps a persistent wineserver up; run alone,
# this falls back to the prefix that the project script makes: build/wineprefix next to
# this folder, or build/<BUILD_NAME>/wineprefix when BUILD_NAME is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$here/../build${BUILD_NAME:+/$BUILD_NAME}/wineprefix}"
export WINEPREFIX
export WINEARCH=win32
: "${WINEDEBUG:=-all}"
export WINEDEBUG
# shellcheck source=../scripts/lib/common.sh
source "$here/../scripts/lib/common.sh" # at_exit

# Wine itself has died of a signal as a test program ended, after the program had done its
# work and said so (seen twice in some fifteen full test runs, in the clang build, on a
# loaded machine; not reproduced in 600 runs of those programs alone). Only such a run is
# made once more: Wine died of a real signal, and the program had printed GoogleTest's
# passing summary. A second death of the same kind fails the test.
#
# The shell cannot tell a signal from an exit code: a Windows exit code reaches it as its
# low byte, so a program that dies of an unhandled exception ends Wine with 148 (0xC0000094,
# integer division by zero), 253 (0xC00000FD, stack overflow) or 5 (0xC0000005), just as a
# signal gives 128 and its number. Perl (perl-base, part of every Debian system) waits for
# Wine itself and writes how it ended, "signal N" or "exit N", into a file; it exits as the
# shell would have.
wait_for_wine='
    my $ending = shift;
    system { $ARGV[0] } @ARGV;
    my ($how, $number) = $? == -1 ? ("exit", 127) : $? & 127 ? ("signal", $? & 127) : ("exit", $? >> 8);
    open(my $file, ">", $ending) or die "$ending: $!";
    print $file "$how $number\n";
    close($file);
    exit($how eq "signal" ? 128 + $number : $number);'

output=$(mktemp)
ending=$(mktemp)
at_exit "rm -f '$output' '$ending'"

# Runs the program once, its output (both streams, in their order) shown and kept in
# $output; sets how ("exit" or "signal"), number and status, the shell's form of the two.
run_once() {
    : >"$ending"
    perl -e "$wait_for_wine" "$ending" wine "$@" 2>&1 | tee "$output" || true
    read -r how number <"$ending" || { how=exit number=127; } # no perl to run it
    status=$number
    [ "$how" = exit ] || status=$((128 + number))
}

# GoogleTest printed its summary, and every test passed.
passed() {
    grep -q '^\[  PASSED  \]' "$output" && ! grep -q '^\[  FAILED  \]' "$output"
}

# Says why a run failed, in a line that the tests' verdict looks for (project_gtest_verdict).
failed() { # REASON
    echo "wine-run.sh: $program failed: $1" >&2
}

program=$1 retried=""
run_once "$@"
if [ "$how" = signal ] && passed; then
    echo "wine-run.sh: Wine died of signal $number running $program after its passing summary; running it once more" >&2
    retried=1
    run_once "$@"
fi
if [ "$how" = signal ] && [ -n "$retried" ]; then
    failed "Wine died of signal $number again"
elif [ "$how" = signal ]; then
    failed "Wine died of signal $number before a passing summary; not run again"
elif [ "$status" -gt 128 ]; then
    failed "exit code $status, the low byte of its Windows exit code (no signal)${retried:-; not run again}"
elif [ "$status" != 0 ]; then
    failed "exit code $status"
fi
exit "$status"
