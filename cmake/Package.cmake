# The release package, stashrun-bitpanel-<version>-win32.zip (cpack, or the build's target
# "package"): both programs at its top, with README.txt (what each program is, stashrun's
# exit statuses) and the full README.md. Where the toolchain links the C++ runtime as DLLs,
# they go beside the programs, where Windows looks for them first.
set(PACKAGE_RUNTIME_NOTE "")
if(PROJECT_RUNTIME_DLLS)
  install(FILES ${PROJECT_RUNTIME_DLLS} DESTINATION .)
  set(PACKAGE_RUNTIME_NOTE "\nThe DLLs beside the programs are the C++ runtime they were built with.\n")
endif()
# Notepad of every Windows version shows a text with CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/docs/package-readme.txt ${CMAKE_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME stashrun-bitpanel)
set(CPACK_PACKAGE_FILE_NAME stashrun-bitpanel-${PROJECT_VERSION}-win32)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
