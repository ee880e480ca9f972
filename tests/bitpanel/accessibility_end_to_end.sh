#!/usr/bin/env bash
# bitpanel.exe as a screen reader meets it: a probe in another process reads each slot's, the
# text box's and the hidden quit button's accessible object (accessibility_probe.exe), at the
# start and after a digit key, a click and the slot's default action; a WinEvent hook in a
# second probe sees a state change for each toggle; the accessibility layer is loaded only once
# asked for, from the system folder; and a probe that holds the objects while the panel closes
# gets a failure from every later call, while both processes end cleanly.
# Arguments: bitpanel.exe, panel_reader.exe, accessibility_probe.exe.
set -euo pipefail
panel=$1 reader=$2 probe=$3
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "$0")/../../scripts/lib/panel_helpers.sh"
wine_runtime_ready display

# The slot table: each slot's caption (the digit that toggles it too) and the value of its bit.
captions=(1 2 3 4 5 6 7 8 9 0)
values=(1 2 4 8 16 32 64 128 256 512)

# What a screen reader must read: the slots whose captions are in ON are on, the slot
# FOCUSED has the focus, and the text box shows TEXT.
expected() { # ON FOCUSED TEXT
    local i caption state
    for i in "${!captions[@]}"; do
        caption=${captions[i]}
        state=focusable
        [[ " $1 " != *" $caption "* ]] || state="checked $state"
        [ "$caption" != "$2" ] || state="focused $state"
        printf 'slot %s: name=%s; description=bit %s, value %s; role=check button; state=%s; ' \
            "$caption" "$caption" "$i" "${values[i]}" "$state"
        printf 'action=Toggle; shortcut=%s; window=own; location=window; parent=panel client\n' \
            "$caption"
    done
    printf 'mask box: name=Mask; value=%s; role=text; state=focusable\n' "$3"
    # Outside the window: a reader passes it over, and has no action that would close the panel.
    printf 'quit button: name=Quit The Crap; role=push button; state=invisible offscreen; '
    printf 'action=; shortcut=Alt+Q\n'
}
expect_read() { # ON FOCUSED TEXT
    local seen
    seen=$(wine "$probe" read | tr -d '\r') || fail "the probe could not read the panel"
    [ "$seen" = "$(expected "$@")" ] ||
        fail "a screen reader reads, with slots '$1' on and the focus on $2:
$(diff <(expected "$@") <(printf '%s\n' "$seen") || true)"
}

loaded() { wine "$probe" loaded | tr -d '\r'; }

start_panel
[ -z "$(loaded)" ] || fail "the panel set up the accessibility layer at its start: $(loaded)"
expect_read "" 1 ""
# Loaded now, each from the system folder. (Wine's X11 driver gives every program that shows a
# window ole32.dll and a COM apartment window at its start, so those tell nothing here.)
layer=$(loaded)
for library in oleacc.dll oleaut32.dll; do
    grep -qix "$library c:\\\\windows\\\\system32\\\\$library" <<<"$layer" ||
        fail "after the first request $library is not loaded from the system folder: $layer"
done

# A second probe watches for state changes from here on.
events=$(mktemp)
at_exit "rm -f '$events'"
wine "$probe" events >"$events" &
watcher=$!
wait_until 20 grep -q watching "$events" || fail "the WinEvent hook was not set"
changes_of() { grep -c "^statechange $1"$'\r'"\?$" "$events" || true; }
expect_change() { # CAPTION
    wait_until 20 at_least 1 changes_of "$1" || fail "no state change was seen for the slot $1"
}

xdotool windowfocus --sync "$PANEL_WINDOW"
xdotool key 3
expect_text 4
expect_read "3" 1 4
expect_change 3

read -r x y < <(panel_field "button 5" | tr ',' ' ')
xdotool mousemove "$x" "$y" click 1
expect_text 20
expect_read "3 5" 5 20
expect_change 5

wine "$probe" action 8 >/dev/null || fail "the default action of the slot 8 failed"
expect_text 148
expect_read "3 5 8" 5 148
expect_change 8

# The probe holds the objects, closes the panel and calls them again.
after=$(wine "$probe" after-close | tr -d '\r') ||
    fail "a call on an object after the panel had closed did not fail cleanly:
$after"
expect_exit 20 "the probe's WM_CLOSE"
wait "$watcher" || fail "the watching probe ended with status $?"
# Only the slots that toggled announced a change.
for caption in "${captions[@]}"; do
    count=$(changes_of "$caption")
    case $caption in
    3 | 5 | 8) [ "$count" -ge 1 ] ;;
    *) [ "$count" = 0 ] ;;
    esac || fail "the slot $caption announced $count state changes"
done
echo "each slot read as a check button before and after a key, a click and its default action;"
echo "each toggle announced; calls after the panel's end failed: ${after//$'\n'/; }"
