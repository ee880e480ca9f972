#!/usr/bin/env bash
# The main job of stashrun, under Wine: one backup run in a sample folder, against the
# project's stand-in archiver, and what the archiver was handed; then, where the archiver's
# real engine has been fetched (scripts/fetch_rar.sh, into the build folder), one run against it and
# what the archive it made holds. Run by `project.sh demo` with BUILD, ROOT, WINEPREFIX and
# DISPLAY set and a wineserver running; PROGRAMS names the file of the programs' paths that
# CMake writes into the build.
set -euo pipefail
: "${BUILD:?}" "${PROGRAMS:?}" "${ROOT:?}" "${WINEPREFIX:?}" "${DISPLAY:?}"
export WINEDEBUG="${WINEDEBUG:--all}"
# shellcheck source=lib/backup_helpers.sh
source "$ROOT/scripts/lib/backup_helpers.sh"

# shellcheck source=/dev/null
. "$PROGRAMS" # STASHRUN, STANDIN (built with the tests) and the others
DEMO="$BUILD/demo backup"
STANDIN_COPY="$DEMO/Stand-in Archiver/WinRAR.exe"
SAMPLE="$DEMO/Sample Folder"

[ -f "$STASHRUN" ] || { echo "not built: $STASHRUN" >&2; exit 1; }
[ -n "${STANDIN:-}" ] && [ -f "$STANDIN" ] ||
    { echo "not built: the stand-in archiver (it is built with the tests)" >&2; exit 1; }

# --- the archiver: whatever the prefix has registered, else the stand-in ------------------
mkdir -p "$DEMO/Stand-in Archiver"
STANDIN_COPY_WIN=$(winepath -w "$STANDIN_COPY" 2>/dev/null)
if registered=$(registered_archiver); then
    say "archiver registered in the prefix: $registered"
else
    registered=$STANDIN_COPY_WIN
    register_archiver "$registered"
    say "registered the stand-in archiver: $registered"
fi
if [ "$registered" = "$STANDIN_COPY_WIN" ]; then
    cp "$STANDIN" "$STANDIN_COPY" # the stand-in of this build
fi

# --- a sample folder to back up -------------------------------------------------------------
rm -rf "$SAMPLE"
mkdir -p "$SAMPLE/Letters" "$SAMPLE/Letters/Old"
printf 'Quarterly figures\r\n' >"$SAMPLE/report 2002.txt"
printf 'item;amount\r\nrent;1200\r\n' >"$SAMPLE/budget.csv"
printf 'Dear Sir,\r\n' >"$SAMPLE/Letters/to the bank.txt"
printf 'Dear Madam,\r\n' >"$SAMPLE/Letters/Old/to the office.txt"
printf 'scratch\r\n' >"$SAMPLE/draft.tmp"
printf '*.tmp\r\nerr.log\r\nbackup_*.rar\r\n' >"$SAMPLE/exl.log"
say "sample folder $(winepath -w "$SAMPLE" 2>/dev/null):"
(cd "$SAMPLE" && find . -type f | sed 's#^\./#    #' | sort)
say "exl.log (what the archiver leaves out):"
sed 's/\r$//; s/^/    /' "$SAMPLE/exl.log"

