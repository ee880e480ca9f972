#!/usr/bin/env bash
# sign-program.sh OSSLSIGNCODE PROGRAM
# Signs PROGRAM in place (Authenticode, SHA-256) with the PKCS#12 certificate named by
# STASHRUN_SIGN_PFX, adding an RFC 3161 time stamp from STASHRUN_SIGN_TIMESTAMP_URL when that
# is set. The password (STASHRUN_SIGN_PASSWORD) goes to osslsigncode through a pipe that it
# reads as a file: it is on no command line and in no file. PROGRAM is left as it was when
# signing fails.
set -euo pipefail
osslsigncode=$1 program=$2
signed="$program.signed"
rm -f "$signed"
timestamp=()
[ -z "${STASHRUN_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$STASHRUN_SIGN_TIMESTAMP_URL")
if ! "$osslsigncode" sign -pkcs12 "$STASHRUN_SIGN_PFX" \
    -readpass <(printf '%s' "${STASHRUN_SIGN_PASSWORD:-}") \
    -h sha256 -n "$(basename "$program" .exe)" "${timestamp[@]}" \
    -in "$program" -out "$signed"; then
    rm -f "$signed"
    exit 1
fi
mv "$signed" "$program"
