# zyr_layer(<target> DIRS <dir>... [DEPS <target>...] [TEST_DEPS <target>...])
#   One static library made of the C and C++ sources directly inside each
#   listed directory (relative to the calling CMakeLists.txt). Includes are
#   written from the repository root: #include "sefo/rt/SefoException.h".
#   Tests are <dir>/tests/*_test.cpp (default run) and *_slow_test.cpp
#   (label "slow", outside the default run), one executable per file,
#   named <target>_<file name>.
function(zyr_layer target)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;TEST_DEPS" ${ARGN})
  set(srcs)
  set(tests)
  set(slow_tests)
  foreach(d IN LISTS L_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${s})
    file(GLOB t CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/tests/*_test.cpp)
    file(GLOB st CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/tests/*_slow_test.cpp)
    list(REMOVE_ITEM t ${st})
    list(APPEND tests ${t})
    list(APPEND slow_tests ${st})
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
  # One executable per test file, so that one layer's tests build alone.
  foreach(t IN LISTS tests)
    get_filename_component(n ${t} NAME_WE)
    _zyr_test_exe(${target}_${n} "unit" "${target};${L_TEST_DEPS}" ${t})
  endforeach()
  foreach(t IN LISTS slow_tests)
    get_filename_component(n ${t} NAME_WE)
    _zyr_test_exe(${target}_${n} "slow" "${target};${L_TEST_DEPS}" ${t})
  endforeach()
endfunction()

# Test helpers shared by every layer's tests live in testsupport/.
function(_zyr_test_exe exe label layer)
  add_executable(${exe} ${ARGN})
  target_link_libraries(${exe} PRIVATE ${layer} zyr_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(label STREQUAL "slow")
    set(timeout 900)
  else()
    set(timeout 120)
  endif()
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${label} TIMEOUT ${timeout}
    DISCOVERY_TIMEOUT 60)
endfunction()
