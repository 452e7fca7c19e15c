# Precompiled headers: the JSON library and the standard headers nearly every unit reads (about a
# fifth of a unit's compile time); test programs add GoogleTest. cpp-httplib stays out: its
# behaviour is set by macros defined before it is included.
# On by default for Debug builds (CI's sanitizer build) only: with precompiled headers GCC 12's
# optimiser reports false -Warray-bounds overruns inside std::string at -O2.
# One header is precompiled for every library and one for every test program (each is well over
# 100 MB; one per target filled a CI disk). -Winvalid-pch with -Werror stops the build should a
# target's flags ever make the shared header unusable.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(bm_pch_default ON)
else()
  set(bm_pch_default OFF)
endif()
option(BM_PCH "Precompile the heaviest system headers" ${bm_pch_default})
set(BM_PCH_HEADERS <nlohmann/json.hpp> <functional> <map> <memory> <optional> <string> <string_view> <vector>)
if(BM_PCH)
  add_library(bm_pch_lib OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_unit.cpp)
  target_precompile_headers(bm_pch_lib PRIVATE ${BM_PCH_HEADERS})
  add_library(bm_pch_test OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_unit.cpp)
  target_precompile_headers(bm_pch_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/bm_test_paths.h ${BM_PCH_HEADERS}
    <gtest/gtest.h> <gmock/gmock.h>)
  target_link_libraries(bm_pch_test PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  target_link_libraries(bm_pch_lib PRIVATE nlohmann_json::nlohmann_json)
endif()

# pkg-config's -pthread (pango, glib) only defines _REENTRANT, which changes nothing with glibc,
# but a macro the shared precompiled header was made without makes it unusable; it is left out of
# an imported package's compile flags (glibc needs no flag to link threads).
function(bm_drop_reentrant target)
  get_target_property(opts ${target} INTERFACE_COMPILE_OPTIONS)
  if(opts)
    list(REMOVE_ITEM opts -pthread -D_REENTRANT)
    set_target_properties(${target} PROPERTIES INTERFACE_COMPILE_OPTIONS "${opts}")
  endif()
endfunction()

# bm_library(NAME DEPS...) — a library from every .cpp under the current folder.
function(bm_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    if(BM_PCH)
      target_precompile_headers(${name} REUSE_FROM bm_pch_lib)
    endif()
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(${name} ${scope} ${ARGN})
  endif()
endfunction()

# bm_test(NAME DIR [BATCHES N] DEPS...) — one GoogleTest program from every .cpp under tests/DIR.
# ctest runs each case as its own test (ctest -R finds a case by name), or, with BM_TEST_BATCHES,
# the program as N tests (default 1) that each run a gtest shard of its cases in one process: a
# start of a sanitizer build's test program costs about a third of a CPU second, more than most
# cases. A shard's output names its failing cases; a crash fails its shard.
function(bm_test name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "BATCHES" "")
  set(deps ${arg_UNPARSED_ARGUMENTS})
  if(NOT arg_BATCHES)
    set(arg_BATCHES 1)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  # The test paths header comes first, inside the precompiled header when there is one.
  if(BM_PCH)
    target_precompile_headers(${name} REUSE_FROM bm_pch_test)
  else()
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/bm_test_paths.h)
  endif()
  target_link_libraries(${name} PRIVATE ${deps} bm_test_paths engine_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if(BM_TEST_BATCHES)
    # GoogleTest deals the cases out round-robin, so a program's slow suite spreads over its
    # shards. COST: a shard runs about as long as a scenario and starts among them, after the
    # window runs.
    math(EXPR last "${arg_BATCHES} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}.${i} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      set_tests_properties(${name}.${i} PROPERTIES TIMEOUT 300 COST 10
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_BATCHES};GTEST_SHARD_INDEX=${i}")
    endforeach()
  else()
    # NO_PRETTY_VALUES: cases are named by their generators, not by a dump of the parameter.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# Unity builds (BM_UNITY, on unless a preset turns it off): a room that opts in with
# bm_unity(TARGET [SKIP FILE...]) is compiled BM_UNITY_BATCH sources to a unit, so the headers
# and the inline code its sources share are compiled once per batch instead of once per source
# (about 2.5 times less compile time for the rooms measured). The sources of a batch share one
# unit: the file-local names (anonymous namespace, static) of one source must not clash with
# another's in the same room, and a source must not leave a macro defined. A source that cannot
# follow that rule is named after SKIP and compiled alone. The clang presets turn unity off, so
# their builds still find an include a source lacks.
function(bm_unity target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SKIP")
  if(NOT BM_UNITY OR NOT TARGET ${target})
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BM_UNITY_BATCH})
  foreach(file IN LISTS arg_SKIP)
    set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
