#!/usr/bin/env bash
# The signed release's programs still work: stashrun.exe and bitpanel.exe from the signed ZIP
# that release_e2e.sh unpacked, used as a user would. Run by CTest as
#   release_signed_e2e.sh UNPACKED_DIR STANDIN_EXE PANEL_READER_EXE SCRATCH_DIR
# with WINEPREFIX (32-bit, server running) and DISPLAY set by the project script.
set -euo pipefail
unpacked=$1 standin=$2 reader=$3 scratch=$4
# shellcheck source=unpacked_programs.sh
source "$(dirname "${BASH_SOURCE[0]}")/unpacked_programs.sh"

[ -f "$unpacked/stashrun.exe" ] || fail "no signed release unpacked in $unpacked"
rm -rf "$scratch"
mkdir -p "$scratch"
run_unpacked_programs "$unpacked" "$standin" "$reader" "$scratch"
