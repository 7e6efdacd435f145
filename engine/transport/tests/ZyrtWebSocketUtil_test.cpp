#include "engine/transport/ZyrtWebSocketUtil.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <cstdint>
#include <memory>

using _zyr::transport::ZyrtWebSocketUtil;

namespace {

class ZyrtWebSocketUtilOptions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ZyrtWebSocketUtil::_init_openssl_options(); }
};

struct Option {
    const char* name;
    uint32_t bits;    // the value the option has in OpenSSL 3
    uint64_t header;  // the value in the <openssl/ssl.h> we build with
};

const Option kOptions[] = {
    {"SSL_OP_SAFARI_ECDHE_ECDSA_BUG", 0x00000040, SSL_OP_SAFARI_ECDHE_ECDSA_BUG},
    {"SSL_OP_DONT_INSERT_EMPTY_FRAGMENTS", 0x00000800, SSL_OP_DONT_INSERT_EMPTY_FRAGMENTS},
    {"SSL_OP_TLSEXT_PADDING", 0x00000010, SSL_OP_TLSEXT_PADDING},
    {"SSL_OP_ALL", 0x80000850, SSL_OP_ALL},
    {"SSL_OP_TLS_ROLLBACK_BUG", 0x00800000, SSL_OP_TLS_ROLLBACK_BUG},
    {"SSL_OP_CIPHER_SERVER_PREFERENCE", 0x00400000, SSL_OP_CIPHER_SERVER_PREFERENCE},
    {"SSL_OP_NO_SSLv3", 0x02000000, SSL_OP_NO_SSLv3},
    {"SSL_OP_NO_TLSv1", 0x04000000, SSL_OP_NO_TLSv1},
    {"SSL_OP_NO_TLSv1_1", 0x10000000, SSL_OP_NO_TLSv1_1},
    {"SSL_OP_NO_TLSv1_2", 0x08000000, SSL_OP_NO_TLSv1_2},
    {"SSL_OP_NO_TLSv1_3", 0x20000000, SSL_OP_NO_TLSv1_3},
    {"SSL_OP_NO_DTLSv1", 0x04000000, SSL_OP_NO_DTLSv1},
    {"SSL_OP_NO_DTLSv1_2", 0x08000000, SSL_OP_NO_DTLSv1_2},
    {"SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION", 0x00010000, SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION},
    {"SSL_OP_NO_COMPRESSION", 0x00020000, SSL_OP_NO_COMPRESSION},
    {"SSL_OP_NO_QUERY_MTU", 0x00001000, SSL_OP_NO_QUERY_MTU},
    {"SSL_OP_COOKIE_EXCHANGE", 0x00002000, SSL_OP_COOKIE_EXCHANGE},
    {"SSL_OP_NO_TICKET", 0x00004000, SSL_OP_NO_TICKET},
    {"SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION", 0x00040000, SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION},
    {"SSL_OP_LEGACY_SERVER_CONNECT", 0x00000004, SSL_OP_LEGACY_SERVER_CONNECT},
    {"SSL_OP_NO_ENCRYPT_THEN_MAC", 0x00080000, SSL_OP_NO_ENCRYPT_THEN_MAC},
    {"SSL_OP_NO_RENEGOTIATION", 0x40000000, SSL_OP_NO_RENEGOTIATION},
    {"SSL_OP_ALLOW_NO_DHE_KEX", 0x00000400, SSL_OP_ALLOW_NO_DHE_KEX},
    {"SSL_OP_PRIORITIZE_CHACHA", 0x00200000, SSL_OP_PRIORITIZE_CHACHA},
    {"SSL_OP_ENABLE_MIDDLEBOX_COMPAT", 0x00100000, SSL_OP_ENABLE_MIDDLEBOX_COMPAT},
    {"SSL_OP_NO_ANTI_REPLAY", 0x01000000, SSL_OP_NO_ANTI_REPLAY},
};

void expectTable() {
    for (const Option& o : kOptions) {
        EXPECT_EQ(ZyrtWebSocketUtil::_get_openssl_option(o.name), o.bits) << o.name;
        EXPECT_EQ(ZyrtWebSocketUtil::_get_openssl_option(o.name), o.header) << o.name;
        EXPECT_EQ(ZyrtWebSocketUtil::_get_openssl_options(o.name), o.bits) << o.name;
    }
}

}  // namespace

TEST_F(ZyrtWebSocketUtilOptions, EveryNameHasItsOpenSSLBits) {
    expectTable();
}

TEST_F(ZyrtWebSocketUtilOptions, FillingAgainChangesNothing) {
    ZyrtWebSocketUtil::_init_openssl_options();
    ZyrtWebSocketUtil::_init_openssl_options();
    expectTable();
}

TEST_F(ZyrtWebSocketUtilOptions, NameListsAreJoinedByColons) {
    struct Case {
        const char* names;
        uint32_t bits;
    };
    for (const Case& c :
         {Case{"SSL_OP_NO_SSLv3:SSL_OP_NO_TLSv1", 0x06000000}, Case{"SSL_OP_ALL::SSL_OP_NO_TICKET:", 0x80004850},
          Case{":SSL_OP_NO_TLSv1_3", 0x20000000}, Case{"SSL_OP_NO_TLSv1:SSL_OP_NO_DTLSv1", 0x04000000},
          Case{"SSL_OP_NO_TICKET:SSL_OP_NO_SUCH_THING", 0x00004000}, Case{"ssl_op_no_ticket", 0},
          Case{"SSL_OP_NO_TICKET ", 0}, Case{"SSL_OP_NO_SUCH_THING", 0}, Case{"", 0}, Case{":::", 0}}) {
        EXPECT_EQ(ZyrtWebSocketUtil::_get_openssl_options(c.names), c.bits) << c.names;
    }
}

// OpenSSL's own configuration commands name the same bits.
TEST_F(ZyrtWebSocketUtilOptions, AgreesWithOpenSSLConfigurationCommands) {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    ASSERT_TRUE(ctx);
    SSL_CTX_clear_options(ctx.get(), ~static_cast<uint64_t>(0));
    std::unique_ptr<SSL_CONF_CTX, decltype(&SSL_CONF_CTX_free)> conf(SSL_CONF_CTX_new(), SSL_CONF_CTX_free);
    ASSERT_TRUE(conf);
    SSL_CONF_CTX_set_flags(conf.get(), SSL_CONF_FLAG_FILE | SSL_CONF_FLAG_CLIENT);
    SSL_CONF_CTX_set_ssl_ctx(conf.get(), ctx.get());
    ASSERT_EQ(SSL_CONF_cmd(conf.get(), "Options",
                           "Bugs,-SessionTicket,-Compression,-EncryptThenMac,PrioritizeChaCha,"
                           "MiddleboxCompat,AntiReplay,UnsafeLegacyRenegotiation"),
              2);
    ASSERT_EQ(SSL_CONF_cmd(conf.get(), "Options", "-AntiReplay"), 2);
    ASSERT_EQ(SSL_CONF_CTX_finish(conf.get()), 1);
    EXPECT_EQ(SSL_CTX_get_options(ctx.get()),
              ZyrtWebSocketUtil::_get_openssl_options(
                  "SSL_OP_ALL:SSL_OP_NO_TICKET:SSL_OP_NO_COMPRESSION:SSL_OP_NO_ENCRYPT_THEN_MAC:"
                  "SSL_OP_PRIORITIZE_CHACHA:SSL_OP_ENABLE_MIDDLEBOX_COMPAT:SSL_OP_NO_ANTI_REPLAY:"
                  "SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION"));
}
