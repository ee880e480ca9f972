#!/usr/bin/env bash
# set-load-config.sh PROGRAM MAP
# Points the load-configuration directory of PROGRAM, a 32-bit PE image that GNU ld linked,
# at its _load_config_used (dllsearch/LoadConfig.c), whose address the link's MAP file gives,
# and writes the image's checksum again. lld does this itself; GNU ld 2.40 leaves the
# directory empty, so the loader would never see the structure. Run by the link step
# (cmake/ShippedProgram.cmake), right after the link: the same input gives the same bytes.
set -euo pipefail
program=$1 map=$2

die() { echo "set-load-config.sh: $program: $*" >&2; exit 1; }
u16() { od -An -v -tu2 -j "$1" -N 2 "$program" | tr -d ' '; } # OFFSET
u32() { od -An -v -tu4 -j "$1" -N 4 "$program" | tr -d ' '; } # OFFSET
put32() { # OFFSET VALUE, little-endian
    local v=$2
    printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))\\x$(printf %02x $((v >> 16 & 255)))\\x$(printf %02x $((v >> 24 & 255)))" |
        dd of="$program" bs=1 seek="$1" conv=notrunc status=none
}

# GNU ld's map names the C symbol without the i386 underscore.
address=$(awk '$2 == "_load_config_used" && $1 ~ /^0x/ { print $1; exit }' "$map")
[ -n "$address" ] || die "no _load_config_used in $map"

pe=$(u32 60)
[ "$(od -An -tx1 -j "$pe" -N 4 "$program" | tr -d ' ')" = 50450000 ] || die "not a PE image"
optional=$((pe + 24))
[ "$(u16 "$optional")" = 267 ] || die "not a 32-bit image (PE32)"
image_base=$(u32 $((optional + 28)))
rva=$((address - image_base))

# The structure's own Size field is the directory's size: find it in its section.
sections=$(u16 $((pe + 6)))
table=$((optional + $(u16 $((pe + 20)))))
size=""
for ((i = 0; i < sections; i++)); do
    header=$((table + 40 * i))
    start=$(u32 $((header + 12))) length=$(u32 $((header + 16))) raw=$(u32 $((header + 20)))
    if [ "$rva" -ge "$start" ] && [ "$rva" -lt $((start + length)) ]; then
        size=$(u32 $((raw + rva - start)))
    fi
done
[ -n "$size" ] || die "_load_config_used (RVA $rva) lies in no section's data"

directory=$((optional + 96 + 8 * 10)) # IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG
[ "$(u32 "$directory")" = 0 ] || die "the load-configuration directory is set already"
put32 "$directory" "$rva"
put32 $((directory + 4)) "$size"

# The PE checksum: the 16-bit words of the file (the checksum field counted as 0) added with
# their carries folded back in, plus the file's length. GNU ld writes one; so is it again.
checksum_at=$((optional + 64))
if [ "$(u32 "$checksum_at")" != 0 ]; then
    put32 "$checksum_at" 0
    length=$(stat -c %s "$program")
    sum=$( (cat "$program"; [ $((length % 2)) = 0 ] || printf '\0') | od -An -v -tu2 |
        awk '{ for (i = 1; i <= NF; i++) { s += $i; if (s > 65535) s = s % 65536 + int(s / 65536) } }
             END { printf "%d", s }')
    put32 "$checksum_at" $((sum + length))
fi
