#!/usr/bin/env bash
# The release ZIP, made by cpack, unpacked and used: stashrun.exe from it starts the
# stand-in archiver, bitpanel.exe from it shows its panel and closes on Esc. Run by CTest as
#   package_e2e.sh CPACK CPACK_CONFIG CONFIG PACKAGE_NAME STASHRUN_EXE BITPANEL_EXE
#                  STANDIN_EXE PANEL_READER_EXE SCRATCH_DIR LOAD_FLAGS RUNTIME_DLLS
# with WINEPREFIX (32-bit, server running) and DISPLAY set by the project script; the last two
# are what headers_test.sh expects of the programs' headers.
set -euo pipefail
cpack=$1 cpack_config=$2 config=$3 name=$4 built_stashrun=$5 built_bitpanel=$6
standin=$7 reader=$8 scratch=$9 load_flags=${10} runtime_dlls=${11}
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=unpacked_programs.sh
source "$here/unpacked_programs.sh" # also fail()
# shellcheck source=headers_test.sh
source "$here/headers_test.sh" # check_program_headers

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" --config "$cpack_config" -C "$config" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
zip="$scratch/cpack/$name.zip"
[ -f "$zip" ] || fail "no $name.zip"
(cd "$scratch" && cmake -E tar xf "$zip")
unpacked="$scratch/$name"
for f in stashrun.exe bitpanel.exe README.txt README.md LICENSE stashrun-hourly-task.xml \
    stashrun-failure-task.xml; do
    [ -f "$unpacked/$f" ] || fail "the package has no $f"
done
cmp -s "$unpacked/stashrun.exe" "$built_stashrun" || fail "stashrun.exe is not this build's"
cmp -s "$unpacked/bitpanel.exe" "$built_bitpanel" || fail "bitpanel.exe is not this build's"
# The READMEs are the repository's README.md and the build's README.txt (configured from
# docs/package-readme.txt beside CPackConfig.cmake); that they describe stashrun's exit
# statuses as stashrun/include/stashrun/ExitStatusTable.h does is checked by
# tests/stashrun/exit_statuses.sh.
cmp -s "$unpacked/README.md" "$here/../../README.md" || fail "README.md is not the repository's"
cmp -s "$unpacked/README.txt" "$(dirname "$cpack_config")/README.txt" ||
    fail "README.txt is not the one configured from docs/package-readme.txt"
for f in stashrun-hourly-task.xml stashrun-failure-task.xml; do
    cmp -s "$unpacked/$f" "$here/../../docs/$f" ||
        fail "$f is not the repository's (tests/package/task_xml_test.sh reads it)"
done
echo "ok   $name.zip made and unpacked: $(cd "$unpacked" && ls | tr '\n' ' ')"
for program in stashrun.exe bitpanel.exe; do
    check_program_headers "$load_flags" "$runtime_dlls" "$unpacked/$program"
done
[ "$HEADER_FAILURES" = 0 ] || fail "the headers of the package's programs (above)"
echo "ok   the package's programs: hardened headers, load configuration, Known DLLs imported"

run_unpacked_programs "$unpacked" "$standin" "$reader" "$scratch"
