#!/usr/bin/env bash
# bitpanel.exe worked from the keyboard alone, through X: from the button "1", Tab once round
# and Shift+Tab once back, with Enter and Space at every stop. At each stop the focus, read from
# another process (GetGUIThreadInfo), is on a slot or the text box, inside the window where it
# shows; the panel stays open; Space toggles each slot it is on (1023 after the round, 0 after
# the way back) and does nothing in the text box, and Enter does nothing anywhere. Esc, and in a second run Alt+Q after a few Tabs,
# close the panel with status 0.
# Arguments: bitpanel.exe, panel_reader.exe.
set -euo pipefail
panel=$1 reader=$2
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "$0")/../../scripts/lib/panel_helpers.sh"
wine_runtime_ready display

# The stop that has the focus: a button's caption, or "box" for the text box.
focus_stop() {
    case "$(panel_field "focus class")" in
    Edit) echo box ;;
    Button) panel_field focus ;;
    *) echo "none" ;;
    esac
}
focus_is() { # STOP
    read_panel || true
    [ "$(focus_stop)" = "$1" ]
}
expect_focus() { # STOP WHAT
    wait_until 20 focus_is "$1" ||
        fail "$2: the focus is on '$(focus_stop)' ($(panel_field "focus place")), not on $1"
    [ "$(panel_field "focus place")" = inside ] ||
        fail "$2: the focus on $1 is $(panel_field "focus place") the window"
    process_ended "$PANEL_PID" && fail "$2: the panel has closed"
    return 0
}

forward=(1 2 3 4 5 6 7 8 9 box 0 1)
backward=(1 0 box 9 8 7 6 5 4 3 2 1)

start_panel
xdotool windowfocus --sync "$PANEL_WINDOW"
expect_focus 1 "at the start"
for ((i = 0; i + 1 < ${#forward[@]}; i++)); do
    xdotool key Return space Tab
    expect_focus "${forward[i + 1]}" "Enter and Space on ${forward[i]}, then Tab"
done
expect_text 1023
for ((i = 0; i + 1 < ${#backward[@]}; i++)); do
    xdotool key Return space shift+Tab
    expect_focus "${backward[i + 1]}" "Enter and Space on ${backward[i]}, then Shift+Tab"
done
expect_text 0
close_with Escape

start_panel
xdotool windowfocus --sync "$PANEL_WINDOW"
xdotool key Tab Tab shift+Tab
expect_focus 2 "Tab, Tab, Shift+Tab"
xdotool key 4
expect_text 8
close_with alt+q
echo "Tab went round the slots and the text box and Shift+Tab back, the focus always inside;"
echo "Space toggled every slot on and off again, Enter nothing; Esc and Alt+Q closed the panel"
