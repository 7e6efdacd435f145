# What keeps compiling cheap on a small machine with an empty compiler cache.
#
# Precompiled headers (GCC): nearly every source file includes a large part
# of the standard library and, through the foundation's file types, Boost's
# filesystem and regex headers, about three quarters of what the compiler
# reads for a typical file. Each target compiles them once (its own copy,
# since a precompiled header is only valid under the flags it was made with;
# the tests are built at -O0) and its C++ sources start from it. The clang
# build (the sanitizers') has none; see zyr_compile_cost().
#
# Unity batches: a target's C++ sources are compiled ZYR_UNITY_BATCH at a
# time in one translation unit, so that the project's own headers are read
# once a batch instead of once a file. Every source names its class for its
# log lines and exceptions in a file-local CLAZZ (or kClazz); inside a batch
# each file's is given a name of its own, so the sources need not know they
# are batched. C sources are compiled one by one.
#
# ZYR_PCH=OFF and ZYR_UNITY=OFF build file by file from nothing, which shows
# an include that a file lacks and the batch or the precompiled set supplies.
option(ZYR_PCH "Build with precompiled headers (GCC)" ON)
option(ZYR_UNITY "Compile C++ sources in unity batches" ON)
set(ZYR_UNITY_BATCH 8 CACHE STRING "C++ sources in one unity batch")

set(ZYR_PCH_HEADERS
  <algorithm> <atomic> <cerrno> <chrono> <condition_variable> <cstddef>
  <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional> <map>
  <memory> <mutex> <new> <optional> <set> <sstream> <stdexcept> <string>
  <string_view> <thread> <unordered_map> <utility> <vector>
  <boost/filesystem/path.hpp> <boost/regex.hpp>)
set(ZYR_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# zyr_compile_cost(<target> [TESTS])
function(zyr_compile_cost target)
  cmake_parse_arguments(P "TESTS" "" "" ${ARGN})
  # GCC only: clang's precompiled header records the absolute path of the
  # build tree, so every clone would miss the compiler cache for every
  # source that starts from it.
  # Not for Qt targets either: their sources read Qt's headers rather than
  # the set above, and a header of its own per target would cost more than
  # it saves.
  get_target_property(qt ${target} AUTOMOC)
  if(ZYR_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT qt)
    set(headers ${ZYR_PCH_HEADERS})
    if(P_TESTS)
      list(APPEND headers ${ZYR_PCH_TEST_HEADERS})
    endif()
    # For C++ only; the header's own closing bracket written as $<ANGLE-R>,
    # which would otherwise close the expression.
    list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
  if(ZYR_UNITY)
    _zyr_unity_batches(${target})
  endif()
endfunction()

# The batches are written here rather than by CMake's own unity build, which
# includes each source by its absolute path: a batch that names its sources
# relative to the repository root reads the same in every clone, so a clone
# elsewhere still hits the compiler cache. A batch file is rewritten only
# when its list changes.
function(_zyr_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(batch 0)
  set(index 0)
  set(content "")
  set(batches "")
  foreach(src IN LISTS sources)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND content
      "#define CLAZZ CLAZZ_${index}\n#define kClazz kClazz_${index}\n"
      "#include \"${rel}\"\n#undef CLAZZ\n#undef kClazz\n")
    math(EXPR index "${index} + 1")
    math(EXPR inBatch "${index} % ${ZYR_UNITY_BATCH}")
    if(inBatch EQUAL 0 OR index EQUAL count)
      file(CONFIGURE OUTPUT ${dir}/batch_${batch}.cpp CONTENT "${content}" @ONLY)
      list(APPEND batches ${dir}/batch_${batch}.cpp)
      math(EXPR batch "${batch} + 1")
      set(content "")
    endif()
  endforeach()
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()
