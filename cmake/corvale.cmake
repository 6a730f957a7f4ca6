# Helpers every folder uses, so that targets are declared the same way everywhere.

# Warnings stop our own builds (CI, scripts/build.sh, a developer's git checkout) but
# not a user's: a newer compiler or another optimisation level finds new warnings,
# often inside the standard library, and a user's build must not fail on them.
if(EXISTS "${PROJECT_SOURCE_DIR}/.git")
  set(CORVALE_WERROR_DEFAULT ON)
else()
  set(CORVALE_WERROR_DEFAULT OFF)
endif()
option(CORVALE_WERROR "Treat compiler warnings as errors" ${CORVALE_WERROR_DEFAULT})

set(CORVALE_WARNINGS -Wall -Wextra)
if(CORVALE_WERROR)
  list(APPEND CORVALE_WARNINGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 sees overlapping copies inside std::string's operator+, writes
  # before a growing array and reads and copies past the ends of vector::insert that
  # cannot happen (the version's known false positives, found in every folder). The
  # same checks still run in the -O2 builds, developers' and the sanitizers'.
  foreach(check IN ITEMS restrict stringop-overflow stringop-overread array-bounds)
    list(APPEND CORVALE_WARNINGS $<$<CONFIG:Release>:-Wno-${check}>)
  endforeach()
endif()

# corvale_library(<target> SOURCES ... [DEPS ...] [SYSTEM_DEPS ...])
# A library target for one folder. DEPS are our own targets (the layering rule is
# enforced by listing only folders below this one); SYSTEM_DEPS are outside libraries.
function(corvale_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${CORVALE_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_SYSTEM_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_SYSTEM_DEPS})
  endif()
endfunction()

# Each test in a process of its own shows which one failed by name; a whole program in
# one process skips thousands of process starts, which under the sanitizers cost more
# than the tests themselves (the test command's choice).
option(CORVALE_TEST_WHOLE_PROGRAMS "Run each test program as one test" OFF)

# The headers nearly every test source reads, parsed once a test program instead of once
# a source: the test framework's was most of a test's compile time. Switched off, every
# source must still compile on its own includes.
option(CORVALE_TEST_PRECOMPILED_HEADERS "Precompile the headers every test reads" ON)
set(CORVALE_TEST_HEADERS
  <gtest/gtest.h> <algorithm> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <map> <memory> <sstream> <string> <thread> <vector>)

# corvale_test(<target> SOURCES ... DEPS ...)
# One GoogleTest executable; every test gets a fresh CORVALE_HOME from the shared main.
function(corvale_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${CORVALE_WARNINGS} ${CORVALE_INSTRUMENTED_DRIVER_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} corvale_test_main GTest::gtest GTest::gmock)
  if(CORVALE_TEST_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${CORVALE_TEST_HEADERS})
  endif()
  if(CORVALE_TEST_WHOLE_PROGRAMS)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "CORVALE_DISPLAY=headless" TIMEOUT 3000)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "CORVALE_DISPLAY=headless" TIMEOUT 120)
  endif()
endfunction()

# corvale_benchmark(<target> SOURCES ... DEPS ...)
function(corvale_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${CORVALE_WARNINGS} ${CORVALE_INSTRUMENTED_DRIVER_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# corvale_fuzzer(<target> SOURCES ... DEPS ...): a libFuzzer target.
function(corvale_fuzzer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${CORVALE_WARNINGS} -fsanitize=fuzzer,address,undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()
