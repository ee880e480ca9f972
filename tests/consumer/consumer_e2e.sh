#!/usr/bin/env bash
# The two classes taken by another project's program (examples/consumer), both ways: against
# the package that this build installs (component development), and with this tree added as
# the program's subproject; each time built with this build's toolchain and run under Wine.
# The subproject is built with that toolchain less its resource and message compilers: taking
# the classes needs neither, since the programs are not configured (STASHRUN_BUILD_PROGRAMS
# is off in another project); turned on, they are defined, and not built.
# Run by CTest as
#   consumer_e2e.sh SOURCE_DIR BUILD_DIR CONFIG TOOLCHAIN_FILE LINK_FLAGS SCRATCH_DIR
# with WINEPREFIX (32-bit, server running) set by the project script. LINK_FLAGS are the
# consumer's own: how its program links the C++ runtime.
set -euo pipefail
source_dir=$1 build_dir=$2 config=$3 toolchain=$4 link_flags=$5 scratch=$6
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh" # fail, computer_name
# shellcheck source=../../scripts/lib/wine_runtime.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/wine_runtime.sh"
wine_runtime_ready # a console program: no display

rm -rf "$scratch"
mkdir -p "$scratch"
computer=$(computer_name)

# --- the package: the public headers, the libraries and the package configuration, no more
prefix="$scratch/prefix"
cmake --install "$build_dir" --config "$config" --component development --prefix "$prefix" \
    >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "the installation failed"; }
expected=$(LC_ALL=C sort <<EOF
include/stashrun/registry/RegistryPlatform.h
include/stashrun/registry/clsRegister.h
include/stashrun/sysinfo/SystemInfoPlatform.h
include/stashrun/sysinfo/clsSystemInfo.h
lib/libstashrun_registry.a
lib/libstashrun_sysinfo.a
lib/cmake/stashrun/stashrunConfig.cmake
lib/cmake/stashrun/stashrunConfigVersion.cmake
lib/cmake/stashrun/stashrunTargets.cmake
lib/cmake/stashrun/stashrunTargets-${config,,}.cmake
share/doc/stashrun/LICENSE
EOF
)
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] ||
    fail "installed:"$'\n'"$installed"$'\n'"expected:"$'\n'"$expected"
cmp -s "$prefix/share/doc/stashrun/LICENSE" "$source_dir/LICENSE" ||
    fail "the package's LICENSE is not the repository's"
echo "ok   the package holds the public headers, the two libraries, its configuration and LICENSE"

