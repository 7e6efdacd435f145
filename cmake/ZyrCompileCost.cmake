# What keeps compiling cheap on a small machine with an empty compiler cache.
#
# Unity batches: a library's C++ sources are compiled ZYR_UNITY_LIBRARY_BATCH
# at a time in one translation unit, an executable's (the tests, the
# programs) ZYR_UNITY_BATCH at a time, so that the project's own headers are
# read once a batch instead of once a file. Every source names its class for
# its log lines and exceptions in a file-local CLAZZ (or kClazz); inside a
# batch each file's is given a name of its own, so the sources need not know
# they are batched. C sources are compiled one by one.
#
# Sixteen to a library's batch: reading the headers is still a third of an
# engine batch of eight at -O1 under the sanitizers: zyr_operations and the
# libraries below it, built from nothing on two cores with clang and the
# sanitizers, took 226 s at sixteen against 293 s at eight. The test
# executables keep eight, which leaves their many file-local helpers as they
# are.
#
# Precompiled headers do not pay beside the batches: a header per target cost
# more than the batches left for it to save (a library and its tests built
# from nothing on two cores: 183 s with one, 143 s without). The client's Qt
# headers no more: a header of the Qt headers most used, per client target,
# saved 4 % of the client's build under clang with the sanitizers and cost
# 6 % under gcc, and the compiler cache cannot keep what it compiles.
#
# ZYR_UNITY=OFF builds file by file, which shows an include that a file lacks
# and its batch supplies.
option(ZYR_UNITY "Compile C++ sources in unity batches" ON)
set(ZYR_UNITY_BATCH 8 CACHE STRING "C++ sources in one unity batch of an executable")
set(ZYR_UNITY_LIBRARY_BATCH 16 CACHE STRING "C++ sources in one unity batch of a library")

# zyr_compile_cost(<target>)
function(zyr_compile_cost target)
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
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set(batchSize ${ZYR_UNITY_LIBRARY_BATCH})
  else()
    set(batchSize ${ZYR_UNITY_BATCH})
  endif()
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
    math(EXPR inBatch "${index} % ${batchSize}")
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
