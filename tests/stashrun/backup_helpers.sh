# Shell helpers for running stashrun.exe under Wine, shared by the end-to-end test and the
# demo. Sourced, not run; expects WINEPREFIX (a 32-bit prefix with a running server) and
# DISPLAY in the environment.

ARCHIVER_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\WinRAR.exe'

# The default value of the archiver key as stored (REG_SZ); fails when the key or value is
# missing or of another type. Read from an export, which is UTF-16: `reg query` writes its
# output in the console's code page, which loses every character outside it. The export
# goes to a file in the prefix's own temporary folder.
registered_archiver() {
    local file="$WINEPREFIX/drive_c/windows/temp/stashrun-archiver-key.reg" value status=1
    if wine reg export "$ARCHIVER_KEY" "$(winepath -w "$file" 2>/dev/null)" /y >/dev/null 2>&1; then
        # @="..." with \\ and \" escaped
        value=$(iconv -f UTF-16 -t UTF-8 <"$file" | tr -d '\r' |
            sed -n 's/^@="\(.*\)"$/\1/p' | sed 's/\\\(.\)/\1/g')
        [ -n "$value" ] && printf '%s\n' "$value" && status=0
    fi
    rm -f "$file"
    return "$status"
}

register_archiver() { # VALUE
    wine reg add "$ARCHIVER_KEY" /ve /d "$1" /f >/dev/null 2>&1
    [ "$(registered_archiver)" = "$1" ] || { echo "could not register: $1" >&2; return 1; }
}

unregister_archiver() {
    wine reg delete "$ARCHIVER_KEY" /f >/dev/null 2>&1 || true
}

# Keeps a copy of registry key KEY in FILE (no file when the key does not exist), and puts
# it back: the key is deleted, then the copy imported.
save_key() { # KEY FILE
    rm -f "$2"
    if wine reg query "$1" >/dev/null 2>&1; then
        wine reg export "$1" "$2" /y >/dev/null 2>&1
    fi
}
restore_key() { # KEY FILE
    wine reg delete "$1" /f >/dev/null 2>&1 || true
    if [ -f "$2" ]; then
        wine reg import "$2" >/dev/null 2>&1
    fi
}

# Runs stashrun.exe in directory DIR. When a message box captioned "stashrun" comes up, its
# window id goes to BOX_SEEN and it is dismissed with Return (focus first, then a plain key:
# a key sent with --window stays pressed and would dismiss the next box too). The exit
# status goes to RUN_STATUS. A run that has not ended after 20 s is stopped.
BOX_SEEN=""
RUN_STATUS=""
run_stashrun() { # STASHRUN_EXE DIR
    local exe=$1 dir=$2 pid id tries=200
    BOX_SEEN=""
    (cd "$dir" && exec wine "$exe") &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
        if [ -z "$BOX_SEEN" ]; then
            id=$(xdotool search --name '^stashrun$' 2>/dev/null | head -n1 || true)
            if [ -n "$id" ]; then
                BOX_SEEN=$id
                sleep 0.3 # let the box settle before it gets the key
                xdotool windowfocus --sync "$id" 2>/dev/null || true
                xdotool key Return
            fi
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "stashrun.exe did not end; stopping it" >&2
        kill -KILL "$pid" 2>/dev/null || true
    fi
    RUN_STATUS=0
    wait "$pid" || RUN_STATUS=$?
}

# Waits up to SECONDS for a line LINE in FILE.
wait_for_line() { # FILE LINE SECONDS
    local tries=$(($3 * 10))
    while [ "$tries" -gt 0 ]; do
        grep -qx -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# The value of NAME=... in a stand-in record.
record_field() { # FILE NAME
    sed -n "s/^$2=//p" "$1" | head -n1
}
