#!/usr/bin/env bash
# The release as someone who checks it would see it. Run by CTest as
#   release_e2e.sh SOURCE_DIR TOOLCHAIN_FILE PACKAGE_NAME SCRATCH_DIR CPACK CPACK_CONFIG CONFIG
#                  STASHRUN_EXE BITPANEL_EXE GENERATOR...
# Only builds and reads files, with no Wine: the signed ZIP that it leaves unpacked in
# SCRATCH_DIR/signed is run under Wine by release_signed_e2e.sh.
#  - Same bytes: this build (its programs STASHRUN_EXE and BITPANEL_EXE, and the ZIP that cpack
#    makes from CPACK_CONFIG) against a build of the programs and the package made now, later,
#    in a folder of another name, with each GENERATOR (the first is this build's own; the
#    builds run side by side): the programs and the ZIPs are the same bytes, and the
#    programs' PE time stamp is the last commit's time. Then SOURCE_DATE_EPOCH's, when that is
#    set. Every ZIP entry has that time.
#  - The checksum file beside the ZIP passes sha256sum -c.
#  - The ZIP and the installed development package hold the repository's LICENSE.
#  - Signing, with a throwaway code-signing certificate: a wrong password fails the package
#    with a message and leaves no ZIP; the right one gives a ZIP whose two programs verify
#    against the certificate. The password is in no file of the build tree and in none of the
#    build's output.
set -euo pipefail
source_dir=$1 toolchain=$2 name=$3 scratch=$4 cpack=$5 cpack_config=$6 config=$7
own_stashrun=$8 own_bitpanel=$9
shift 9
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../../scripts/lib/common.sh
source "$here/../../scripts/lib/common.sh" # fail
unset SOURCE_DATE_EPOCH STASHRUN_SIGN_PFX STASHRUN_SIGN_PASSWORD STASHRUN_SIGN_TIMESTAMP_URL

rm -rf "$scratch"
mkdir -p "$scratch"

# build_release DIR GENERATOR: configures and builds the programs and the package in DIR.
# Its output goes to DIR.log.
build_release() {
    local dir=$1 generator=$2 config_args=(-DCMAKE_BUILD_TYPE=MinSizeRel)
    [[ "$generator" != *Multi-Config* ]] || config_args=(-DCMAKE_CONFIGURATION_TYPES=MinSizeRel)
    { cmake -S "$source_dir" -B "$dir" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DSTASHRUN_BUILD_TESTS=OFF -DSTASHRUN_BUILD_BENCHMARKS=OFF "${config_args[@]}" &&
        cmake --build "$dir" --config MinSizeRel --target package; } >"$dir.log" 2>&1
}
# The PE header's TimeDateStamp of program $1, as a number.
pe_time_stamp() {
    local header
    header=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
    od -An -tu4 -j $((header + 8)) -N 4 "$1" | tr -d ' '
}
program() { find "$1" -name "$2" -not -path '*/_CPack_Packages/*' | head -1; }
# The time of every entry of ZIP $1, in seconds since 1970 read as UTC, one a line: zipinfo -T
# gives each as yyyymmdd.hhmmss (as stored: a ZIP holds local times, the release's are UTC).
zip_entry_times() {
    local stamp
    unzip -Z -T "$1" | awk '/^[-d]/ { print $7 }' | while read -r stamp; do
        TZ=UTC date -d "${stamp:0:8} ${stamp:9:2}:${stamp:11:2}:${stamp:13:2}" +%s
    done
}
# Every entry of ZIP $1 has release time $2 (in seconds; ZIP times start in 1980 and go in
# steps of two seconds, rounded up) and no extra field (no user or group ids).
check_zip_entries() { # ZIP RELEASE_TIME
    local want=$(($2 < 315532800 ? 315532800 : $2 + $2 % 2)) t count=0
    for t in $(zip_entry_times "$1"); do
        [ "$t" -eq "$want" ] || fail "a ZIP entry has the time $t, not $want: $(unzip -Z -T "$1")"
        count=$((count + 1))
    done
    [ "$count" -gt 0 ] || fail "no entries read from $1"
    ! unzip -Z -v "$1" | grep -q 'length of extra field: *[1-9]' || fail "a ZIP entry has an extra field"
    echo "ok   all $count ZIP entries have the time $want ($(TZ=UTC date -d "@$want" '+%F %T') UTC) and no extra field"
}

commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 0)
zip_file="$name.zip"
# The checksum file beside the ZIP in DIR passes sha256sum -c; WHAT names that ZIP.
check_checksum() { # DIR WHAT
    (cd "$1" && sha256sum -c --strict "$zip_file.sha256") || fail "$2's checksum does not verify"
}

# The later builds, one per generator, side by side, and meanwhile this build's ZIP.
declare -A later
pids=()
for generator in "$@"; do
    later[$generator]="$scratch/a later build with ${generator// /-}"
    build_release "${later[$generator]}" "$generator" &
    pids+=($!)
done
at_exit wait # a failure below leaves no build running behind the test
# This build's programs and ZIP.
declare -A built=([stashrun.exe]=$own_stashrun [bitpanel.exe]=$own_bitpanel)
own="$scratch/this build"
"$cpack" --config "$cpack_config" -C "$config" -B "$own" >"$own.log" 2>&1 ||
    { cat "$own.log"; fail "cpack failed"; }
