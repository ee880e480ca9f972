# The programs of an unpacked release ZIP, used as a user would: stashrun.exe starts the
# stand-in archiver in a folder and exits 0, bitpanel.exe shows its topmost panel and closes
# on Esc. Sourced by the package tests, with the stashrun and panel helpers that it uses;
# expects WINEPREFIX and DISPLAY (wine_runtime_ready makes sure of them).
export WINEDEBUG=-all
# The unpacked programs find what they need in their own folder, or not at all.
unset WINEPATH
# shellcheck source=../../scripts/lib/backup_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/backup_helpers.sh"
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/panel_helpers.sh" # also fail()
wine_runtime_ready display

# run_unpacked_programs UNPACKED STANDIN_EXE PANEL_READER_EXE SCRATCH_DIR
run_unpacked_programs() {
    local unpacked=$1 standin=$2 scratch=$4 panel reader
    # The test's own helpers are programs of this build too: they run from one folder with
    # the package's runtime DLLs, if it has any.
    local tools="$scratch/tools"
    mkdir -p "$tools"
    cp "$standin" "$tools/WinRAR.exe"
    cp "$3" "$tools/panel_reader.exe"
    find "$unpacked" -maxdepth 1 -name '*.dll' -exec cp {} "$tools/" \;
    reader="$tools/panel_reader.exe"

    # --- stashrun.exe from the package, against the stand-in archiver -----------------------
    local saved="$scratch/saved-archiver-key.reg"
    keep_key "$ARCHIVER_KEY" "$saved"
    local record="$tools/archiver-record.txt"
    register_archiver "$(winepath -w "$tools/WinRAR.exe" 2>/dev/null)"
    local work="$scratch/folder to back up"
    mkdir -p "$work"
    printf 'one\r\n' >"$work/a.txt"
    printf 'backup_*.rar\r\n' >"$work/exl.log" # the archiver does not run without its list
    run_stashrun "$unpacked/stashrun.exe" "$work"
    [ -z "$BOX_SEEN" ] || fail "stashrun showed a message box"
    [ "$RUN_STATUS" = 0 ] || fail "stashrun exited with status $RUN_STATUS"
    watch_wait || fail "what stashrun started did not end"
    grep -qx finished "$record" || fail "the archiver did not run to its end"
    [ "$(record_field "$record" currentdir)" = "$(winepath -w "$work" 2>/dev/null)" ] ||
        fail "the archiver ran in $(record_field "$record" currentdir)"
    echo "ok   stashrun.exe from the package started the archiver in the folder, status 0"
    put_back_key "$ARCHIVER_KEY" "$saved"

    # --- bitpanel.exe from the package: shown, then closed ----------------------------------
    panel="$unpacked/bitpanel.exe"
    start_panel
    [ "$(panel_field topmost)" = 1 ] || fail "the panel is not topmost"
    close_with Escape
    echo "ok   bitpanel.exe from the package shown and closed with Esc"
}
