#!/usr/bin/env bash
# stashrun.exe under Wine against the archiver's real engine: Debian's rar, behind a shell
# script registered as the archiver (make_engine_archiver). What counts is what the archive
# holds, listed with `rar lb` and `rar lt`; and the events that report how the engine ended,
# for which the engine stands behind BRIDGE_EXE (engine_bridge.cpp), a Windows program: Wine
# gives no Windows process for a Unix program, so a run that starts the script itself hands no
# watcher anything, and its start event says that the end will not be reported. Run by CTest as
#   rar_e2e.sh STASHRUN_EXE RAR_ROOT FETCH_SCRIPT SCRATCH_DIR BRIDGE_EXE
# with WINEPREFIX (32-bit, server running) and DISPLAY set by the project script. The
# engine comes from RAR_ROOT/usr/bin/rar, fetched by FETCH_SCRIPT when it is not there yet;
# where it cannot be fetched, the test says why and ends with 77, which CTest counts as
# skipped. The archiver key is saved first and put back at the end, whatever happens.
#
# One backup of a folder at a time cannot be shown here: the run's claim on the folder lives
# as long as the archiver holds its handle, and the engine, a Unix program that Wine starts,
# holds no Windows handle, so the claim ends with stashrun. backup_claim_e2e.sh shows it with the
# stand-in, a Windows program.
# Not -e: every check runs and reports, and checks_done gives the verdict.
set -uo pipefail

STASHRUN=$(realpath "$1")
RAR_ROOT=$2
FETCH=$3
SCRATCH=$4
BRIDGE=$(realpath "$5")
export WINEDEBUG="${WINEDEBUG:--all}"
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../../scripts/lib/backup_helpers.sh
source "$here/../../scripts/lib/backup_helpers.sh"
wine_runtime_ready display
# shellcheck source=../../scripts/lib/checks.sh
source "$here/../../scripts/lib/checks.sh"

RAR="$RAR_ROOT/usr/bin/rar"
if [ ! -x "$RAR" ] && ! bash "$FETCH" "$RAR_ROOT"; then
    echo "skipped: the archiver's engine (Debian's rar) could not be fetched:" \
        "$(cat "$RAR_ROOT.unavailable" 2>/dev/null || echo 'no reason given')"
    exit 77
fi
echo "engine: $("$RAR" 2>/dev/null | sed -n 's/^\(RAR [0-9.]*\).*/\1/p' | head -n1) ($RAR)"

rm -rf "$SCRATCH"
ENGINE="$SCRATCH/Engine With Blanks"
mkdir -p "$ENGINE"
make_engine_archiver "$ENGINE" "$RAR"
COMPUTER=$(computer_name)

keep_key "$ARCHIVER_KEY" "$SCRATCH/saved-archiver-key.reg"
check "engine registered as the archiver" \
    register_archiver "$(winepath -w "$ENGINE/rar-archiver.sh" 2>/dev/null)" || exit 1

# The archives that this test's runs made in FOLDER.
archives_in() { # FOLDER
    find "$1" -maxdepth 1 -name "backup_* @ [0-2][0-9]h by $COMPUTER.rar" -newer "$STAMP" | sort
}
# The names an archive holds, one a line, sorted.
listing() { "$RAR" lb "$1" 2>/dev/null | LC_ALL=C sort; }

# Runs stashrun.exe in FOLDER; it must end with 0, and the engine must then finish one run
# with 0. Wine's debug output of the run, with its events, goes to RUN_LOG.
RUN_LOG="$SCRATCH/run.log"
backup_run() { # FOLDER
    local before
    before=$(engine_runs "$ENGINE")
    WINEDEBUG=$EVENT_CHANNELS run_stashrun "$STASHRUN" "$1" 2>"$RUN_LOG"
    check "stashrun exit status 0" same "$RUN_STATUS" 0
    check "no message box" same "$BOX_SEEN" ""
    check "everything the run started has ended" watch_wait
    check "the engine ran to its end" same "$(engine_runs "$ENGINE")" $((before + 1))
    check "the engine's exit status 0" \
        same "$(grep '^exit=' "$ENGINE/engine-runs.log" | tail -n1)" "exit=0" ||
        tail -n 20 "$ENGINE/engine-output.log"
}

