# morvane_test(<suite> SOURCES <files...> [LIBS <targets...>] [DEFINITIONS <defs...>] [OFFSCREEN])
#
# The one way a test folder adds a GoogleTest executable: <suite>_test, built from the sources
# listed, with the folder and tests/support on its include path. Each test case becomes its own
# CTest test named <suite>_<TestSuite>.<TestCase>, so that `ctest -R '^<suite>_'` picks a suite.
# Every case carries the label "unit": CI runs them first (`ctest -L unit`), before the end-to-end
# tests. OFFSCREEN runs the cases on Qt's offscreen platform, without a display.
include_guard(GLOBAL)
include(GoogleTest)

function(morvane_test suite)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OFFSCREEN" "" "SOURCES;LIBS;DEFINITIONS")
  set(target ${suite}_test)
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                                               ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
  set(properties TIMEOUT 300 LABELS unit)
  if(arg_OFFSCREEN)
    list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${suite}_" DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()
