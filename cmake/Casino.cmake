# Shared helpers for the project's targets.
include(GoogleTest)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

if(CASINO_FUZZ)
  add_custom_target(fuzzers)
endif()

# casino_test(NAME SOURCES a.cpp b.cpp LIBS lib...): a GoogleTest executable registered with ctest.
function(casino_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(CASINO_FUZZ)
    # Declared but never built, so callers' target_* calls still resolve.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES TIMEOUT 300)
endfunction()

# casino_drive_test(NAME SOURCES ... LIBS ...): a test that runs the built `casino` through the
# automation driver; it is built after the client and finds it as CASINO_BINARY.
function(casino_drive_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  casino_test(${name} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
  if(TARGET casino)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    add_dependencies(${name} casino)
    target_compile_definitions(${name} PRIVATE CASINO_BINARY="$<TARGET_FILE:casino>")
  endif()
endfunction()

# casino_bench(NAME SOURCES ... LIBS ...): a Google Benchmark executable (not run by ctest).
function(casino_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(CASINO_FUZZ)
    add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# casino_fuzz(NAME SOURCES ... LIBS ... CORPUS dir): a libFuzzer target, built only in the fuzz
# preset; ctest runs it over its seed corpus once, without mutation.
function(casino_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT CASINO_FUZZ)
    add_executable(${name} EXCLUDE_FROM_ALL ${F_SOURCES})
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  # Optimised as the build type says, wherever declared (test folders build with -O0).
  get_target_property(options ${name} COMPILE_OPTIONS)
  list(REMOVE_ITEM options -O0)
  set_target_properties(${name} PROPERTIES COMPILE_OPTIONS "${options}")
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${F_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES TIMEOUT 300)
endfunction()

# Adds every child folder of the current one that has a CMakeLists.txt, in name order.
function(casino_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
