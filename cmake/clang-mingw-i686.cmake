# The same cross build with clang in MinGW mode: the MinGW-w64 i686 sysroot, the C++ runtime
# of the MinGW GCC (libstdc++, libgcc, winpthreads) and windres. Tests run under Wine as in
# the GCC build.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)

set(triple i686-w64-mingw32)
# The MinGW GCC's own folder (/usr/lib/gcc/i686-w64-mingw32/<version>-posix on Debian), as
# that compiler reports it: its C++ headers, crtbegin.o and runtime libraries are used.
execute_process(COMMAND i686-w64-mingw32-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE libgcc_result)
if(NOT libgcc_result EQUAL 0 OR NOT EXISTS "${libgcc}")
  message(FATAL_ERROR "The clang build needs the MinGW-w64 GCC (i686-w64-mingw32-g++-posix)")
endif()
get_filename_component(gcc_dir "${libgcc}" DIRECTORY)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_SYSROOT /usr/${triple})
# LLVM's linker: clang puts the type-name strings of the std exceptions into COMDATs of
# their exact size, GCC into padded same-size ones, and GNU ld warns about every such pair.
set(CMAKE_LINKER ld.lld)

# clang does not find the libstdc++ headers of the MinGW GCC by itself.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${triple}")
# -B: GCC's crtbegin.o, which registers the DWARF unwind tables; without it mingw-w64's own
# is linked and every throw ends in terminate. -pthread: libstdc++'s threads are winpthreads.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -B${gcc_dir} -L${gcc_dir} -pthread")
endforeach()

# The C++ runtime is linked as its DLLs, not statically. For i686 MinGW, clang passes no
# stack slot for an empty class argument (an iterator tag), GCC passes one, and a member
# function pops its own arguments: when a static link resolves a template that both
# compilers emitted (basic_string::_M_construct(first, last, forward_iterator_tag)) to
# clang's copy, libstdc++'s own calls to it unbalance the stack. With the runtime in its
# DLLs, each side calls only its own copies. The programs find the DLLs as on Windows: in
# their folder (the package puts them there) or on the path (WINEPATH for the tests).
set(STASHRUN_RUNTIME_DLLS
    ${gcc_dir}/libstdc++-6.dll
    ${gcc_dir}/libgcc_s_dw2-1.dll
    /usr/${triple}/lib/libwinpthread-1.dll)
