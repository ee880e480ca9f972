#!/usr/bin/env bash
# Shows the slot panel. On the user's own display it runs until the user closes it with Esc.
# On the display that the project script started for itself (PROJECT_XVFB=1, nobody can see
# it) it types a few digits, takes a screenshot of the panel as the README's picture
# (docs/bitpanel.png; this is the one step that updates it), and closes the panel with Esc.
# BUILD, PROGRAMS, ROOT, WINEPREFIX and DISPLAY come from the project script.
set -euo pipefail
: "${PROGRAMS:?}" "${ROOT:?}" "${WINEPREFIX:?}" "${DISPLAY:?}"
# shellcheck source=/dev/null
. "$PROGRAMS" # BITPANEL, PANEL_READER (built with the tests) and the others
# shellcheck source=lib/panel_helpers.sh
source "$ROOT/scripts/lib/panel_helpers.sh"
panel=$BITPANEL reader=${PANEL_READER:-}

if [ -z "${PROJECT_XVFB:-}" ]; then
    say "the panel is in the top-left corner of your screen: digits 1-9 and 0 (or clicks)"
    say "toggle the slots, the text box shows the mask; Esc or Alt+Q closes it"
    wine "$panel"
    exit 0
fi
[ -n "$reader" ] || fail "not built: the panel reader (it is built with the tests)"

start_panel
xdotool windowfocus --sync "$PANEL_WINDOW"
xdotool key 1 3 5 0 # slots "1", "3", "5" and "0": 1 + 4 + 16 + 512 = 533
expect_text 533

shot="$ROOT/docs/bitpanel.png"
eval "$(xdotool getwindowgeometry --shell "$PANEL_WINDOW")"
# Without metadata and date chunks: the same panel gives the same file.
import -window root -crop "${WIDTH}x${HEIGHT}+0+0" +repage -strip \
    -define png:exclude-chunks=date,time "$shot"
say "the panel ran on a virtual display; after typing 1 3 5 0 it looked like this: $shot"

close_with Escape
say "closed with Esc"
