#!/usr/bin/env bash
# Puts Debian's `rar` (component non-free: the archiver's command-line engine for Linux)
# into the build tree, for the tests and the demo; it is an evaluation copy that the project
# runs, never ships.
#
#   fetch_rar.sh [DEST]        (default: rar in the project's build folder: build/rar, or
#                               build/<BUILD_NAME>/rar when BUILD_NAME is set)
#   fetch_rar.sh --where       prints that default folder, for the demo and the tests
#
# Only downloads: `apt-get download` over the mirror that this machine's apt already uses,
# with a private apt configuration (its own sources file naming the non-free component, its
# own lists and cache under DEST's folder), then `dpkg -x` into DEST. Nothing is installed and
# nothing of the system is changed. Afterwards DEST/usr/bin/rar is there, or DEST.unavailable
# holds the reason why not and the script ends with status 1: callers go on without it.
# Not -e: each step's failure is caught where it happens, and its reason written down.
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${1:-}" = --where ]; then
    realpath -m "$ROOT/build${BUILD_NAME:+/$BUILD_NAME}/rar"
    exit 0
fi
DEST=$(realpath -m "${1:-$(bash "${BASH_SOURCE[0]}" --where)}")
WORK="$DEST.apt"
REASON="$DEST.unavailable"
RAR="$DEST/usr/bin/rar"

if [ -x "$RAR" ]; then
    exit 0
fi

unavailable() { # REASON...
    mkdir -p "$(dirname "$REASON")"
    printf '%s\n' "$*" >"$REASON"
    echo "rar not fetched: $*" >&2
    exit 1
}

command -v apt-get >/dev/null && command -v dpkg >/dev/null ||
    unavailable "no apt-get and dpkg on this machine"
[ -r /etc/os-release ] || unavailable "no /etc/os-release to name the release"
# shellcheck source=/dev/null
CODENAME=$(. /etc/os-release && printf '%s' "${VERSION_CODENAME:-}")
[ -n "$CODENAME" ] || unavailable "/etc/os-release names no release codename"

# The mirror that the machine's own sources use for the release itself.
MIRROR=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
    awk -v release="$CODENAME" '$2 == release { print $1; exit }')
[ -n "$MIRROR" ] || unavailable "apt's sources name no mirror for $CODENAME"

rm -rf "$WORK"
mkdir -p "$WORK/lists/partial" "$WORK/cache/archives/partial" "$WORK/sources.list.d" \
    "$WORK/download"
{
    echo "Types: deb"
    echo "URIs: $MIRROR"
    echo "Suites: $CODENAME"
    echo "Components: non-free"
    if [ -r /usr/share/keyrings/debian-archive-keyring.gpg ]; then
        echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    fi
} >"$WORK/rar.sources"
APT_OPTIONS=(
    -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::Etc::SourceParts=$WORK/sources.list.d"
    -o "Dir::State::Lists=$WORK/lists"
    -o "Dir::Cache=$WORK/cache"
    -o "Dir::State::Status=/dev/null"
    -o "Debug::NoLocking=1"
)
cp "$WORK/rar.sources" "$WORK/sources.list.d/rar.sources"

echo "fetching Debian's rar (non-free) from $MIRROR $CODENAME" >&2
apt-get "${APT_OPTIONS[@]}" -q update >"$WORK/update.log" 2>&1 ||
    unavailable "apt-get update of $MIRROR $CODENAME non-free failed: $(tail -n 1 "$WORK/update.log")"
(cd "$WORK/download" && apt-get "${APT_OPTIONS[@]}" -q download rar) >"$WORK/download.log" 2>&1 ||
    unavailable "apt-get download rar failed: $(tail -n 1 "$WORK/download.log")"
DEB=$(find "$WORK/download" -maxdepth 1 -name 'rar_*.deb' | head -n 1)
[ -n "$DEB" ] || unavailable "apt-get download left no rar_*.deb"
rm -rf "$DEST"
dpkg -x "$DEB" "$DEST" || unavailable "dpkg -x $DEB failed"
[ -x "$RAR" ] || unavailable "the package holds no usr/bin/rar"
echo "rar: $RAR, version $(dpkg-deb -f "$DEB" Version 2>/dev/null || echo unknown)" >&2
rm -f "$REASON"
rm -rf "$WORK"
exit 0
