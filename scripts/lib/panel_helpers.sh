# The panel's test helpers, shared by the end-to-end scripts: one bitpanel.exe under Wine on
# $DISPLAY, driven through X with xdotool and read from outside with panel_reader.exe (source
# it, with `panel` and `reader` set to the two programs), and a scratch prefix with a screen
# of another DPI.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Makes $2 a copy of the test prefix whose screen has $1 dots per inch (hard links but for the
# registry files, which are copied) and switches WINEPREFIX to it; the copy gets a server of
# its own. stop_scratch_prefix ends that server and removes the copy.
use_scratch_prefix_at_dpi() {
    scratch=$2
    rm -rf "$scratch"
    cp -al "$WINEPREFIX" "$scratch"
    rm -f "$scratch"/*.reg
    cp "$WINEPREFIX"/*.reg "$scratch"/
    export WINEPREFIX="$scratch"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
stop_scratch_prefix() { wineserver -k 2>/dev/null || true; rm -rf "$scratch"; }

state=""
read_panel() { state=$(wine "$reader" | tr -d '\r'); }
field() { sed -n "s/^$1=//p" <<<"$state"; }

# Starts the panel and waits for its window; pid and window are set afterwards. Whatever
# happens later, the panel does not outlive the script.
start_panel() {
    wine "$panel" &
    pid=$!
    trap 'kill -0 $pid 2>/dev/null && wine "$reader" close; wait $pid 2>/dev/null || true' EXIT
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
    [ -n "$window" ] || fail "no window titled Form1"
    read_panel || fail "panel_reader finds no panel"
}

# Polls the panel until the text box shows $1 (keys take a moment through X and Wine).
expect_text() {
    for _ in $(seq 50); do
        read_panel || true
        [ "$(field text)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the text box shows '$(field text)', expected '$1'"
}

# The panel's process ends by itself within $1 tenths of a second, with status 0; $2 says
# what ended it.
expect_exit() {
    for _ in $(seq "$1"); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $pid 2>/dev/null && fail "$2 did not end the panel"
    wait $pid || fail "after $2 the panel exited with status $?"
}

# A key (Escape, alt+q), and the process ends by itself with status 0.
close_with() {
    xdotool key "$1"
    expect_exit 100 "$1"
}