check_checksum "$own" "this build's ZIP"
for f in stashrun.exe bitpanel.exe; do
    [ "$(pe_time_stamp "${built[$f]}")" = "$commit_time" ] ||
        fail "the PE time stamp of $f is $(pe_time_stamp "${built[$f]}"), the commit's time $commit_time"
done
check_zip_entries "$own/$zip_file" "$commit_time"
# The licence, the repository's: at the top of the ZIP's folder, and in the classes' package
# as this build installs it.
unzip -p "$own/$zip_file" "$name/LICENSE" | cmp -s - "$source_dir/LICENSE" ||
    fail "the ZIP holds no $name/LICENSE, or another than the repository's"
development="$scratch/development"
cmake --install "$(dirname "$cpack_config")" --config "$config" --component development \
    --prefix "$development" >"$development.log" 2>&1 ||
    { cat "$development.log"; fail "the development package's installation failed"; }
cmp -s "$development/share/doc/stashrun/LICENSE" "$source_dir/LICENSE" ||
    fail "the installed development package holds no share/doc/stashrun/LICENSE, or another"
echo "ok   the ZIP and the installed development package hold the repository's LICENSE"

failed=""
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
if [ -n "$failed" ]; then
    for generator in "$@"; do cat "${later[$generator]}.log"; done
    fail "a later build failed"
fi
for generator in "$@"; do
    dir=${later[$generator]}
    for f in stashrun.exe bitpanel.exe; do
        # The comparison shows something only of builds at two times: a time of the build
        # would differ by at least a second.
        [ "$(stat -c %Y "$(program "$dir" "$f")")" -gt "$(stat -c %Y "${built[$f]}")" ] ||
            fail "$generator: $f was not built later than this build's"
        cmp "${built[$f]}" "$(program "$dir" "$f")" || fail "$generator: a later build gives another $f"
    done
    cmp "$own/$zip_file" "$dir/$zip_file" || fail "$generator: a later build gives another ZIP"
    check_checksum "$dir" "$generator: the later ZIP"
    echo "ok   $generator: a later build in another folder gives the same programs and ZIP, sha256 $(cut -d' ' -f1 <"$dir/$zip_file.sha256")"
done
last=${later[$1]}

# SOURCE_DATE_EPOCH, when set, is the time stamp (the programs link again) and the entries'
# time: one of a one-digit day, at an odd second.
epoch=1799139603 # 2027-01-05 09:00:03 UTC
SOURCE_DATE_EPOCH=$epoch cmake "$last" >>"$last.log" 2>&1
cmake --build "$last" --config MinSizeRel --target package >>"$last.log" 2>&1 || { cat "$last.log"; fail "relink failed"; }
[ "$(pe_time_stamp "$(program "$last" stashrun.exe)")" = $epoch ] ||
    fail "with SOURCE_DATE_EPOCH=$epoch the time stamp is $(pe_time_stamp "$(program "$last" stashrun.exe)")"
echo "ok   SOURCE_DATE_EPOCH=$epoch gives the PE time stamp $epoch"
check_zip_entries "$last/$zip_file" $epoch

# --- signing with a throwaway certificate ---------------------------------------------------
cert="$scratch/certificate"
mkdir -p "$cert"
password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$cert/key.pem" -out "$cert/cert.pem" -days 2 \
    -subj "/CN=stashrun throwaway test signer" -addext "keyUsage=critical,digitalSignature" \
    -addext "extendedKeyUsage=critical,codeSigning" >/dev/null 2>&1 || fail "openssl made no certificate"
openssl pkcs12 -export -inkey "$cert/key.pem" -in "$cert/cert.pem" -out "$cert/signer.pfx" \
    -passout fd:3 3<<<"$password" >/dev/null 2>&1 || fail "openssl made no PKCS#12 file"
export STASHRUN_SIGN_PFX="$cert/signer.pfx"

log="$scratch/signing.log"
if STASHRUN_SIGN_PASSWORD="not-$password" cmake --build "$last" --config MinSizeRel --target package >"$log" 2>&1; then
    fail "a wrong password did not fail the package"
fi
# CMake wraps a message's lines where it likes: compare with the white space folded.
said=$(tr -s ' \n' '  ' <"$log")
grep -q "Signing stashrun.exe with the certificate" <<<"$said" && grep -q "Wrong password" <<<"$said" ||
    { cat "$log"; fail "a wrong password failed the package without saying why"; }
[ ! -e "$last/$zip_file" ] && [ ! -e "$last/$zip_file.sha256" ] ||
    fail "a failed signing left a ZIP or checksum behind"
echo "ok   a wrong password fails the package, says so, and leaves no ZIP"

STASHRUN_SIGN_PASSWORD="$password" cmake --build "$last" --config MinSizeRel --target package >>"$log" 2>&1 ||
    { cat "$log"; fail "the signed package failed"; }
check_checksum "$last" "the signed ZIP"
unpacked="$scratch/signed/$name"
mkdir -p "$scratch/signed"
(cd "$scratch/signed" && cmake -E tar xf "$last/$zip_file")
for f in stashrun.exe bitpanel.exe; do
    osslsigncode verify -CAfile "$cert/cert.pem" -in "$unpacked/$f" >"$scratch/verify-$f.log" 2>&1 ||
        { cat "$scratch/verify-$f.log"; fail "the signature of $f does not verify"; }
done
echo "ok   both programs in the ZIP carry a signature that verifies against the certificate"
if grep -rlF -- "$password" "$scratch" 2>/dev/null; then
    fail "the password is in the files above"
fi
echo "ok   the password is in no file of the build tree and in none of the build's output"
