#!/usr/bin/env bash
# What a slot looks like on the screen, from a screenshot of bitpanel.exe under Wine at one
# screen DPI: after typing 1 3 5 0, the slots that are on are pressed in (their top-left edge
# darker than their bottom-right) and the others raised (the other way round). Measured on the
# outer two pixels of each side of each slot, along its middle third, as the mean luma (0 to
# 255); the measurements are printed.
# Arguments: the DPI, bitpanel.exe, panel_reader.exe, a scratch directory for the prefix (used
# for a DPI other than 96), where the screenshot goes.
set -euo pipefail
dpi=$1 panel=$2 reader=$3 scratch=$4 shot=$5
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "$0")/../../scripts/lib/panel_helpers.sh"
wine_runtime_ready display
if [ "$dpi" != 96 ]; then
    use_scratch_prefix_at_dpi "$dpi" "$scratch"
    wine_runtime_ready display # the copy's own server and desktop
fi

start_panel
xdotool windowfocus --sync "$PANEL_WINDOW"
xdotool key 1 3 5 0 # on: the slots "1", "3", "5" and "0"
expect_text 533
eval "$(xdotool getwindowgeometry --shell "$PANEL_WINDOW")"
mkdir -p "$(dirname "$shot")"
import -window root -crop "${WIDTH}x${HEIGHT}+0+0" +repage -strip "$shot"

# The mean luma of the part WxH+X+Y of the screenshot.
luma() { # W H X Y
    convert "$shot" -crop "$1x$2+$3+$4" +repage \
        -format '%[fx:int(255*(0.299*mean.r+0.587*mean.g+0.114*mean.b)+0.5)]' info:
}

for caption in 1 2 3 4 5 6 7 8 9 0; do
    IFS=, read -r l t r b <<<"$(panel_field "button $caption rect")"
    w=$((r - l)) h=$((b - t))
    left=$(luma 2 $((h / 3)) "$l" $((t + h / 3)))
    right=$(luma 2 $((h / 3)) $((r - 2)) $((t + h / 3)))
    top=$(luma $((w / 3)) 2 $((l + w / 3)) "$t")
    bottom=$(luma $((w / 3)) 2 $((l + w / 3)) $((b - 2)))
    case $caption in
    1 | 3 | 5 | 0) state=on look="pressed in" ;;
    *) state=off look=raised ;;
    esac
    echo "$dpi DPI, slot $caption ($state, ${w}x${h}): left $left, top $top, right $right, bottom $bottom"
    if [ $state = on ]; then
        [ "$left" -lt "$right" ] && [ "$top" -lt "$bottom" ]
    else
        [ "$left" -gt "$right" ] && [ "$top" -gt "$bottom" ]
    fi || fail "at $dpi DPI the slot $caption, $state, is not drawn $look"
done
close_with Escape
echo "at $dpi DPI the slots that are on are pressed in, the others raised"
