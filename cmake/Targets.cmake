# Helpers that keep each folder's CMakeLists.txt to one line: sources are found by glob,
# so adding a file needs no edit here.

# Headers are included by their path below source/ or tools/ ("util/crc32.h",
# "Landshaper/export/x.h"). Each library's headers are reachable only through its own target: its
# include root is a folder of the build tree holding one link, named by that path, to the
# library's folder. A target sees the headers of the libraries it links and no others, so a use
# without its link fails to compile instead of linking by luck.
function(ls_include_root name out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^(source|tools)/" "" prefix ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${prefix} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${prefix} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# ls_library(NAME [DIRS subdir...] [DEPENDS lib...] [EXCLUDE file...])
# A static library of the .cpp files of the current folder (and of the named subfolders). DEPENDS
# names every library it uses; their headers reach it and its users through that link.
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
  ls_include_root(${name} root)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    # A folder with headers only (or nothing yet) is still a target others can name.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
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
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} bench_harness benchmark::benchmark)
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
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
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
endfunction()
