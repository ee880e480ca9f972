#!/usr/bin/env bash
# bitpanel.exe closed from outside, as tools, scripts and the system's "close this window" do:
# a sent WM_CLOSE and a posted one each end the process at once, with status 0, and no
# bitpanel.exe is left in the prefix. An exit takes ~25 ms here; the bound of 20 s only keeps a
# loaded machine from failing the test, since a panel that misses the close runs on for good.
# Arguments: bitpanel.exe, panel_reader.exe.
set -euo pipefail
panel=$1 reader=$2
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "$0")/../../scripts/lib/panel_helpers.sh"
wine_runtime_ready display

for how in send-close close; do
    start_panel
    wine "$reader" "$how" || fail "panel_reader could not $how the panel"
    expect_exit 20 "a WM_CLOSE ($how)"
    left=$(wine "$reader" processes | tr -d '\r')
    [ "$left" = 0 ] || fail "after a WM_CLOSE ($how) $left bitpanel.exe still run in the prefix"
done
echo "a sent and a posted WM_CLOSE each ended the panel at once, with status 0"
