#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

// The TLS client context of a WebSocket client instance, made by us and
// handed to the library, so that every connection of the instance shares one
// CA store and it is freed with the instance. Verification is ours: the chain
// to the configured CA file (else the system store), the dates, and the host
// name or IP address the caller connected to (IPv6 included), each relaxed
// only by its setting.

// The TLS 1.3 suites of a client or listener given none: OpenSSL's own three,
// AES-128-GCM first. It is as strong a suite as AES-256-GCM (the one every TLS
// 1.3 peer must offer) and a third cheaper on the one thread that encrypts a
// connection's bytes; a peer that offers only the others still agrees on one.
constexpr const char* WS_TLS13_DEFAULT_SUITES =
    "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";

struct ws_client_tls_settings {
    long ssl_options = 0;
    bool allow_self_signed = false;
    bool allow_insecure = false;
    bool skip_hostname_check = false;
    bool allow_expired = false;
    std::string cipher_list;
    std::string tls13_ciphersuites;
    std::string ca_file;
};

struct ws_ssl_ctx_free {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
using ws_ssl_ctx_ptr = std::unique_ptr<SSL_CTX, ws_ssl_ctx_free>;

// Null (and a logged reason) when the ciphers or the CA store cannot be set.
// settings must outlive the context.
ws_ssl_ctx_ptr ws_client_tls_context(const ws_client_tls_settings& settings);

// Names the host a handshake on this thread verifies against; each
// connection's service thread sets it before its first handshake, and the
// connecting thread while it asks the library for the connection.
void ws_client_tls_verify_host(const std::string* host);

// Why the last handshake on this thread refused the server's certificate;
// empty when none did since the host was named.
const std::string& ws_client_tls_refusal();
