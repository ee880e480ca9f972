#!/usr/bin/env bash
# bitpanel.exe on a 144-DPI screen: a copy of the test prefix set to 144 DPI, with a server of
# its own (hard links but for the registry files, which are copied). The panel must stand where
# the layout arithmetic puts it at 10 twips a pixel, 1.5 times its size at 96 DPI: slots of
# 38 pixels at 5 + 43 i, a window 435 pixels wide; and Alt+Q closes it.
# Arguments: bitpanel.exe, panel_reader.exe, a scratch directory for the prefix.
set -euo pipefail
panel=$1 reader=$2 scratch=$3
: "${WINEPREFIX:?needs the Wine prefix}" "${DISPLAY:?needs a display}"
export WINEDEBUG=-all
source "$(dirname "$0")/panel_session.sh"

rm -rf "$scratch"
cp -al "$WINEPREFIX" "$scratch"
rm -f "$scratch"/*.reg
cp "$WINEPREFIX"/*.reg "$scratch"/
export WINEPREFIX="$scratch"
stop_server() { wineserver -k 2>/dev/null || true; rm -rf "$scratch"; }
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1

start_panel
trap 'kill -0 $pid 2>/dev/null && wine "$reader" close; stop_server' EXIT
case "$(field rect)" in 0,0,435,*) ;; *) fail "the panel is $(field rect), not 435 pixels wide at 0,0" ;; esac
for i in 1 2 3 4 5 6 7 8 9 0; do
    index=$(((i + 9) % 10))
    want="$((24 + 43 * index)),24"
    [ "$(field "button $i")" = "$want" ] || fail "button $i centred at $(field "button $i"), not $want"
done

xdotool windowfocus --sync "$window"
xdotool key 9
expect_text 256
close_with alt+q
echo "at 144 DPI the panel stands as its layout says, and Alt+Q closed it"
