# The project's own build options, on the project's own targets only: GoogleTest and the
# targets of a project that adds this one build with their own.
#
# project_target_options(<target>)
# Warnings on, ANSI Win32 (no UNICODE) with a lean windows.h; for MinGW no runtime DLLs
# beside the executables (the C++ runtime and winpthreads are linked in) unless the toolchain
# names the runtime DLLs that its programs need (the clang build), and the standard size
# options of the shipped builds: drop unused sections, strip.
#
# Everything is set on the target itself, PRIVATE, rather than through a linked INTERFACE
# target: a static library passes the link options of the targets it links on to whatever
# links it, and the class libraries are linked by other projects' programs.
function(project_target_options target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  endif()
  target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  if(MINGW)
    if(NOT STASHRUN_RUNTIME_DLLS)
      target_link_options(${target} PRIVATE -static)
    endif()
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:MinSizeRel,Release>:-ffunction-sections>
      $<$<CONFIG:MinSizeRel,Release>:-fdata-sections>)
    target_link_options(${target} PRIVATE
      $<$<CONFIG:MinSizeRel,Release>:-Wl,--gc-sections>
      $<$<CONFIG:MinSizeRel,Release>:-s>)
  endif()
endfunction()

# project_options_for_folder(<folder>)
# Gives the options to every target built in <folder> and in the folders it adds, so that no
# target of the tree goes without them. Folders from outside the project's source tree
# (GoogleTest's sources) are left to their own options.
function(project_options_for_folder folder)
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      project_target_options(${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subfolder}" NORMALIZE ours)
    if(ours)
      project_options_for_folder("${subfolder}")
    endif()
  endforeach()
endfunction()
