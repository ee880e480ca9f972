# The project's own build options, on the project's own targets only: GoogleTest and the
# targets of a project that adds this one build with their own.
#
# project_target_options(<target>)
# Called for each of the project's targets right where the target is defined (the shipped
# programs and the tests get it through project_shipped_program and project_gtest).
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
