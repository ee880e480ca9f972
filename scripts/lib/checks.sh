# shellcheck shell=bash
# Checks for the end-to-end tests: each prints ok or FAIL with what it saw, and counts the
# failures in FAILURES. Sourced, not run, by scripts that go on after a failed check (so
# without -e); the caller's shell options hold here too.

FAILURES=0
check() { # DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "  ok   $what"
    else
        echo "  FAIL $what"
        FAILURES=$((FAILURES + 1))
        return 1
    fi
}
same() { [ "$1" = "$2" ] || { printf '       seen:     %s\n       expected: %s\n' "$1" "$2"; return 1; }; }

# The end of a test: its verdict, and its exit status.
checks_done() {
    [ "$FAILURES" -eq 0 ] && echo "all checks passed" || echo "$FAILURES check(s) failed"
    [ "$FAILURES" -eq 0 ]
}
