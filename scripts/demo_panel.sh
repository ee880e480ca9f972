#!/usr/bin/env bash
# Shows the slot panel. On the user's own display it runs until the user closes it with Esc.
# On the display that the project script started for itself (PROJECT_XVFB=1, nobody can see
# it) it types a few digits, takes a screenshot of the panel as the README's picture
# (docs/bitpanel.png; this is the one step that updates it), and closes the panel with Esc.
# BUILD, ROOT, WINEPREFIX and DISPLAY come from the project script.
set -euo pipefail
: "${BUILD:?}" "${ROOT:?}" "${WINEPREFIX:?}" "${DISPLAY:?}"
panel="$BUILD/bitpanel/bitpanel.exe"
say() { printf '==> %s\n' "$*"; }

if [ -z "${PROJECT_XVFB:-}" ]; then
    say "the panel is in the top-left corner of your screen: digits 1-9 and 0 (or clicks)"
    say "toggle the slots, the text box shows the mask; Esc or Alt+Q closes it"
    wine "$panel"
    exit 0
fi

wine "$panel" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
xdotool windowfocus --sync "$window"
xdotool key 1 3 5 0 # slots "1", "3", "5" and "0": 1 + 4 + 16 + 512 = 533
sleep 0.5

shot="$ROOT/docs/bitpanel.png"
eval "$(xdotool getwindowgeometry --shell "$window")"
# Without metadata and date chunks: the same panel gives the same file.
import -window root -crop "${WIDTH}x${HEIGHT}+0+0" +repage -strip \
    -define png:exclude-chunks=date,time "$shot"
say "the panel ran on a virtual display; after typing 1 3 5 0 it looked like this: $shot"

xdotool key Escape
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    say "the panel did not close on Esc; stopping the project's Wine processes"
    wineserver -k
    exit 1
fi
wait "$pid"
say "closed with Esc"
