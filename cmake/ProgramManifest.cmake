# project_program_manifest(<target> <manifest> <rc>)
# Embeds an application manifest into a program, for every toolchain, the one way that the
# shipped programs and the tests share.
#
# windres (MinGW) embeds it through the .rc, which names it: CMake does not see that, so the
# .rc is made to depend on the manifest, and a changed manifest rebuilds the resource (set in
# the target's own folder, where the dependency applies). MSVC's linker writes a manifest of
# its own into every executable, and a second one from the .rc would be a duplicate
# resource: there the manifest goes to the linker as a source, merged into the linker's (by
# the manifest tool in Visual Studio, by CMake's link step with mt for Ninja and NMake), the
# .rc leaves its own out (#ifndef PROJECT_LINKER_MANIFEST), and the manifest alone says how
# the program runs elevated: no UAC entry from the linker.
function(project_program_manifest target manifest rc)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS ${manifest})
  if(MSVC)
    target_sources(${target} PRIVATE ${manifest})
    target_compile_definitions(${target} PRIVATE PROJECT_LINKER_MANIFEST)
    target_link_options(${target} PRIVATE /MANIFESTUAC:NO)
  endif()
endfunction()
