# zyr_layer(<target> DIRS <dir>... [DEPS <target>...] [TEST_DEPS <target>...])
#   One static library made of the C and C++ sources directly inside each
#   listed directory (relative to the calling CMakeLists.txt). Includes are
#   written from the repository root: #include "sefo/rt/SefoException.h".
#   DEPS are the layers (and outside libraries) this layer's sources use; a
#   layer lists only layers below it (scripts/check-layers.py checks the
#   include lines against these lists).
#   Tests are <dir>/tests/*_test.cpp (default run, label "unit") and
#   *_slow_test.cpp (label "slow", outside the default run). All test files of
#   a layer make one executable, <target>_tests (and <target>_slow_tests), so
#   that a layer costs one link step; CTest still lists every test by name.
function(zyr_layer target)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;TEST_DEPS" ${ARGN})
  set(srcs)
  set(tests)
  set(slow_tests)
  set(headers)
  set(test_headers)
  foreach(d IN LISTS L_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${s})
    if(CMAKE_AUTOMOC)
      # Qt's meta-object compiler reads the headers themselves: the sources
      # beside them are compiled in unity batches, which it does not scan.
      file(GLOB h CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
      list(APPEND headers ${h})
      file(GLOB th CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/tests/*.h)
      list(APPEND test_headers ${th})
    endif()
    file(GLOB t CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/tests/*_test.cpp)
    file(GLOB st CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/tests/*_slow_test.cpp)
    if(st)
      list(REMOVE_ITEM t ${st})
    endif()
    list(APPEND tests ${t})
    list(APPEND slow_tests ${st})
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_DEPS})
    zyr_compile_cost(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
  if(NOT ZYR_TESTS)
    return()
  endif()
  if(tests)
    _zyr_test_exe(${target}_tests "unit" "${target};${L_TEST_DEPS}" ${tests} ${test_headers})
  endif()
  if(slow_tests AND ZYR_SLOW_TESTS)
    _zyr_test_exe(${target}_slow_tests "slow" "${target};${L_TEST_DEPS}" ${slow_tests} ${test_headers})
  endif()
endfunction()

# Test helpers shared by every layer's tests live in testsupport/. Every test
# has a time-out: 120 s in the default run, 900 s for slow tests. Test code is
# compiled without optimisation, which halves its compile time; the code under
# test keeps the build type's optimisation. An executable of the default run
# may hold slow tests beside the others: SLOW_TESTS <gtest filter> after the
# sources gives the tests it matches the label "slow" and the slow time-out,
# and takes each a slot of the resource "slow_cases" (kill-and-resume runs
# of gigabytes and thousands of files): the test command's resource file
# gives one slot for every four cores, so a small machine runs them one at
# a time and a large one a few side by side (ctest without a resource file
# runs them as any other test). Slow tests start first (their COST), so that a long one does
# not run alone at the end of the run while the other cores idle; so do the
# tests of a directory that sets ZYR_TESTS_START_PROGRAMS (they start the
# engine or the test server, and take seconds each where most unit tests take
# milliseconds). CTest orders by these costs only until it has timed a run of
# its own, as on a fresh clone. Tests that measure what an idle or waiting
# worker costs a core (the names below) must not run beside a full machine's
# other tests, where every wake-up costs more than it does alone: they carry
# the label "<label>-cpu_share" ("-L unit" still selects them), and the test
# command runs them first in a run of their own (-L cpu_share), side by side,
# since they mostly sleep, then the others with -LE cpu_share.
set(ZYR_CPU_SHARE_TESTS "*Idle*:*CostsUnder*:*WithoutSpinning*:*DoesNotSpin*")

# zyr_test_program(<target>): a test program starts many times (a test
# executable once for each of its tests, the test server and the test
# client several times in an end-to-end test). Without Qt it links as a
# position-dependent executable, whose start applies none of the loader's
# relative relocations (two million in the largest sanitized test
# executable, whose empty start falls from 140 to 100 ms of CPU). Qt's libraries are built to reduce
# relocations and need the programs that link them position-independent,
# so the client's tests keep it.
function(zyr_test_program target)
  if(NOT CMAKE_AUTOMOC)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

function(_zyr_test_exe exe label layer)
  cmake_parse_arguments(T "" "SLOW_TESTS" "" ${ARGN})
  if(label STREQUAL "unit" AND NOT T_SLOW_TESTS AND NOT ZYR_UNIT_TESTS)
    return()
  endif()
  add_executable(${exe} ${T_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/testsupport/SanitizerOptions.cpp)
  target_compile_options(${exe} PRIVATE -O0)
  zyr_compile_cost(${exe})
  zyr_test_program(${exe})
  # A library that brings its own main (a target with the property
  # ZYR_TEST_MAIN, such as the client's Qt test mains) replaces GoogleTest's.
  set(main GTest::gtest_main)
  foreach(dep IN LISTS layer)
    if(TARGET ${dep})
      get_target_property(own ${dep} ZYR_TEST_MAIN)
      if(own)
        set(main "")
      endif()
    endif()
  endforeach()
  target_link_libraries(${exe} PRIVATE ${layer} zyr_testsupport GTest::gtest GTest::gmock ${main})
  if(label STREQUAL "slow")
    set(timeout 900)
    set(cost 100)
  elseif(ZYR_TESTS_START_PROGRAMS)
    set(timeout 120)
    set(cost 10)
  else()
    set(timeout 120)
    set(cost 0)
  endif()
  if(T_SLOW_TESTS)
    set(apart "${T_SLOW_TESTS}:${ZYR_CPU_SHARE_TESTS}")
  else()
    set(apart "${ZYR_CPU_SHARE_TESTS}")
  endif()
  gtest_discover_tests(${exe}
    TEST_FILTER "*:-${apart}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${label} TIMEOUT ${timeout} COST ${cost}
    DISCOVERY_TIMEOUT 60)
  if(T_SLOW_TESTS)
    gtest_discover_tests(${exe}
      TEST_FILTER "${T_SLOW_TESTS}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS slow TIMEOUT 900 COST 200 RESOURCE_GROUPS "slow_cases:1"
      DISCOVERY_TIMEOUT 60)
    set(cpuShare "${ZYR_CPU_SHARE_TESTS}-${T_SLOW_TESTS}")
  else()
    set(cpuShare "${ZYR_CPU_SHARE_TESTS}")
  endif()
  gtest_discover_tests(${exe}
    TEST_FILTER "${cpuShare}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${label}-cpu_share TIMEOUT ${timeout}
    DISCOVERY_TIMEOUT 60)
endfunction()
