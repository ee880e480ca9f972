# The package of stashrun's classes: stashrun::registry (clsRegister) and stashrun::sysinfo
# (clsSystemInfo), static libraries for 32-bit Windows that link only system libraries.
include(${CMAKE_CURRENT_LIST_DIR}/stashrunTargets.cmake)
