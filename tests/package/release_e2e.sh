#!/usr/bin/env bash
# The release as someone who checks it would see it. Run by CTest as
#   release_e2e.sh SOURCE_DIR TOOLCHAIN_FILE PACKAGE_NAME STANDIN_EXE PANEL_READER_EXE
#                  SCRATCH_DIR GENERATOR...
# with WINEPREFIX (32-bit, server running) and DISPLAY set by the project script.
#  - Same bytes: for each GENERATOR the tree is built twice (programs and package only), in
#    two folders of different names one after the other; the programs and the ZIP of the two
#    are the same bytes, and the programs' PE time stamp is the last commit's time, or
#    SOURCE_DATE_EPOCH's when that is set. Builds of the generators compare equal too.
#  - The checksum file beside the ZIP passes sha256sum -c.
#  - Signing, with a throwaway code-signing certificate: a wrong password fails the package
#    with a message and leaves no ZIP; the right one gives a ZIP whose two programs verify
#    against the certificate and still run under Wine. The password is in no file of the
#    build tree and in none of the build's output.
set -euo pipefail
source_dir=$1 toolchain=$2 name=$3 standin=$4 reader=$5 scratch=$6
shift 6
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=unpacked_programs.sh
source "$here/unpacked_programs.sh" # also fail()
unset SOURCE_DATE_EPOCH STASHRUN_SIGN_PFX STASHRUN_SIGN_PASSWORD STASHRUN_SIGN_TIMESTAMP_URL

rm -rf "$scratch"
mkdir -p "$scratch"

# build_release DIR GENERATOR: configures and builds the programs and the package in DIR.
# Its output goes to DIR.log.
build_release() {
    local dir=$1 generator=$2 config_args=(-DCMAKE_BUILD_TYPE=MinSizeRel)
    [[ "$generator" != *Multi-Config* ]] || config_args=(-DCMAKE_CONFIGURATION_TYPES=MinSizeRel)
    { cmake -S "$source_dir" -B "$dir" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DSTASHRUN_TESTS=OFF "${config_args[@]}" &&
        cmake --build "$dir" --config MinSizeRel --target package; } >"$dir.log" 2>&1
}
# The PE header's TimeDateStamp of program $1, as a number.
pe_time_stamp() {
    local header
    header=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
    od -An -tu4 -j $((header + 8)) -N 4 "$1" | tr -d ' '
}
program() { find "$1" -name "$2" -not -path '*/_CPack_Packages/*' | head -1; }

commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 0)
zip_file="$name.zip"
last=""
for generator in "$@"; do
    first="$scratch/one ${generator// /-}"
    second="$scratch/a second later build with ${generator// /-}"
    build_release "$first" "$generator" || { cat "$first.log"; fail "the first build failed"; }
    sleep 2 # a time of the build would differ by at least a second
    build_release "$second" "$generator" || { cat "$second.log"; fail "the second build failed"; }
    for f in stashrun.exe bitpanel.exe; do
        cmp "$(program "$first" "$f")" "$(program "$second" "$f")" ||
            fail "$generator: two builds give different $f"
        [ "$(pe_time_stamp "$(program "$first" "$f")")" = "$commit_time" ] ||
            fail "$generator: the PE time stamp of $f is $(pe_time_stamp "$(program "$first" "$f")"), the commit's time $commit_time"
    done
    cmp "$first/$zip_file" "$second/$zip_file" || fail "$generator: two builds give different ZIPs"
    (cd "$first" && sha256sum -c --strict "$zip_file.sha256") || fail "the checksum does not verify"
    echo "ok   $generator: two builds give the same programs and ZIP, sha256 $(cut -d' ' -f1 <"$first/$zip_file.sha256")"
    if [ -n "$last" ]; then
        cmp "$last/$zip_file" "$first/$zip_file" || fail "$generator and the generator before give different ZIPs"
    fi
    last=$first
done
# Each entry has the commit's time (ZIP times are local times of two-second steps from 1980;
# the ZIP's are UTC), no extra field (no user or group ids), the same attributes.
entry_time=$(TZ=UTC date -d "@$(( commit_time < 315532800 ? 315532800 : commit_time + commit_time % 2 ))" '+%Y %b %d %H:%M:%S')
unzip -Z -v "$last/$zip_file" >"$scratch/zipinfo.txt"
[ "$(grep -c "file last modified on (DOS date/time): *$entry_time" "$scratch/zipinfo.txt")" = \
  "$(grep -c '^Central directory entry' "$scratch/zipinfo.txt")" ] ||
    fail "not every ZIP entry has the time $entry_time: $(grep 'DOS date' "$scratch/zipinfo.txt")"
! grep -q 'length of extra field: *[1-9]' "$scratch/zipinfo.txt" || fail "a ZIP entry has an extra field"
echo "ok   every ZIP entry has the time $entry_time UTC and no extra field"

# SOURCE_DATE_EPOCH, when set, is the time stamp (the programs link again, nothing else).
SOURCE_DATE_EPOCH=1234567890 cmake "$last" >>"$last.log" 2>&1
cmake --build "$last" --config MinSizeRel --target stashrun >>"$last.log" 2>&1 || { cat "$last.log"; fail "relink failed"; }
[ "$(pe_time_stamp "$(program "$last" stashrun.exe)")" = 1234567890 ] ||
    fail "with SOURCE_DATE_EPOCH=1234567890 the time stamp is $(pe_time_stamp "$(program "$last" stashrun.exe)")"
echo "ok   SOURCE_DATE_EPOCH=1234567890 gives the PE time stamp 1234567890"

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
(cd "$last" && sha256sum -c --strict "$zip_file.sha256") || fail "the signed ZIP's checksum does not verify"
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

run_unpacked_programs "$unpacked" "$standin" "$reader" "$scratch"
