# project_shipped_program(<target> DESCRIPTION <text> SOURCES <sources...>)
# One of the two programs the repository ships: a GUI-subsystem executable with the project's
# options (cmake/ProjectOptions.cmake) and its version information and manifest
# (cmake/ProgramManifest.cmake), linked with a fixed PE time stamp and, in the release
# builds, so that unused code really goes, and installed into the release package (when
# this is the top-level project).
#
# The resources come from configured files: cmake/ShippedProgram.rc.in and the program's own
# <target>.manifest.in beside its sources. Both take the project's version (project() in
# CMakeLists.txt) and the DESCRIPTION given here, so that a new version is one edit.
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

function(project_shipped_program target)
  cmake_parse_arguments(P "" "DESCRIPTION" "SOURCES" ${ARGN})
  set(PROGRAM_NAME ${target})
  set(PROGRAM_DESCRIPTION "${P_DESCRIPTION}")
  set(PROGRAM_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  string(REPLACE "." ", " PROGRAM_VERSION_NUMBERS "${PROGRAM_VERSION}")
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${target}.manifest.in ${manifest} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ShippedProgram.rc.in ${resources} @ONLY)

  add_executable(${target} WIN32 ${P_SOURCES})
  project_target_options(${target})
  project_program_manifest(${target} ${manifest} ${resources})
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
