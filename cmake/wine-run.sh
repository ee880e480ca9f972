#!/usr/bin/env bash
# Runs one Windows executable under Wine in the project's own 32-bit prefix.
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

# Wine itself has died of a signal as a test program ended, after the program had done its
# work and said so (seen twice in some fifteen full test runs, in the clang build, on a
# loaded machine; not reproduced in 600 runs of those programs alone). A fault of the
# Windows program never ends it that way: Wine reports that as the program's exception. Such
# a run is made once more, and says so; a second death of the same kind fails the test.
status=0
wine "$@" || status=$?
if [ "$status" -gt 128 ]; then
    echo "wine-run.sh: Wine died of signal $((status - 128)) running $1; running it once more" >&2
    exec wine "$@"
fi
exit "$status"
