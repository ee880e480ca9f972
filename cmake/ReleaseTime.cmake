# STASHRUN_RELEASE_TIME: the one time that the release's bytes carry, in seconds since 1970
# (UTC): the programs' PE time stamp and the times of the release ZIP's entries. So two builds
# of one commit give the same bytes, whenever and wherever they run. It is, in this order:
#   - SOURCE_DATE_EPOCH from the environment, when it is set (the reproducible-builds
#     convention; read when CMake configures the tree);
#   - the time of the source tree's last git commit;
#   - 0, where no commit is known (a tree without git).
# A new commit or checkout configures the tree again, so the time follows the commit.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(STASHRUN_RELEASE_TIME "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT STASHRUN_RELEASE_TIME MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not '${STASHRUN_RELEASE_TIME}'")
  endif()
else()
  set(STASHRUN_RELEASE_TIME 0)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(STASHRUN_RELEASE_TIME ${commit_time})
    endif()
    # HEAD's log gets a line with every commit and checkout.
    if(EXISTS "${git_dir}/logs/HEAD")
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
                   CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
  endif()
endif()
