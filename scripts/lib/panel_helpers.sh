# shellcheck shell=bash
# The panel's shell helpers, shared by its end-to-end tests, the package tests and the demo:
# one bitpanel.exe under Wine on $DISPLAY, driven through X with xdotool and read from outside
# with panel_reader.exe, and a scratch prefix with a screen of another DPI. Sourced, not run:
# the caller's shell options hold here too. The caller sets `panel` and `reader` to the two
# programs (a function may make them local); the helpers leave their results in PANEL_PID,
# PANEL_WINDOW, PANEL_STATE and SCRATCH_PREFIX.
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# shellcheck source=wine_runtime.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_runtime.sh" # wine_runtime_ready

# The window of the panel, once it is shown: waits up to 20 s for it.
panel_window() {
    timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1
}

# Makes DIR a copy of the test prefix whose screen has DPI dots per inch (hard links but for
# the registry files, which are copied) and switches WINEPREFIX to it; the copy gets a server
# of its own. stop_scratch_prefix ends that server and removes the copy, at the latest when
# the script ends.
SCRATCH_PREFIX=""
use_scratch_prefix_at_dpi() { # DPI DIR
    SCRATCH_PREFIX=$2
    rm -rf "$SCRATCH_PREFIX"
    cp -al "$WINEPREFIX" "$SCRATCH_PREFIX"
    rm -f "$SCRATCH_PREFIX"/*.reg
    cp "$WINEPREFIX"/*.reg "$SCRATCH_PREFIX"/
    export WINEPREFIX="$SCRATCH_PREFIX"
    at_exit stop_scratch_prefix
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
stop_scratch_prefix() {
    at_exit_done stop_scratch_prefix
    wineserver -k 2>/dev/null || true
    rm -rf "$SCRATCH_PREFIX"
}

# What panel_reader.exe reports of the panel (NAME=value lines), and one value of it.
PANEL_STATE=""
read_panel() { PANEL_STATE=$(wine "$reader" | tr -d '\r'); }
panel_field() { record_field - "$1" <<<"$PANEL_STATE"; } # NAME

# Starts the panel, in the folder DIR if one is given (else in the script's own), and waits
# for its window. Whatever happens later, the panel does not outlive the script: until it has
# ended, the script's exit closes it.
PANEL_PID=""
PANEL_WINDOW=""
STARTED_PANEL_READER=""
start_panel() { # [DIR]
    (cd "${1:-.}" && exec wine "$panel") &
    PANEL_PID=$!
    STARTED_PANEL_READER=$reader
    at_exit close_panel
    PANEL_WINDOW=$(panel_window)
    [ -n "$PANEL_WINDOW" ] || fail "no window titled Form1"
    read_panel || fail "panel_reader finds no panel"
}
close_panel() {
    process_ended "$PANEL_PID" || wine "$STARTED_PANEL_READER" close
    wait "$PANEL_PID" 2>/dev/null || true
}

# Polls the panel until the text box shows TEXT (keys take a moment through X and Wine), for
# up to 20 s.
panel_shows() { # TEXT
    read_panel || true
    [ "$(panel_field text)" = "$1" ]
}
expect_text() { # TEXT
    wait_until 20 panel_shows "$1" || fail "the text box shows '$(panel_field text)', expected '$1'"
}

# The panel's process ends by itself within SECONDS, with status 0; WHAT says what ended it.
expect_exit() { # SECONDS WHAT
    wait_until "$1" process_ended "$PANEL_PID" || fail "$2 did not end the panel"
    wait "$PANEL_PID" || fail "after $2 the panel exited with status $?"
    at_exit_done close_panel
}

# A key (Escape, alt+q), and the process ends by itself with status 0.
close_with() { # KEY
    xdotool key "$1"
    expect_exit 20 "$1"
}
