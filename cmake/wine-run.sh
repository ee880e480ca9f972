#!/bin/sh
# Runs one Windows executable under Wine in the project's own 32-bit prefix.
# The project script sets WINEPREFIX and keeps a persistent wineserver up; run alone,
# this falls back to the prefix under build/ next to this file.
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$here/../build/wineprefix}"
export WINEPREFIX
export WINEARCH=win32
: "${WINEDEBUG:=-all}"
export WINEDEBUG
exec wine "$@"
