# Every outside library the system links, found once for all layers.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
# Boost and Crypto++ are linked from their archives: as shared libraries
# they cost every start of a program the loader's symbol lookups for their
# many C++ symbols and the relocation of their pages, some 6 ms of the test
# client's 13 ms from exec to main (Crypto++ alone 3.6 ms), paid by every
# local copy and every test that starts a program. The system's other
# libraries stay shared: the client's Qt links ICU itself.
set(Boost_USE_STATIC_LIBS ON)
find_package(Boost 1.74 REQUIRED COMPONENTS regex filesystem locale thread)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
find_library(ZYR_CRYPTOPP_ARCHIVE NAMES libcrypto++.a HINTS ${CRYPTOPP_LIBRARY_DIRS} REQUIRED)
set_property(TARGET PkgConfig::CRYPTOPP PROPERTY INTERFACE_LINK_LIBRARIES "${ZYR_CRYPTOPP_ARCHIVE}")
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
find_package(GTest REQUIRED)
include(GoogleTest)
# The WebSocket transport (engine/transport/ws) runs over libwebsockets.
pkg_check_modules(LWS REQUIRED IMPORTED_TARGET libwebsockets)

# The programs that move files allocate through jemalloc, linked from its
# archive. Their threads hand every file's records, requests and answers on
# to one another, and glibc's allocator takes an arena's lock to free a block
# that another thread made: in a local up-to-date mirror of 50,000 files the
# thread that takes the requests spent half its time in malloc and free, and
# the run took a quarter longer than with jemalloc. A sanitized build keeps
# the sanitizers' own allocator.
if(NOT (ZYR_SANITIZE OR ZYR_FUZZ))
  find_library(ZYR_JEMALLOC_ARCHIVE NAMES libjemalloc_pic.a REQUIRED)
endif()

# zyr_program_allocator(<target>): the program allocates through jemalloc
# where the build is not sanitized.
function(zyr_program_allocator target)
  if(ZYR_JEMALLOC_ARCHIVE)
    target_link_libraries(${target} PRIVATE ${ZYR_JEMALLOC_ARCHIVE} Threads::Threads ${CMAKE_DL_LIBS} m)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/sefo/allocator/ProgramAllocatorArenas.cpp)
  endif()
endfunction()
