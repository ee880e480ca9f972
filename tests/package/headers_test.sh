#!/usr/bin/env bash
# The headers of the shipped programs, as Microsoft's binary analyzer checks an x86 image, read
# with LLVM's llvm-readobj and llvm-objdump (package llvm):
#   - DYNAMIC_BASE with its relocations kept, NX_COMPAT, TERMINAL_SERVER_AWARE and NO_SEH,
#     and NO_SEH true of the code: no instruction reaches the thread's SEH chain (%fs:0),
#     where a frame-based handler would be registered;
#   - the load configuration's DependentLoadFlags (dllsearch/LoadConfig.c);
#   - an import table that names only Known DLLs (which Windows always takes from the system
#     folder), and the runtime DLLs that the build ships beside the programs, if any.
# Run by CTest as
#   headers_test.sh LOAD_FLAGS RUNTIME_DLLS PROGRAM... [--images IMAGE...]
# LOAD_FLAGS is the DependentLoadFlags expected (0x800), RUNTIME_DLLS the names of the runtime
# DLLs, separated by ";" (empty where there are none); the IMAGEs after --images (the tests
# that throw through the programs' code) need only the flags. Also sourced by package_e2e.sh,
# for the programs of the unpacked ZIP (check_program_headers).
set -uo pipefail

# Known DLLs of Windows 7 that are still Known DLLs of Windows 10 and 11 (the list under
# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs), and ntdll.dll, which is
# loaded into every process before anything else.
KNOWN_DLLS="advapi32 clbcatq comdlg32 difxapi gdi32 imagehlp imm32 kernel32 msctf msvcrt
    normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi shell32 shlwapi user32
    wldap32 ws2_32"

HEADER_FAILURES=0
header_fail() { # IMAGE WHAT
    echo "  FAIL $(basename "$1"): $2"
    HEADER_FAILURES=$((HEADER_FAILURES + 1))
}

check_image_flags() { # IMAGE
    local image=$1 headers flag relocations
    headers=$(llvm-readobj --file-headers "$image") || { header_fail "$image" "unreadable"; return; }
    for flag in DYNAMIC_BASE NX_COMPAT TERMINAL_SERVER_AWARE NO_SEH; do
        grep -q "IMAGE_DLL_CHARACTERISTICS_$flag " <<<"$headers" ||
            header_fail "$image" "no $flag"
    done
    ! grep -q IMAGE_FILE_RELOCS_STRIPPED <<<"$headers" || header_fail "$image" "relocations stripped"
    relocations=$(sed -n 's/^ *BaseRelocationTableSize: //p' <<<"$headers")
    [ $((${relocations:-0})) -gt 0 ] || header_fail "$image" "no relocation table"
    # A frame-based handler is registered by writing the head of the SEH chain, fs:[0].
    if grep -Eq '%fs:(0|0x0+)([^0-9a-fx]|$)' < <(llvm-objdump -d --no-show-raw-insn "$image"); then
        header_fail "$image" "code reaches the SEH chain (%fs:0): NO_SEH would be false"
    fi
}

check_program_headers() { # LOAD_FLAGS RUNTIME_DLLS PROGRAM
    local flags=$1 runtime=$2 program=$3 seen dll name
    check_image_flags "$program"
    seen=$(llvm-readobj --coff-load-config "$program" | sed -n 's/^ *DependentLoadFlags: //p')
    [ "$((${seen:-0}))" = "$((flags))" ] ||
        header_fail "$program" "DependentLoadFlags ${seen:-absent}, expected $flags"
    while read -r dll; do
        name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.dll}")
        [[ " $(echo $KNOWN_DLLS) " == *" $name "* ]] && continue
        [[ ";$runtime;" == *";$dll;"* ]] && continue
        header_fail "$program" "imports $dll, neither a Known DLL nor the build's runtime"
    done < <(llvm-readobj --coff-imports "$program" | sed -n 's/^ *Name: \(.*\.dll\)$/\1/Ip')
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    flags=$1 runtime=$2
    shift 2
    images=""
    for file in "$@"; do
        if [ "$file" = --images ]; then images=1; continue; fi
        if [ -n "$images" ]; then check_image_flags "$file"; else
            check_program_headers "$flags" "$runtime" "$file"
        fi
        echo "checked $(basename "$file")${images:+ (flags only)}: $(llvm-readobj --coff-imports "$file" |
            sed -n 's/^ *Name: \(.*\.dll\)$/\1/Ip' | tr '\n' ' ')"
    done
    [ "$HEADER_FAILURES" -eq 0 ] && echo "all headers as they should be"
    [ "$HEADER_FAILURES" -eq 0 ]
fi
