# The release package, stashrun-bitpanel-<version>-win32.zip (cpack, or the build's target
# "package"): both programs at its top, with README.txt (what each program is, stashrun's
# exit statuses), the full README.md, stashrun's hourly task (stashrun-hourly-task.xml), the
# task that tells of a failed backup (stashrun-failure-task.xml) and LICENSE. Where the
# toolchain links the C++ runtime as DLLs, they go beside the programs, where Windows looks
# for them first.
#
# CPack installs the files into a staging folder and cmake/ReleaseZip.cmake makes the ZIP
# from it (CPack's External generator): CPack's own ZIP generator gives every entry the time
# of its file and the builder's user and group ids, and the release ZIP's bytes must not
# depend on either. Beside the ZIP goes <zip>.sha256, in the format of sha256sum -c.
set(PACKAGE_RUNTIME_NOTE "")
if(STASHRUN_RUNTIME_DLLS)
  install(FILES ${STASHRUN_RUNTIME_DLLS} DESTINATION .)
  set(PACKAGE_RUNTIME_NOTE "\nThe DLLs beside the programs are the C++ runtime they were built with.\n")
endif()
# Notepad of every Windows version shows a text with CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/docs/package-readme.txt ${CMAKE_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
# The tasks for the Task Scheduler, to edit and import (schtasks /create /xml): the hourly
# backup, and the warning of a failed one.
install(FILES ${CMAKE_BINARY_DIR}/README.txt ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/docs/stashrun-hourly-task.xml
              ${PROJECT_SOURCE_DIR}/docs/stashrun-failure-task.xml
              ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

# zip (Info-ZIP) writes the ZIP, after touch (POSIX) has set the times of its files, so the
# package is made where both run (the Linux build machine); osslsigncode signs the programs
# when the environment names a certificate (STASHRUN_SIGN_PFX, read when the package is made,
# as the password is).
find_program(STASHRUN_ZIP zip)
find_program(STASHRUN_OSSLSIGNCODE osslsigncode)
if(NOT STASHRUN_ZIP)
  message(WARNING "zip not found: the release package (target package) cannot be made")
endif()

set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/ReleaseZip.cmake)
# One staging folder, named as the ZIP's top folder, with no folder per install component.
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_PACKAGE_NAME stashrun-bitpanel)
set(CPACK_PACKAGE_FILE_NAME stashrun-bitpanel-${PROJECT_VERSION}-win32)
set(CPACK_SOURCE_GENERATOR "")
# What cmake/ReleaseZip.cmake reads (CPack hands on the variables named CPACK_*).
set(CPACK_STASHRUN_RELEASE_TIME ${STASHRUN_RELEASE_TIME})
set(CPACK_STASHRUN_ZIP ${STASHRUN_ZIP})
set(CPACK_STASHRUN_OSSLSIGNCODE ${STASHRUN_OSSLSIGNCODE})
set(CPACK_STASHRUN_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/sign-program.sh)
set(CPACK_STASHRUN_SIGNED_PROGRAMS stashrun.exe bitpanel.exe)
include(CPack)
