#include "engine/transport/ZyrtWebSocketUtil.h"

#include <openssl/ssl.h>

#include <memory>
#include <new>
#include <utility>

#include "engine/runtime/string.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

constexpr const char* kClazz = "_zyr::transport::ZyrtWebSocketUtil";

// The name is the macro's own spelling, the bits its low 32 bits (the width
// handed to the transport).
#define ZYRT_SSL_OPTION(option) std::pair<const char*, uint32_t>(#option, static_cast<uint32_t>(option))

const std::pair<const char*, uint32_t> kOptions[] = {
    ZYRT_SSL_OPTION(SSL_OP_SAFARI_ECDHE_ECDSA_BUG),
    ZYRT_SSL_OPTION(SSL_OP_DONT_INSERT_EMPTY_FRAGMENTS),
    ZYRT_SSL_OPTION(SSL_OP_TLSEXT_PADDING),
    ZYRT_SSL_OPTION(SSL_OP_ALL),
    ZYRT_SSL_OPTION(SSL_OP_TLS_ROLLBACK_BUG),
    ZYRT_SSL_OPTION(SSL_OP_CIPHER_SERVER_PREFERENCE),
    ZYRT_SSL_OPTION(SSL_OP_NO_SSLv3),
    ZYRT_SSL_OPTION(SSL_OP_NO_TLSv1),
    ZYRT_SSL_OPTION(SSL_OP_NO_TLSv1_1),
    ZYRT_SSL_OPTION(SSL_OP_NO_TLSv1_2),
    ZYRT_SSL_OPTION(SSL_OP_NO_TLSv1_3),
    ZYRT_SSL_OPTION(SSL_OP_NO_DTLSv1),
    ZYRT_SSL_OPTION(SSL_OP_NO_DTLSv1_2),
    ZYRT_SSL_OPTION(SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION),
    ZYRT_SSL_OPTION(SSL_OP_NO_COMPRESSION),
    ZYRT_SSL_OPTION(SSL_OP_NO_QUERY_MTU),
    ZYRT_SSL_OPTION(SSL_OP_COOKIE_EXCHANGE),
    ZYRT_SSL_OPTION(SSL_OP_NO_TICKET),
    ZYRT_SSL_OPTION(SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION),
    ZYRT_SSL_OPTION(SSL_OP_LEGACY_SERVER_CONNECT),
    ZYRT_SSL_OPTION(SSL_OP_NO_ENCRYPT_THEN_MAC),
    ZYRT_SSL_OPTION(SSL_OP_NO_RENEGOTIATION),
    ZYRT_SSL_OPTION(SSL_OP_ALLOW_NO_DHE_KEX),
    ZYRT_SSL_OPTION(SSL_OP_PRIORITIZE_CHACHA),
    ZYRT_SSL_OPTION(SSL_OP_ENABLE_MIDDLEBOX_COMPAT),
    ZYRT_SSL_OPTION(SSL_OP_NO_ANTI_REPLAY),
};

#undef ZYRT_SSL_OPTION

}  // namespace

std::map<std::string, uint32_t> ZyrtWebSocketUtil::definedSSLOptions_;

void ZyrtWebSocketUtil::_init_openssl_options() {
    for (const auto& [name, bits] : kOptions) {
        definedSSLOptions_.emplace(name, bits);
    }
}

uint32_t ZyrtWebSocketUtil::_get_openssl_option(const std::string& name) {
    const auto found = definedSSLOptions_.find(name);
    return found == definedSSLOptions_.end() ? 0 : found->second;
}

uint32_t ZyrtWebSocketUtil::_get_openssl_options(const std::string& names) {
    _SEFOLogDebug(kClazz, 0, __LINE__, "get_openssl_opts %s", names.c_str());
    std::unique_ptr<char[]> copy;
    try {
        copy.reset(new char[names.size() + 1]);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    names.copy(copy.get(), names.size());
    copy[names.size()] = '\0';
    uint32_t bits = 0;
    char* context = nullptr;
    for (char* token = _zyr::_rt::tcstok_s(copy.get(), ":", &context); token != nullptr;
         token = _zyr::_rt::tcstok_s(nullptr, ":", &context)) {
        bits |= _get_openssl_option(token);
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "get_openssl_opts %08X (as_long)", bits);
    return bits;
}

}  // namespace _zyr::transport