# --- a folder as people keep one -----------------------------------------------------------
WORK="$SCRATCH/Folder To Back Up"
mkdir -p "$WORK/Sub Folder/Deeper" "$WORK/Empty Folder"
printf 'Quarterly figures\r\n' >"$WORK/Report 2002.TXT"
printf 'rent;1200\r\n' >"$WORK/Budget.csv"
printf 'no extension\r\n' >"$WORK/README"
printf 'Dear Sir,\r\n' >"$WORK/Sub Folder/To The Bank.txt"
printf 'deep\r\n' >"$WORK/Sub Folder/Deeper/Notes.Txt"
printf 'scratch\r\n' >"$WORK/draft.tmp"
printf 'scratch\r\n' >"$WORK/Sub Folder/other.tmp"
printf 'an old error\r\n' >"$WORK/err.log"
printf 'an earlier backup\r\n' >"$WORK/backup_2001_01_01 @ 01h by OLD.rar"
printf '*.tmp\r\nerr.log\r\nbackup_*.rar\r\n' >"$WORK/exl.log"
STAMP="$SCRATCH/before-the-runs"
touch -d '1 minute ago' "$WORK/backup_2001_01_01 @ 01h by OLD.rar"
touch "$STAMP"

echo "first run: the whole folder into a new solid archive"
# The archive's name holds the date and the hour: the next run adds to it within that hour.
hour_of_first_run=$(date +%Y_%m_%d_%H)
backup_run "$WORK"
mapfile -t made < <(archives_in "$WORK")
check "one archive made, named after date, hour and computer" same "${#made[@]}" 1
ARCHIVE=${made[0]:-}
check "every file, names in lower case; the listed ones and the empty folder left out" \
    same "$(listing "$ARCHIVE" | tr '\n' '|')" \
    "budget.csv|exl.log|readme|report 2002.txt|sub folder/deeper/notes.txt|sub folder/to the bank.txt|"
check "solid RAR 5" grep -q 'Details: RAR 5, solid' <("$RAR" lt "$ARCHIVE" 2>/dev/null)
check "the start event alone: Wine gave no process of the engine to watch" \
    same "$(events_in "$RUN_LOG")" "4 0"
check "and the event says so" same "$(event_strings "$RUN_LOG" | sed -n 5p | cut -f2)" \
    "Its end will not be reported: Windows gave no handle to WinRAR's process."

echo "second run within the hour: adds to the same archive"
printf 'written later\r\n' >"$WORK/Later.txt"
backup_run "$WORK"
mapfile -t made < <(archives_in "$WORK")
if [ "$(date +%Y_%m_%d_%H)" = "$hour_of_first_run" ]; then
    check "still one archive" same "${#made[@]}" 1
    check "it holds the new file too" grep -qx 'later.txt' <(listing "$ARCHIVE")
    check "and the earlier ones" grep -qx 'report 2002.txt' <(listing "$ARCHIVE")
else
    echo "  (the hour turned over between the runs: a second archive is right)"
fi
check "the earlier archive is not packed into the new" \
    test -z "$(listing "$ARCHIVE" | grep '^backup_')"

echo "a folder the Western code page cannot name"
CYRILLIC="$SCRATCH/Архив данных"
mkdir -p "$CYRILLIC/Подпапка"
printf 'отчёт\r\n' >"$CYRILLIC/Отчёт за год.TXT"
printf 'письмо\r\n' >"$CYRILLIC/Подпапка/Письмо.txt"
printf 'backup_*.rar\r\n' >"$CYRILLIC/exl.log"
backup_run "$CYRILLIC"
mapfile -t made < <(archives_in "$CYRILLIC")
check "one archive in it" same "${#made[@]}" 1
check "its files, Cyrillic names in lower case" \
    same "$(listing "${made[0]:-none}" | tr '\n' '|')" "exl.log|отчёт за год.txt|подпапка/письмо.txt|"

