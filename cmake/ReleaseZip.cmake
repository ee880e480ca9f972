# The release ZIP, made by cpack (CPack's External generator, cmake/Package.cmake) from the
# staging folder into which it installed the package's files:
#  1. when STASHRUN_SIGN_PFX names a code-signing certificate, signs each program (SHA-256
#     Authenticode, cmake/sign-program.sh), and fails the package if one cannot be signed;
#  2. zips the folder with fixed entries: its files in byte order of their names under one
#     top folder, no folder entries, every time the release time (STASHRUN_RELEASE_TIME, in
#     UTC; the ZIP format starts in 1980), no user or group ids or other extra fields;
#  3. writes <zip>.sha256 beside it, as sha256sum writes it.
# What it made of an earlier package is removed first, so a failure leaves no ZIP behind.
set(folder ${CPACK_TEMPORARY_DIRECTORY})
set(name ${CPACK_PACKAGE_FILE_NAME})
set(zip ${CPACK_TOPLEVEL_DIRECTORY}/${name}.zip)
file(REMOVE ${zip} ${zip}.sha256
     ${CPACK_PACKAGE_DIRECTORY}/${name}.zip ${CPACK_PACKAGE_DIRECTORY}/${name}.zip.sha256)

if(NOT "$ENV{STASHRUN_SIGN_PFX}" STREQUAL "")
  if(NOT CPACK_STASHRUN_OSSLSIGNCODE)
    message(FATAL_ERROR "STASHRUN_SIGN_PFX is set, but osslsigncode was not found: nothing is "
                        "signed and no package is made")
  endif()
  foreach(program IN LISTS CPACK_STASHRUN_SIGNED_PROGRAMS)
    execute_process(COMMAND bash ${CPACK_STASHRUN_SIGN_SCRIPT} ${CPACK_STASHRUN_OSSLSIGNCODE}
                            ${folder}/${program}
                    RESULT_VARIABLE signed OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT signed EQUAL 0)
      message(FATAL_ERROR "Signing ${program} with the certificate $ENV{STASHRUN_SIGN_PFX} "
                          "failed, so no package is made. osslsigncode said:\n${said}")
    endif()
    message(STATUS "Signed ${program}")
  endforeach()
endif()

if(NOT CPACK_STASHRUN_ZIP)
  message(FATAL_ERROR "zip (Info-ZIP) was not found: the release ZIP cannot be made")
endif()
set(time ${CPACK_STASHRUN_RELEASE_TIME})
if(time LESS 315532800) # 1980-01-01, the first time a ZIP entry can hold
  set(time 315532800)
endif()
file(GLOB files RELATIVE ${CPACK_TOPLEVEL_DIRECTORY} ${folder}/*)
list(SORT files)
foreach(file IN LISTS files)
  execute_process(COMMAND touch -d @${time} ${CPACK_TOPLEVEL_DIRECTORY}/${file}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C
                        ${CPACK_STASHRUN_ZIP} -X -D -q -9 ${zip} ${files}
                WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)

file(SHA256 ${zip} sum)
file(WRITE ${zip}.sha256 "${sum}  ${name}.zip\n")
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip} ${zip}.sha256)
