#!/usr/bin/env bash
# bitpanel.exe on a 144-DPI screen: a copy of the test prefix set to 144 DPI, with a server of
# its own. The panel must stand where the layout arithmetic puts it at 10 twips a pixel, 1.5
# times its size at 96 DPI: slots of 38 pixels at 5 + 43 i, a window 435 pixels wide; and
# Alt+Q closes it.
# Arguments: bitpanel.exe, panel_reader.exe, a scratch directory for the prefix.
set -euo pipefail
panel=$1 reader=$2 scratch=$3
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "$0")/../../scripts/lib/panel_helpers.sh"

wine_runtime_ready display
use_scratch_prefix_at_dpi 144 "$scratch"
wine_runtime_ready display # the copy's own server and desktop

start_panel
case "$(panel_field rect)" in 0,0,435,*) ;; *) fail "the panel is $(panel_field rect), not 435 pixels wide at 0,0" ;; esac
for i in 1 2 3 4 5 6 7 8 9 0; do
    index=$(((i + 9) % 10))
    want="$((24 + 43 * index)),24"
    [ "$(panel_field "button $i")" = "$want" ] || fail "button $i centred at $(panel_field "button $i"), not $want"
done

xdotool windowfocus --sync "$PANEL_WINDOW"
xdotool key 9
expect_text 256
close_with alt+q
echo "at 144 DPI the panel stands as its layout says, and Alt+Q closed it"
