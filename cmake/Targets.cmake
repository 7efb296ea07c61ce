# Helpers that keep each folder's CMakeLists.txt to one line: sources are found by glob,
# so adding a file needs no edit here.

set(LS_INCLUDE_ROOTS ${CMAKE_SOURCE_DIR}/source ${CMAKE_SOURCE_DIR}/tools)

# ls_library(NAME [DIRS subdir...] [DEPENDS lib...] [EXCLUDE file...])
# A static library of the .cpp files of the current folder (and of the named subfolders).
function(ls_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d ${ARG_DIRS})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND sources ${more})
  endforeach()
  foreach(x ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${LS_INCLUDE_ROOTS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    # A folder with headers only (or nothing yet) is still a target others can name.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${LS_INCLUDE_ROOTS})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# ls_test(NAME LIBS lib...): one GoogleTest program of every .cpp below the current folder,
# its cases discovered one by one by CTest.
function(ls_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    LS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LS_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    LS_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus"
    LS_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# ls_bench(NAME SOURCES... LIBS lib...): a Google Benchmark program bench_NAME.
function(ls_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(bench_${name} PRIVATE ${LS_INCLUDE_ROOTS} ${CMAKE_SOURCE_DIR}/bench)
  add_dependencies(bench bench_${name})
endfunction()

# ls_fuzz(NAME SOURCES... LIBS lib...): a libFuzzer target fuzz_NAME whose seed corpus is the
# folder corpus/ beside it. In a test build the same entry point is linked with a replay driver
# and every corpus file runs through it as one CTest test.
function(ls_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz_corpus.${name}
      COMMAND fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  endif()
  target_include_directories(fuzz_${name} PRIVATE ${LS_INCLUDE_ROOTS})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
endfunction()
