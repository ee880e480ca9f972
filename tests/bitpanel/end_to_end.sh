#!/usr/bin/env bash
# bitpanel.exe as a user meets it: started under Wine on $DISPLAY, keys typed and a button
# clicked through X with xdotool, the text box read back from outside through Win32, a
# screenshot of the panel kept, and Esc ends the process.
# Arguments: bitpanel.exe, panel_reader.exe, where the screenshot goes.
set -euo pipefail
panel=$1 reader=$2 shot=$3
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "$0")/../../scripts/lib/panel_helpers.sh"
wine_runtime_ready display

start_panel
expect_text ""
[ "$(panel_field focus)" = "1" ] || fail "the focus is on '$(panel_field focus)', not on the button 1"
[ "$(panel_field topmost)" = "1" ] || fail "the panel is not topmost"
case "$(panel_field rect)" in 0,0,*) ;; *) fail "the panel stands at $(panel_field rect), not at 0,0" ;; esac

xdotool windowfocus --sync "$PANEL_WINDOW"
xdotool key 1 0 5 a q
expect_text 529
[ "$(panel_field focus)" = "1" ] || fail "typing moved the focus to '$(panel_field focus)'"

# A click on the button "3": 529 + 4.
read -r x y < <(panel_field "button 3" | tr ',' ' ')
xdotool mousemove "$x" "$y" click 1
expect_text 533

eval "$(xdotool getwindowgeometry --shell "$PANEL_WINDOW")"
mkdir -p "$(dirname "$shot")"
# Without date chunks, the same panel gives the same file.
import -window root -crop "${WIDTH}x${HEIGHT}+0+0" +repage -strip \
    -define png:exclude-chunks=date,time "$shot"

close_with Escape
echo "panel typed, clicked, read back and closed; screenshot in $shot"
