# Every outside library the system links, found once for all layers.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS regex filesystem locale thread)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
find_package(GTest REQUIRED)
include(GoogleTest)
# The WebSocket transport (engine/transport/ws) runs over libwebsockets.
pkg_check_modules(LWS REQUIRED IMPORTED_TARGET libwebsockets)
