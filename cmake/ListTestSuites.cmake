# Run after the test program is built: lists its test suites and writes a
# CTest file with one test per suite (the program run with the suite's
# filter). Each process then starts once for a whole suite rather than once
# for every test, which under the sanitizers saves most of the suite's time.
#
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D "TEST_ENVIRONMENT=A=1|B=2" -P ListTestSuites.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}")
endif()

# Variables are separated by "|" on the command line.
string(REPLACE "|" ";" environment "${TEST_ENVIRONMENT}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suites are the unindented lines ("Suite." or "Prefix/Suite.  # TypeParam ...").
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([=[${suite}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=] --gtest_color=no)\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES ENVIRONMENT [=[${environment}]=] TIMEOUT 600)\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