# --- links planted in the folder by whoever may write there ---------------------------------
# A link to another account's mail folder and one to a passwords file, both outside the
# folder: the archive holds each as a link, and nothing of what they point at.
echo "links in the folder to a folder and a file outside: stored as links"
OUTSIDE="$SCRATCH/Outside The Folder"
mkdir -p "$OUTSIDE/Mail"
printf 'From the board: the merger is on Friday\r\n' >"$OUTSIDE/Mail/inbox.txt"
printf 'admin:hunter2\r\n' >"$OUTSIDE/passwords.txt"
PLANTED="$SCRATCH/Planted Links"
mkdir -p "$PLANTED"
printf 'backup_*.rar\r\n' >"$PLANTED/exl.log"
printf 'mine\r\n' >"$PLANTED/mine.txt"
ln -s "$OUTSIDE/Mail" "$PLANTED/Mail of the admin"
ln -s "$OUTSIDE/passwords.txt" "$PLANTED/notes.txt"
backup_run "$PLANTED"
mapfile -t made < <(archives_in "$PLANTED")
check "one archive in it" same "${#made[@]}" 1
check "the links and the folder's own files, nothing inside the linked folder" \
    same "$(listing "${made[0]:-none}" | tr '\n' '|')" "exl.log|mail of the admin|mine.txt|notes.txt|"
# `rar lt`: each entry's Name line, then its Type line.
entry_types() { "$RAR" lt "$1" 2>/dev/null | sed -n 's/^ *Name: //p; s/^ *Type: //p' | paste - - -d'='; }
check "the link to the folder stored as a link" \
    grep -qx 'mail of the admin=Unix symbolic link' <(entry_types "${made[0]:-none}")
check "the link to the file stored as a link" \
    grep -qx 'notes.txt=Unix symbolic link' <(entry_types "${made[0]:-none}")
# Every stored file's content, as the engine prints it from the archive.
check "no byte of the mail in the archive" \
    test -z "$("$RAR" p -inul "${made[0]:-none}" 2>/dev/null | grep -a 'merger')"
check "no byte of the passwords in the archive" \
    test -z "$("$RAR" p -inul "${made[0]:-none}" 2>/dev/null | grep -a 'hunter2')"

echo "a link at this hour's archive name that points outside: nothing started, nothing made there"
rm -f "${made[@]}"
for h in 0 1; do # this hour's name and the next one's, however the hour turns meanwhile
    ln -s "$OUTSIDE/made through the link $h.rar" \
        "$PLANTED/backup_$(date -d "+$h hour" +%Y_%m_%d) @ $(date -d "+$h hour" +%H)h by $COMPUTER.rar"
done
before=$(engine_runs "$ENGINE")
run_stashrun "$STASHRUN" "$PLANTED"
check "a message box captioned stashrun" test -n "$BOX_SEEN"
check "exit status 9" same "$RUN_STATUS" 9
check "everything the run started has ended" watch_wait
check "the engine never ran" same "$(engine_runs "$ENGINE")" "$before"
check "nothing made outside" test -z "$(find "$OUTSIDE" -name 'made through*')"

# --- the two refusals: nothing started, so no archive and no err.log ----------------------
refused_run() { # FOLDER STATUS
    local before
    before=$(engine_runs "$ENGINE")
    run_stashrun "$STASHRUN" "$1"
    check "a message box captioned stashrun" test -n "$BOX_SEEN"
    check "exit status $2" same "$RUN_STATUS" "$2"
    # A wrongly started engine would have counted its run once everything the run started
    # has ended.
    check "everything the run started has ended" watch_wait
    check "the engine never ran" same "$(engine_runs "$ENGINE")" "$before"
    check "no archive" test -z "$(archives_in "$1")"
    check "no err.log" test ! -e "$1/err.log"
}

