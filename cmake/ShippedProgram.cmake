# project_shipped_program(<target> <sources...>)
# One of the two programs the repository ships: a GUI-subsystem executable whose resources
# get the project's version, linked so that unused code really goes in the release builds,
# and installed into the release package (when this is the top-level project).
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
  add_executable(${target} WIN32 ${ARGN})
  target_compile_definitions(${target} PRIVATE
    VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    VERSION_MINOR=${PROJECT_VERSION_MINOR}
    VERSION_PATCH=${PROJECT_VERSION_PATCH})
  # windres reads <target>.manifest through the .rc, but CMake does not see that: a changed
  # manifest rebuilds the .rc.
  set_source_files_properties(${target}.rc PROPERTIES
    OBJECT_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${target}.manifest)
  if(MSVC)
    # MSVC's linker writes a manifest of its own into every executable, and a second one
    # from the .rc would be a duplicate resource. So the program's <target>.manifest goes to
    # the linker as a source, merged into the linker's (by the manifest tool in Visual
    # Studio, by CMake's link step with mt for Ninja and NMake), and the .rc leaves its own
    # out. The program's manifest alone says how it runs elevated: no UAC entry from the linker.
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${target}.manifest)
    target_compile_definitions(${target} PRIVATE PROJECT_LINKER_MANIFEST)
    target_link_options(${target} PRIVATE /MANIFESTUAC:NO)
  endif()
  if(PROJECT_GC_LINKER_SCRIPT)
    target_link_options(${target} PRIVATE
      $<$<CONFIG:MinSizeRel,Release>:-Wl,-T,${PROJECT_GC_LINKER_SCRIPT}>)
  endif()
  # The release package holds the programs side by side at its top (cmake/Package.cmake);
  # a project that adds this one installs its own programs, not these.
  if(PROJECT_IS_TOP_LEVEL)
    install(TARGETS ${target} RUNTIME DESTINATION .)
  endif()
endfunction()
