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
  # GCC 12 optimising sees overlapping copies inside std::string's operator+, writes
  # before a growing array and reads and copies past the ends of std::string and
  # vector::insert that cannot happen (the version's known false positives: at -O3 in
  # every folder, at -O2 in the test programs). The same checks still run unoptimised,
  # and clang's in the sanitizers' build.
  foreach(check IN ITEMS restrict stringop-overflow stringop-overread array-bounds)
    list(APPEND CORVALE_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-${check}>)
  endforeach()
endif()

# Unity builds: a library's or a test program's sources compiled in groups, one compile a
# group, so the headers they share are read and their inline code compiled once a group
# (most of a source's compile time is its headers). The test command's build turns it on;
# every other build compiles each source alone, which is where a source or a header that
# misses an include it needs shows. Sources that could change one another's meaning when
# compiled together (file-local names, macros, using-directives) are kept apart by
# cmake/unity_groups.py; a source that fits no group is compiled alone.
option(CORVALE_UNITY_BUILD "Compile the sources of each library and test program in groups" OFF)
set(CORVALE_UNITY_GROUP_SIZE 8 CACHE STRING "Most sources a unity group compiles at once")
if(CORVALE_UNITY_BUILD)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a source included into a group for a header, and a class of a header
    # that holds a file-local type is a warning there; compiled alone, as every other
    # build compiles it, the same source is fine, and is still checked.
    list(APPEND CORVALE_WARNINGS -Wno-subobject-linkage)
  endif()
  # The system's interpreter first: a version manager's shim found first on the PATH
  # costs seconds a call, and the groups are chosen once a target.
  find_program(CORVALE_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(CORVALE_PYTHON3 python3)
  if(NOT CORVALE_PYTHON3)
    message(WARNING "No python3 to choose the unity groups with: every source is compiled alone")
  endif()
endif()

# corvale_unity_sources(<target> <sources-variable>): puts the sources in their groups;
# the variable gets them back in compile order, and <target>_UNITY says whether the
# target (not made yet) is to be built in groups (corvale_unity_build).
function(corvale_unity_sources target sources_var)
  set(${target}_UNITY OFF PARENT_SCOPE)
  if(NOT CORVALE_UNITY_BUILD OR NOT CORVALE_PYTHON3)
    return()
  endif()
  set(scanned)
  set(others)
  foreach(source IN LISTS ${sources_var})
    get_filename_component(path ${source} ABSOLUTE)
    if(path MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS ${path})
      list(APPEND scanned ${path})
    else()
      list(APPEND others ${source})
    endif()
  endforeach()
  list(LENGTH scanned count)
  if(count LESS 2)
    return()
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.unity-sources)
  list(JOIN scanned "\n" lines)
  file(WRITE ${list_file} "${lines}\n")
  execute_process(
    COMMAND ${CORVALE_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py ${CORVALE_UNITY_GROUP_SIZE}
            ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include -- ${list_file}
    OUTPUT_VARIABLE groups RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(WARNING "${target}: no unity groups (cmake/unity_groups.py failed): every source is compiled alone")
    return()
  endif()
  # A source's edit may change its groups: the next build chooses them again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scanned} ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py)
  string(REPLACE "\n" ";" groups "${groups}")
  set(ordered)
  foreach(line IN LISTS groups)
    if(line MATCHES "^([^\t]+)\t(.+)$")
      set(group ${CMAKE_MATCH_1})
      set(path ${CMAKE_MATCH_2})
      list(APPEND ordered ${path})
      if(group STREQUAL "alone")
        set_source_files_properties(${path} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      else()
        set_source_files_properties(${path} PROPERTIES UNITY_GROUP ${target}_${group})
      endif()
    endif()
  endforeach()
  set(${sources_var} ${ordered} ${others} PARENT_SCOPE)
  set(${target}_UNITY ON PARENT_SCOPE)
endfunction()

function(corvale_unity_build target)
  if(${target}_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
endfunction()

# corvale_library(<target> SOURCES ... [DEPS ...] [SYSTEM_DEPS ...])
# A library target for one folder. DEPS are our own targets (the layering rule is
# enforced by listing only folders below this one); SYSTEM_DEPS are outside libraries.
function(corvale_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  corvale_unity_sources(${target} ARG_SOURCES)
  add_library(${target} STATIC ${ARG_SOURCES})
  corvale_unity_build(${target})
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
# source must still compile on its own includes. Not in unity builds: there a group reads
# the headers once anyway, and the precompiled header cost more than it saved (a test
# program of six groups took 55 s of processor time with it, 43 s without); it also holds
# the build folder's absolute paths, so the compiler cache of one folder missed every
# test source compiled in another.
if(CORVALE_UNITY_BUILD)
  set(CORVALE_TEST_PRECOMPILED_HEADERS_DEFAULT OFF)
else()
  set(CORVALE_TEST_PRECOMPILED_HEADERS_DEFAULT ON)
endif()
option(CORVALE_TEST_PRECOMPILED_HEADERS "Precompile the headers every test reads" ${CORVALE_TEST_PRECOMPILED_HEADERS_DEFAULT})
set(CORVALE_TEST_HEADERS
  <gtest/gtest.h> <algorithm> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <map> <memory> <sstream> <string> <thread> <vector>)

# corvale_test(<target> SOURCES ... DEPS ...)
# One GoogleTest executable; every test gets a fresh CORVALE_HOME from the shared main.
function(corvale_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  corvale_unity_sources(${target} ARG_SOURCES)
  add_executable(${target} ${ARG_SOURCES})
  corvale_unity_build(${target})
  target_compile_options(${target} PRIVATE ${CORVALE_WARNINGS} ${CORVALE_DRIVER_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} corvale_test_main GTest::gtest GTest::gmock)
  if(CORVALE_TEST_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${CORVALE_TEST_HEADERS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Without time stamps the precompiled header is the same file on every build of
      # the folder, so the compiler cache finds the sources compiled with it again.
      target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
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
  target_compile_options(${target} PRIVATE ${CORVALE_WARNINGS} ${CORVALE_DRIVER_OPTIONS})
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