echo "a folder without exl.log"
NO_LIST="$SCRATCH/No List"
mkdir -p "$NO_LIST"
printf 'one\r\n' >"$NO_LIST/a.txt"
refused_run "$NO_LIST" 6

echo "the system folder, where a task whose \"Start in\" is empty starts"
refused_run "$WINEPREFIX/drive_c/windows/system32" 7

# --- how the engine ended: its events, with the engine behind a Windows program ------------
cp "$BRIDGE" "$ENGINE/rar-bridge.exe"
check "the engine registered behind its Windows program" \
    register_archiver "$(winepath -w "$ENGINE/rar-bridge.exe" 2>/dev/null)" || exit 1
WATCHED="$SCRATCH/Watched Folder"
mkdir -p "$WATCHED/Sub Folder"
printf 'Minutes of the meeting\r\n' >"$WATCHED/Minutes.txt"
printf 'deep\r\n' >"$WATCHED/Sub Folder/Notes.txt"
printf 'backup_*.rar\r\n' >"$WATCHED/exl.log"
# The outcome's strings in RUN_LOG, after the start event's five, one a line.
outcome_strings() { event_strings "$RUN_LOG" | sed -n '6,$p' | cut -f2; }

echo "a backup that the engine makes: event 100, with the archive's size"
backup_run "$WATCHED"
mapfile -t made < <(archives_in "$WATCHED")
check "one archive made" same "${#made[@]}" 1
check "the start event, then the success event: Information 100" \
    same "$(events_in "$RUN_LOG" | tr '\n' ' ')" "4 0 4 100 "
check "its end was to be reported" same "$(event_strings "$RUN_LOG" | sed -n 5p | cut -f2)" \
    "Its end will be reported in another event of stashrun once WinRAR has ended."
mapfile -t OUTCOME < <(outcome_strings)
check "the archive's name" same "${OUTCOME[1]:-}.rar" "$(basename "${made[0]:-none}")"
check "exit code 0" same "${OUTCOME[2]:-}" "0 (successful operation)"
check "the archive's size, as the disk has it" \
    same "${OUTCOME[4]:-}" "the archive holds $(stat -c %s "${made[0]:-/nonexistent}" 2>/dev/null) bytes"

echo "a backup that the engine fails: a plain text file at this hour's archive name, event 102"
rm -f "$WATCHED"/backup_*.rar
PLANTED="backup_$(date +%Y_%m_%d) @ $(date +%H)h by $COMPUTER"
printf 'not an archive\r\n' >"$WATCHED/$PLANTED.rar"
before=$(engine_runs "$ENGINE")
WINEDEBUG=$EVENT_CHANNELS run_stashrun "$STASHRUN" "$WATCHED" 2>"$RUN_LOG"
check "stashrun exit status 0" same "$RUN_STATUS" 0
check "everything the run started has ended" watch_wait
check "the engine ran to its end" same "$(engine_runs "$ENGINE")" $((before + 1))
mapfile -t OUTCOME < <(outcome_strings)
if [ "${OUTCOME[1]:-}" = "$PLANTED" ]; then
    check "the engine's exit status 2" \
        same "$(grep '^exit=' "$ENGINE/engine-runs.log" | tail -n1)" "exit=2"
    check "the start event, then the failure event: Error 102" \
        same "$(events_in "$RUN_LOG" | tr '\n' ' ')" "4 0 1 102 "
    check "exit code 2" same "${OUTCOME[2]:-}" "2 (a fatal error occurred)"
    check "the plain file still stands there" same "${OUTCOME[4]:-}" \
        "the archive holds $(stat -c %s "$WATCHED/$PLANTED.rar") bytes"
else
    echo "  (the hour turned over before the run: its archive is another name, and no failure)"
fi

checks_done
