#!/usr/bin/env bash
# Quick clicks on a slot through X, as a user makes them: each click toggles, the second one
# of a double-click too. Arguments: bitpanel.exe, panel_reader.exe.
set -euo pipefail
panel=$1 reader=$2
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "$0")/../../scripts/lib/panel_helpers.sh"
wine_runtime_ready display

start_panel
xdotool windowfocus --sync "$PANEL_WINDOW"

# Two clicks on the button "3", 120 ms apart (a double-click): on and off again.
read -r x y < <(panel_field "button 3" | tr ',' ' ')
xdotool mousemove "$x" "$y" click --repeat 2 --delay 120 1
expect_text 0

# Three quick clicks on the button "5": on, off, on. The digit typed after them arrives after
# them, so the text can show 17 only once all three clicks have counted.
read -r x y < <(panel_field "button 5" | tr ',' ' ')
xdotool mousemove "$x" "$y" click --repeat 3 --delay 60 1
xdotool key 1
expect_text 17

close_with Escape
echo "two quick clicks toggled twice, three quick clicks left the slot on"