# --- what a consumer's program can include: the public headers, nothing else of the tree
# A source that includes each public header by its include name, and fails to compile if
# any header of the tree can be found by the name a program might try: its path in the
# tree, its bare name, or its name below an include folder; then the README's example
# program, which must compile as it is written. Compiled as the consumer's own program is
# (tests/consumer/header_probe.cmake), each way.
probe="$scratch/header_probe.cpp"
# The C++ block of the README's section "A ten-line example".
readme_example() {
    local example
    example=$(awk '/^### / { section = $0 } section == "### A ten-line example" && /^```cpp$/ { code = 1; next }
                   code && /^```$/ { exit } code' "$source_dir/README.md")
    [ -n "$example" ] || fail "the README has no C++ example under \"A ten-line example\""
    printf '%s\n' "$example"
}
public=$(cd "$source_dir/stashrun" && find registry/include sysinfo/include -name '*.h' |
    sed 's|^[a-z]*/include/||' | LC_ALL=C sort)
[ "$(wc -l <<<"$public")" = 4 ] || fail "the public headers are not the four expected: $public"
{
    echo "// Written by consumer_e2e.sh."
    while read -r name; do echo "#include \"$name\""; done <<<"$public"
    (cd "$source_dir" && find . \( -path ./build -o -path ./.git \) -prune -o -name '*.h' -print) |
        sed 's|^\./||' | while read -r header; do
            echo "$header"
            echo "${header##*/}"
            [[ $header != */include/* ]] || echo "${header#*/include/}"
        done | LC_ALL=C sort -u | grep -vxF "$public" | while read -r name; do
            printf '#if __has_include("%s")\n#error "a consumer finds %s"\n#endif\n' "$name" "$name"
        done
    # The README's example program, compiled as a consumer's own source.
    echo "// The README's example:"
    readme_example
} >"$probe"
headers=$(grep -c '^#if __has_include' "$probe")
[ "$headers" -gt 60 ] || fail "the probe asks for only $headers names"

# consumer WAY TOOLCHAIN_FILE CMAKE_ARGUMENTS...: configures and builds the example in
# $scratch/WAY with TOOLCHAIN_FILE as a release build, checks that its own compile and link lines carry C++17 and none of this
# project's options, that it can include the public headers and no other of the tree, and
# runs it. The consumer asks for strict C++14, so that its compile line names a standard,
# and the classes must raise it to C++17.
consumer() {
    local way=$1 dir="$scratch/$1" chain=$2
    shift 2
    # LDFLAGS adds to the link flags that the toolchain file sets, rather than replacing them.
    LDFLAGS="$link_flags" cmake -S "$source_dir/examples/consumer" -B "$dir" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$chain" -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DCMAKE_CXX_STANDARD=14 -DCMAKE_CXX_EXTENSIONS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        -DCMAKE_PROJECT_stashrun_consumer_INCLUDE="$source_dir/tests/consumer/header_probe.cmake" \
        -DHEADER_PROBE_SOURCE="$probe" "$@" \
        >"$dir.log" 2>&1 || { cat "$dir.log"; fail "$way: the configuration failed"; }
    cmake --build "$dir" >>"$dir.log" 2>&1 || { cat "$dir.log"; fail "$way: the build failed"; }
    cmake --build "$dir" --target header_probe >"$dir.probe.log" 2>&1 ||
        { grep -m 20 'error' "$dir.probe.log";
          fail "$way: a public header cannot be included, another can, or the README's example does not compile"; }
    echo "ok   $way: the four public headers and the README's example compile; none of $headers other names of the tree is found"

    local compile link option
    compile=$(grep -o '"command": "[^"]*consumer\.cpp[^"]*"' "$dir/compile_commands.json")
    link=$(cat "$dir/CMakeFiles/consumer.dir/link.txt")
    [[ $compile == *" -std=c++17 "* ]] || fail "$way: consumer.cpp is not compiled as C++17: $compile"
    for option in -Wall -Wextra -DWIN32_LEAN_AND_MEAN -DNOMINMAX -ffunction-sections; do
        [[ " $compile " != *" $option "* ]] || fail "$way: consumer.cpp is compiled with $option"
    done
    for option in -Wl,--gc-sections -s -Wl,-T; do
        [[ " $link " != *" $option"[\ ,]* ]] || fail "$way: the consumer links with $option"
    done
    [ -n "$link_flags" ] || [[ " $link " != *" -static "* ]] || fail "$way: the consumer links with -static"

    local output status=0
    output=$(wine "$dir/consumer.exe" 2>&1 | tr -d '\r') || status=$?
    [ "$status" = 0 ] || fail "$way: consumer.exe exited with status $status: $output"
    [ "$output" = "read back: hello"$'\n'"computer name: $computer" ] ||
        fail "$way: consumer.exe printed '$output'"
    echo "ok   $way: built with the project's toolchain, none of its options, ran: ${output//$'\n'/; }"
}

consumer installed "$toolchain" -DCMAKE_PREFIX_PATH="$prefix"

# This build's toolchain with no resource compiler and no message compiler (windres named in
# a folder that does not exist, and no windmc on the path).
bare_toolchain="$scratch/toolchain-without-resource-compilers.cmake"
cat >"$bare_toolchain" <<TOOLCHAIN
include("$toolchain")
set(CMAKE_RC_COMPILER "$scratch/no-such-folder/i686-w64-mingw32-windres")
TOOLCHAIN
! command -v windmc >/dev/null || fail "a windmc on the path: the toolchain is not without one"
consumer subproject "$bare_toolchain" -DSTASHRUN_SOURCE_DIR="$source_dir"
sub="$scratch/subproject"
for folder in stashrun/stashrun/RunEvents.mc stashrun/bitpanel stashrun/dllsearch \
    stashrun/tests stashrun/bench stashrun/googletest googletest; do
    [ ! -e "$sub/$folder" ] || fail "subproject: $folder was configured"
done
for entry in STASHRUN_BUILD_TESTS STASHRUN_BUILD_BENCHMARKS GTEST_SOURCE_DIR \
    STASHRUN_MESSAGE_COMPILER; do
    ! grep -q "^$entry:" "$sub/CMakeCache.txt" || fail "subproject: $entry is in the consumer's cache"
done
grep -qx "STASHRUN_BUILD_PROGRAMS:BOOL=OFF" "$sub/CMakeCache.txt" ||
    fail "subproject: STASHRUN_BUILD_PROGRAMS is not off by default"
[ ! -e "$sub/CPackConfig.cmake" ] || fail "subproject: the release package is configured"
[ ! -e "$sub/stashrun/gc-unwind.x" ] || fail "subproject: the programs' linker script was made"
targets=$(cmake --build "$sub" --target help)
for program in stashrun bitpanel; do
    ! grep -qx "\.\.\. $program" <<<"$targets" || fail "subproject: a target $program"
done
echo "ok   subproject: with no resource or message compiler; no programs, tests, GoogleTest, benchmarks or package"

# With the programs asked for: defined, with the whole toolchain, and not built by the
# consumer's own build.
programs="$scratch/subproject-with-programs"
cmake -S "$source_dir/examples/consumer" -B "$programs" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DSTASHRUN_SOURCE_DIR="$source_dir" -DSTASHRUN_BUILD_PROGRAMS=ON >"$programs.log" 2>&1 ||
    { cat "$programs.log"; fail "subproject with the programs: the configuration failed"; }
targets=$(cmake --build "$programs" --target help)
for program in stashrun bitpanel; do
    grep -qx "\.\.\. $program" <<<"$targets" || fail "subproject with the programs: no target $program"
done
cmake --build "$programs" >>"$programs.log" 2>&1 ||
    { cat "$programs.log"; fail "subproject with the programs: the build failed"; }
for program in stashrun bitpanel; do
    [ ! -e "$programs/stashrun/$program/$program.exe" ] ||
        fail "subproject with the programs: $program.exe was built"
done
echo "ok   subproject with STASHRUN_BUILD_PROGRAMS=ON: the programs are defined, not built"
