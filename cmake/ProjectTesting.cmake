# GoogleTest, built from its sources with the same (cross) compiler as the programs.
# On Debian the sources are in /usr/src/googletest (package googletest); elsewhere point
# GTEST_SOURCE_DIR at a GoogleTest source tree, or let find_package find an installed one.
set(GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest source tree")

if(STASHRUN_BUILD_TESTS)
  if(EXISTS "${GTEST_SOURCE_DIR}/CMakeLists.txt")
    # GoogleTest builds with its own flags; under MSVC its default, the static runtime, is
    # the project's too.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory("${GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    set(STASHRUN_GTEST_LIBS gtest)
  else()
    find_package(GTest)
    if(NOT GTest_FOUND)
      message(WARNING "GoogleTest not found: tests are not built")
      set(STASHRUN_BUILD_TESTS OFF)
    else()
      set(STASHRUN_GTEST_LIBS GTest::gtest)
    endif()
  endif()
  if(STASHRUN_BUILD_TESTS)
    enable_testing()
  endif()
endif()

# A build whose programs need the runtime DLLs of its toolchain: CTest puts their folders on
# Wine's search path (WINEPATH, Wine's PATH for DLLs) for every test it runs.
if(STASHRUN_BUILD_TESTS AND STASHRUN_RUNTIME_DLLS)
  set(wine_path "")
  foreach(dll IN LISTS STASHRUN_RUNTIME_DLLS)
    get_filename_component(dir "${dll}" DIRECTORY)
    string(REPLACE "/" "\\" dir "Z:${dir}") # Wine's drive Z: is the Unix root
    list(APPEND wine_path "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES wine_path)
  file(WRITE ${CMAKE_BINARY_DIR}/wine-path.cmake "set(ENV{WINEPATH} [=[${wine_path}]=])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/wine-path.cmake)
endif()

# The test cases that may be skipped, each for its reason (each skips only where its reason
# holds, and says so); a skip of any other test fails its program (tests/support/TestMain.cpp,
# the main function of every test program). "Suite.*" names every test of a suite whose
# fixture skips.
set(PROJECT_TESTS_THAT_MAY_SKIP
  # Keyboard input goes to the desktop's focused window, which another program may hold.
  WaitingInput.KeyIsDispatchedWhileAHandlerKeepsPosting
  # Windows older than 10 version 1903 ignores the manifest's UTF-8 code page (Wine honours it).
  WholeKeyCodePage.IsTheOneThisProgramIsBuiltFor
  Utf8CodePage.*
  # Wine's own per-program settings (Windows version, DLL overrides): nothing to set on Windows.
  ProbeProcess.OsTableRowsThroughTheRealGetVersionEx
  ProbeProcess.ShellLibraryThatCannotLoadMakesConstructionFail
  # Characters chosen for code page 1252, or for one without Cyrillic: another system code page.
  CodePage1252.*
  InScratchDirectory.ACommandLineTheCodePageCannotCarryIsNeverHandedOn
  InScratchDirectory.AFolderTheCodePageCannotNameIsRefusedByItsRealName
  # A file system that keeps no short (8.3) names.
  InScratchDirectory.AShortNameOfTheFolderHasTheFinalPathOfItsLongName
  # A screen of a DPI whose geometry the test does not know (the runs at 120 and 144 DPI,
  # tests/bitpanel/CMakeLists.txt, may skip nothing).
  PanelTest.ControlsStandWhereTheLoadStepsPutThem)

# project_gtest_verdict(<test> [<fail expression>...])
# How CTest judges a GoogleTest program that runs under Wine. A Wine process whose server went
# away ends with status 0 in the middle of its output, so such a run passes only when
# GoogleTest got as far as its summary and nothing failed. A pass expression makes CTest
# ignore the exit status, so the Wine wrapper's line for a run that ended otherwise than with
# status 0 (cmake/wine-run.sh: a crash after the summary, say) fails it too. Where nothing
# runs under Wine, the exit status decides.
function(project_gtest_verdict test)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(fail "\\[  FAILED  \\]" "wineserver crashed" "wine-run\\.sh: .* failed: " ${ARGN})
    set_tests_properties(${test} PROPERTIES
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]" FAIL_REGULAR_EXPRESSION "${fail}")
  endif()
endfunction()

# project_gtest(NAME <name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>])
# One GoogleTest executable with the project's options and main function (a skip fails it,
# above), registered as one CTest test; under a cross build CTest runs it through
# CMAKE_CROSSCOMPILING_EMULATOR (Wine).
function(project_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  project_target_options(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} test_support project_gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  project_gtest_verdict(${T_NAME})
  if(T_TIMEOUT)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()
