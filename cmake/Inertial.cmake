# Build helpers shared by every folder. Sources are found by globbing so that adding a
# file needs no CMake edit.

# The shared test data sits beside the checkout (or two levels up from a linked work tree).
set(_testdata "${CMAKE_SOURCE_DIR}/../shared/testdata")
if(NOT EXISTS "${_testdata}" AND EXISTS "${CMAKE_SOURCE_DIR}/../../shared/testdata")
  set(_testdata "${CMAKE_SOURCE_DIR}/../../shared/testdata")
endif()
set(INERTIAL_TESTDATA_DIR "${_testdata}" CACHE PATH "Shared test data")

# inertial_library(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# A static library from every .cpp below the current folder, except tests/, fuzz/ and main.cpp
# files. Tests in ./tests/ become one test executable <name>_tests.
function(inertial_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/(tests|fuzz)/")
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  foreach(ex IN LISTS A_EXCLUDE_DIRS)
    list(FILTER srcs EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY INERTIAL_LIBRARIES ${name})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  if(INERTIAL_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    inertial_tests(${name}_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests DEPS ${name} ${A_TEST_DEPS})
  endif()
endfunction()

# inertial_tests(<exe> DIR <dir> DEPS <targets>...)
function(inertial_tests exe)
  cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${exe} ${tsrcs})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${A_DIR})
  target_link_libraries(${exe} PRIVATE ${A_DEPS} testsupport_paths GTest::gtest_main GTest::gmock Threads::Threads)
  # The build's folders come from one generated source (testsupport/BuildPaths.h), never from the
  # command line, so that the tests' objects are the same in every checkout.
  target_compile_options(${exe} PRIVATE -include testsupport/BuildPaths.h)
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES TIMEOUT 600)
endfunction()

# inertial_program(<name> SOURCES <files>... DEPS <targets>...): one deliverable executable.
function(inertial_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} Threads::Threads)
endfunction()

# inertial_benchmark(<name> SOURCES <files>... DEPS <targets>...): a Google Benchmark executable.
function(inertial_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT INERTIAL_BENCH OR NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# Adds every sub-folder that has its own CMakeLists.txt (one per program).
function(inertial_add_program_folders)
  file(GLOB _program_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(NOT child STREQUAL "framework" AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
