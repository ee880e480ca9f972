#!/usr/bin/env bash
# The main job of stashrun, under Wine: one backup run in a sample folder, against the
# project's stand-in archiver, and what the archiver was handed. Run by `project.sh demo`
# with BUILD, ROOT, WINEPREFIX and DISPLAY set and a wineserver running.
set -euo pipefail
: "${BUILD:?}" "${ROOT:?}" "${WINEPREFIX:?}" "${DISPLAY:?}"
export WINEDEBUG="${WINEDEBUG:--all}"
# shellcheck source=../tests/stashrun/backup_helpers.sh
source "$ROOT/tests/stashrun/backup_helpers.sh"

say() { printf '==> %s\n' "$*"; }

STASHRUN="$BUILD/stashrun/stashrun.exe"
STANDIN="$BUILD/tests/stashrun/stashrun_standin.exe"
DEMO="$BUILD/demo backup"
STANDIN_COPY="$DEMO/Stand-in Archiver/WinRAR.exe"
SAMPLE="$DEMO/Sample Folder"

[ -f "$STASHRUN" ] || { echo "not built: $STASHRUN" >&2; exit 1; }
[ -f "$STANDIN" ] || { echo "not built: $STANDIN (it is built with the tests)" >&2; exit 1; }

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

say "running stashrun.exe in the sample folder"
if [ -n "${PROJECT_XVFB:-}" ]; then
    run_stashrun "$STASHRUN" "$SAMPLE" # on the project's own display a box is dismissed
    [ -n "$BOX_SEEN" ] && say "stashrun showed its error box (dismissed)"
else
    RUN_STATUS=0
    (cd "$SAMPLE" && wine "$STASHRUN") || RUN_STATUS=$?
fi
case "$RUN_STATUS" in
    0) meaning="the archiver was started" ;;
    1) meaning="no archiver registered" ;;
    2) meaning="the registered path is not a full path, or could not be started" ;;
    3) meaning="system information unavailable" ;;
    5) meaning="a name would not reach the archiver exactly" ;;
    *) meaning="unexpected failure" ;;
esac
say "stashrun.exe ended with exit status $RUN_STATUS: $meaning"
[ "$RUN_STATUS" -eq 0 ] || exit 1

received=""
for _ in $(seq 200); do # up to 20 s for the stand-in to finish
    received=$(tail -n +"$((before + 1))" "$RECORD" 2>/dev/null || true)
    grep -qx finished <<<"$received" && break
    sleep 0.1
done
if ! grep -qx finished <<<"$received"; then
    say "no record from the archiver (not the stand-in?): nothing more to show"
    exit 0
fi
field() { printf '%s\n' "$received" | sed -n "s/^$1=//p" | head -n1; }
line=$(field commandline)
say "the archiver received (stashrun had already ended; the stand-in lingered, then finished):"
printf '    command line:      %s\n' "$line"
printf '    working directory: %s\n' "$(field currentdir)"
printf '    window state:      %s (SW_SHOWMINNOACTIVE is 7), start-up flags %s (STARTF_USESHOWWINDOW is 1)\n' \
    "$(field wShowWindow)" "$(field dwFlags)"
printf '    archive name:      %s\n' "$(printf '%s' "$line" | grep -o '"backup_[^"]*"')"
