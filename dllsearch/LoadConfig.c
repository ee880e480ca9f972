/* The image's load configuration, for the MinGW toolchains (MSVC's runtime has its own, and
   the linker option /DEPENDENTLOADFLAG sets the field there). The linker points the image's
   load-configuration directory at the symbol _load_config_used: lld itself, GNU ld only with
   the step after its link (cmake/set-load-config.sh).

   DependentLoadFlags: from Windows 10 version 1607 the loader looks for the program's static
   imports with these flags, before any of its code runs: in the system folder only, and in
   the program's own folder too where the build ships its runtime DLLs beside the programs
   (PROGRAM_RUNTIME_DLLS_BESIDE, the clang build). mingw-w64's header still calls the field
   Reserved1 (the WORD after CSDVersion).

   The table of SEH handlers stays empty: the programs register no frame-based handler (C++
   exceptions unwind by DWARF tables), and their images say so with NO_SEH. */
#include <windows.h>

#ifdef PROGRAM_RUNTIME_DLLS_BESIDE
#define PROGRAM_DEPENDENT_LOAD_FLAGS                                                               \
    (LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32)
#else
#define PROGRAM_DEPENDENT_LOAD_FLAGS LOAD_LIBRARY_SEARCH_SYSTEM32
#endif

const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
    .Reserved1 = PROGRAM_DEPENDENT_LOAD_FLAGS,
};