# --- the run ----------------------------------------------------------------------------------
# The stand-in appends to a record next to itself; only what this run adds is shown.
archiver_path=$registered
if [[ $archiver_path == \"*\" ]]; then
    archiver_path=${archiver_path:1:-1} # stored with quotes around it
fi
RECORD="$(winepath -u "${archiver_path%\\*}" 2>/dev/null)/archiver-record.txt"
before=0
[ -f "$RECORD" ] && before=$(wc -l <"$RECORD")

# One run of stashrun.exe in FOLDER; its status goes to RUN_STATUS and is told.
demo_run() { # FOLDER
    if [ -n "${PROJECT_XVFB:-}" ]; then
        run_stashrun "$STASHRUN" "$1" # on the project's own display a box is dismissed
        [ -n "$BOX_SEEN" ] && say "stashrun showed its error box (dismissed)"
    else
        RUN_STATUS=0
        (cd "$1" && wine "$STASHRUN") || RUN_STATUS=$?
    fi
    local meaning
    meaning=$(exit_status_meanings "$ROOT" | awk -F'\t' -v n="$RUN_STATUS" '$1 == n { print $2 }')
    say "stashrun.exe ended with exit status $RUN_STATUS: ${meaning:-not a status of stashrun}"
}

# The stand-in works while the file archiver-hold lies next to it: held through the run, it
# shows that stashrun ends while its archiver still works, and is let go afterwards.
HOLD="$(dirname "$RECORD")/archiver-hold"
let_go=$(printf 'rm -f %q' "$HOLD")
at_exit "$let_go"
[ "$registered" != "$STANDIN_COPY_WIN" ] || : >"$HOLD"
say "running stashrun.exe in the sample folder"
demo_run "$SAMPLE"
at_exit_now "$let_go"
[ "$RUN_STATUS" -eq 0 ] || exit 1

# What the stand-in recorded of this run, once it has finished (up to 20 s).
received=""
stand_in_finished() {
    received=$(tail -n +"$((before + 1))" "$RECORD" 2>/dev/null || true)
    grep -qx finished <<<"$received"
}
if wait_until 20 stand_in_finished; then
    received_field() { record_field - "$1" <<<"$received"; } # NAME
    line=$(received_field commandline)
    say "the archiver received (stashrun had already ended; the stand-in, held till then, finished):"
    printf '    command line:      %s\n' "$line"
    printf '    working directory: %s\n' "$(received_field currentdir)"
    printf '    window state:      %s (SW_SHOWMINNOACTIVE is 7), start-up flags %s (STARTF_USESHOWWINDOW 1 | STARTF_FORCEOFFFEEDBACK 128)\n' \
        "$(received_field wShowWindow)" "$(received_field dwFlags)"
    printf '    archive name:      %s\n' "$(printf '%s' "$line" | grep -o '"backup_[^"]*"')"
else
    say "no record from the archiver (not the stand-in?): nothing to show of it"
fi

# --- the same folder against the archiver's real engine -------------------------------------
RAR_ROOT=$(bash "$ROOT/scripts/fetch_rar.sh" --where)
RAR="$RAR_ROOT/usr/bin/rar"
if [ ! -x "$RAR" ]; then
    say "the archiver's engine (Debian's rar) is not at hand: $(cat "$RAR_ROOT.unavailable" 2>/dev/null || echo "run scripts/fetch_rar.sh")"
    exit 0
fi
ENGINE="$DEMO/Archiver Engine"
REAL_SAMPLE="$DEMO/Sample Folder, real engine"
rm -rf "$ENGINE" "$REAL_SAMPLE"
mkdir -p "$ENGINE"
cp -r "$SAMPLE" "$REAL_SAMPLE"
make_engine_archiver "$ENGINE" "$RAR"
SAVED="$DEMO/archiver-key-before.reg"
keep_key "$ARCHIVER_KEY" "$SAVED"
register_archiver "$(winepath -w "$ENGINE/rar-archiver.sh" 2>/dev/null)"
say "registered the archiver's real engine for one run: $("$RAR" 2>/dev/null | sed -n 's/^\(RAR [0-9.]*\).*/\1/p' | head -n1), an evaluation copy"
say "running stashrun.exe in a copy of the sample folder"
demo_run "$REAL_SAMPLE"
put_back_key "$ARCHIVER_KEY" "$SAVED"
[ "$RUN_STATUS" -eq 0 ] || exit 1
if ! wait_for_engine_runs "$ENGINE" 1 60; then
    say "the engine did not finish within 60 s"
    exit 1
fi
archive=$(find "$REAL_SAMPLE" -maxdepth 1 -name 'backup_*.rar' | head -n1)
say "the engine ended with $(grep '^exit=' "$ENGINE/engine-runs.log" | tail -n1) and made $(basename "${archive:-no archive}"):"
if [ -n "$archive" ]; then
    "$RAR" lb "$archive" 2>/dev/null | sed 's/^/    /'
    "$RAR" lt "$archive" 2>/dev/null | sed -n 's/^ *\(Details: .*\)/    \1/p'
fi
