# The classes clsRegister and clsSystemInfo as a CMake package for other projects:
#   cmake --install <build> --component development --prefix <P>
# puts their public headers under <P>/include/stashrun/ (<P>/include is the include folder
# of the package's targets), the static libraries under <P>/lib, the package configuration
# under <P>/lib/cmake/stashrun/ and the licence under <P>/share/doc/stashrun/ (the folders
# are GNUInstallDirs', which a project may set: CMAKE_INSTALL_INCLUDEDIR, _LIBDIR,
# _DATAROOTDIR), after which
#   find_package(stashrun CONFIG REQUIRED)
# gives the targets stashrun::registry and stashrun::sysinfo. Only an installation of that
# component puts them there: a full installation, the release package's, leaves them out.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)
set(package_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/stashrun)

install(TARGETS stashrun_registry stashrun_sysinfo EXPORT stashrun
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development EXCLUDE_FROM_ALL
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development EXCLUDE_FROM_ALL)
install(EXPORT stashrun FILE stashrunTargets.cmake NAMESPACE stashrun::
  DESTINATION ${package_config_dir} COMPONENT development EXCLUDE_FROM_ALL)

# The libraries are 32-bit: the version file turns the package down for a 64-bit build.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/stashrunConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/stashrunConfig.cmake
              ${PROJECT_BINARY_DIR}/stashrunConfigVersion.cmake
  DESTINATION ${package_config_dir} COMPONENT development EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/stashrun
  COMPONENT development EXCLUDE_FROM_ALL)
