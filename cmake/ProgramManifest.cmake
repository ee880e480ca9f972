# project_program_manifest(<target> DESCRIPTION <text> [RC <rc>])
# Gives a program its application manifest, for every toolchain: the one template
# cmake/Program.manifest.in (execution level, DPI awareness, the UTF-8 code page, the
# supported Windows versions), configured with the target's name, the project's version and
# DESCRIPTION, for the shipped programs and for the tests that must run as they do. The
# manifest resource is cmake/ProgramManifest.rc.in, configured beside it as
# <target>.manifest.rc: the program's own RC includes it; without RC it is the program's
# resource file itself.
#
# windres (MinGW) embeds the manifest through the .rc, which names it: CMake does not see
# that, so the .rc is made to depend on the manifest, and a changed manifest rebuilds the
# resource (set in the target's own folder, where the dependency applies). MSVC's linker
# writes a manifest of its own into every executable, and a second one from the .rc would be a
# duplicate resource: there the manifest goes to the linker as a source, merged into the
# linker's (by the manifest tool in Visual Studio, by CMake's link step with mt for Ninja and
# NMake), the .rc leaves its own out (#ifndef PROJECT_LINKER_MANIFEST), and the manifest
# alone says how the program runs elevated: no UAC entry from the linker.

# The project's version as Windows writes it, four numbers.
set(PROJECT_PROGRAM_VERSION
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)

# project_program_variables(<target> <description>)
# Sets, in the caller's scope, what the resource templates read of a program: PROGRAM_NAME,
# PROGRAM_DESCRIPTION, PROGRAM_VERSION (four numbers) and PROGRAM_VERSION_NUMBERS (the same
# numbers as VERSIONINFO takes them, "1, 0, 0, 0").
macro(project_program_variables target description)
  set(PROGRAM_NAME ${target})
  set(PROGRAM_DESCRIPTION "${description}")
  set(PROGRAM_VERSION ${PROJECT_PROGRAM_VERSION})
  string(REPLACE "." ", " PROGRAM_VERSION_NUMBERS "${PROGRAM_VERSION}")
endmacro()

function(project_program_manifest target)
  cmake_parse_arguments(M "" "DESCRIPTION;RC" "" ${ARGN})
  project_program_variables(${target} "${M_DESCRIPTION}")
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(manifest_rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/Program.manifest.in ${manifest} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ProgramManifest.rc.in ${manifest_rc} @ONLY)
  set(rc ${manifest_rc})
  if(M_RC)
    set(rc ${M_RC})
  endif()
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${manifest};${manifest_rc}")
  if(MSVC)
    target_sources(${target} PRIVATE ${manifest})
    target_compile_definitions(${target} PRIVATE PROJECT_LINKER_MANIFEST)
    target_link_options(${target} PRIVATE /MANIFESTUAC:NO)
  endif()
endfunction()
