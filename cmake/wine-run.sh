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
exec wine "$@"
