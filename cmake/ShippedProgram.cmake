# project_shipped_program(<target> DESCRIPTION <text> SOURCES <sources...>)
# One of the two programs the repository ships: a GUI-subsystem executable with the project's
# options (cmake/ProjectOptions.cmake) and its version information and manifest
# (cmake/ProgramManifest.cmake), linked with a fixed PE time stamp and, in the release
# builds, so that unused code really goes, and installed into the release package (when
# this is the top-level project).
#
# The resources come from configured files: cmake/ShippedProgram.rc.in and the one manifest
# template, cmake/Program.manifest.in. Both take the project's version (project() in
# CMakeLists.txt) and the DESCRIPTION given here, so that a new version is one edit.
#
# Each program is a hardened image (project_hardened_image) and restricts its DLL search
# itself (project_restricted_dll_search), both below.
#
# The PE header's time stamp is the release time (cmake/ReleaseTime.cmake), so that the same
# commit gives the same bytes. lld takes the value itself (/timestamp through its MinGW
# driver's -Xlink); GNU ld takes it from SOURCE_DATE_EPOCH in its environment, which the link
# step's launcher sets, and writes no time stamp for 0 (--no-insert-timestamp).
#
# MinGW's default linker script keeps every .eh_frame* section, and each of them keeps the
# function whose unwind data it holds: --gc-sections then drops not one unused function of an
# object taken from the C++ runtime (all of std::wstring's members, the demangler, ...).
# The program links with the same script except that each function's own unwind section
# (.eh_frame$<function>, in the function's COMDAT group) stays or goes with its function.
# Exceptions still unwind through everything that is kept.
# The script is GNU ld's: another linker (lld in the clang build) links with its own rules.
if(MINGW AND CMAKE_LINKER)
  execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE ld_verbose
                  RESULT_VARIABLE ld_result ERROR_QUIET)
endif()
if(ld_verbose MATCHES "^GNU ld")
  set(PROJECT_LINKER_IS_GNU_LD ON)
  string(REGEX MATCH "\n=+\n(.*)\n=+\n" ld_script_block "${ld_verbose}")
  set(ld_script "${CMAKE_MATCH_1}")
  set(keep_all "KEEP(*(.eh_frame*))")
  string(FIND "${ld_script}" "${keep_all}" keep_at)
  if(ld_result EQUAL 0 AND NOT keep_at EQUAL -1)
    string(REPLACE "${keep_all}" "KEEP(*(.eh_frame)) *(.eh_frame$*)" ld_script "${ld_script}")
    set(PROJECT_GC_LINKER_SCRIPT ${PROJECT_BINARY_DIR}/gc-unwind.x)
    file(WRITE ${PROJECT_GC_LINKER_SCRIPT} "${ld_script}\n")
  else()
    message(WARNING "Unexpected default linker script: programs link without gc-unwind.x")
  endif()
endif()

# project_hardened_image(<target>)
# The image headers of a hardened Windows program, as Microsoft's binary analyzer checks an x86
# image: ASLR with the relocations kept (DYNAMIC_BASE; both MinGW linkers keep .reloc and set
# it, as MSVC's does), DEP (NX_COMPAT), TERMINAL_SERVER_AWARE, and NO_SEH: the programs
# register no frame-based exception handler (GCC and clang unwind C++ exceptions on i686 by
# DWARF tables; the CRT's last-resort filter is SetUnhandledExceptionFilter's, not a frame's),
# so that no address in the image may serve as one. MSVC's x86 code does use SEH frames: its
# images get a SafeSEH table, its linker's default, and Control Flow Guard (/guard:cf). The
# MinGW toolchains here have no Control Flow Guard (GCC none; clang 14's MinGW driver has no
# -mguard=cf, and mingw-w64 10's runtime provides no guard check function). Also used by the
# tests whose exceptions go through the programs' code, so that they run in such an image.
function(project_hardened_image target)
  if(MINGW)
    target_link_options(${target} PRIVATE -Wl,--tsaware -Wl,--no-seh)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /guard:cf)
    target_link_options(${target} PRIVATE /guard:cf)
  endif()
endfunction()

# project_restricted_dll_search(<target>)
# The DLL-search rule of dllsearch/, compiled into the program itself (the one code that both
# programs share, a source of each, so no library joins them): RestrictDllSearch, which the
# program's WinMain calls first,
# and the load configuration whose DependentLoadFlags restricts the search for the static
# imports (LoadConfig.c; MSVC's runtime has a load configuration of its own, set by
# /DEPENDENTLOADFLAG). lld fills the image's load-configuration directory from
# _load_config_used itself; GNU ld 2.40 leaves it empty, and linking the GCC build with lld
# instead was measured to grow stashrun.exe from 260 KiB to 351 KiB (lld keeps every function's
# unwind data, gc-unwind.x below is GNU ld's), so after GNU ld's link
# cmake/set-load-config.sh points the directory at the symbol, whose address the link's map
# gives, and writes the checksum again.
function(project_restricted_dll_search target)
  target_link_libraries(${target} PRIVATE dllsearch)
  if(MSVC)
    target_link_options(${target} PRIVATE /DEPENDENTLOADFLAG:0x800)
  elseif(MINGW)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/dllsearch/LoadConfig.c)
    if(STASHRUN_RUNTIME_DLLS)
      # The package puts the runtime DLLs beside the programs, where the loader must find them.
      target_compile_definitions(${target} PRIVATE PROGRAM_RUNTIME_DLLS_BESIDE)
    endif()
    if(PROJECT_LINKER_IS_GNU_LD)
      set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}-$<CONFIG>.map)
      # -u: nothing refers to the structure, and --gc-sections would drop it.
      target_link_options(${target} PRIVATE -Wl,-u,__load_config_used -Wl,-Map,${map})
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/set-load-config.sh $<TARGET_FILE:${target}> ${map}
        VERBATIM)
    endif()
  endif()
endfunction()

function(project_shipped_program target)
  cmake_parse_arguments(P "" "DESCRIPTION" "SOURCES" ${ARGN})
  project_program_variables(${target} "${P_DESCRIPTION}")
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ShippedProgram.rc.in ${resources} @ONLY)

  add_executable(${target} WIN32 ${P_SOURCES})
  project_target_options(${target})
  project_hardened_image(${target})
  project_restricted_dll_search(${target})
  project_program_manifest(${target} DESCRIPTION "${P_DESCRIPTION}" RC ${resources})
  # The description, for the tests that read it back from the program.
  set_target_properties(${target} PROPERTIES STASHRUN_DESCRIPTION "${P_DESCRIPTION}")
  if(PROJECT_GC_LINKER_SCRIPT)
    target_link_options(${target} PRIVATE
      $<$<CONFIG:MinSizeRel,Release>:-Wl,-T,${PROJECT_GC_LINKER_SCRIPT}>)
  endif()
  if(PROJECT_LINKER_IS_GNU_LD)
    set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;SOURCE_DATE_EPOCH=${STASHRUN_RELEASE_TIME}")
    if(STASHRUN_RELEASE_TIME EQUAL 0)
      target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
    endif()
  elseif(MINGW AND CMAKE_LINKER MATCHES "lld")
    target_link_options(${target} PRIVATE -Wl,-Xlink=/timestamp:${STASHRUN_RELEASE_TIME})
  endif()
  # The release package holds the programs side by side at its top (cmake/Package.cmake);
  # a project that adds this one installs its own programs, not these.
  if(PROJECT_IS_TOP_LEVEL)
    install(TARGETS ${target} RUNTIME DESTINATION .)
  endif()
endfunction()
