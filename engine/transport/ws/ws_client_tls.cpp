#include "engine/transport/ws/ws_client_tls.h"

#include <libwebsockets.h>
#include <openssl/err.h>
#include <arpa/inet.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace {

thread_local const std::string* t_verify_host = nullptr;
thread_local const ws_client_tls_settings* t_verifying = nullptr;
thread_local std::string t_refusal;

// Accepts exactly the failures the settings relax.
int relaxedVerify(int ok, X509_STORE_CTX* store) {
    if (ok || t_verifying == nullptr) return ok;
    const ws_client_tls_settings& s = *t_verifying;
    const int error = X509_STORE_CTX_get_error(store);
    bool allowed = false;
    switch (error) {
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            allowed = s.allow_self_signed;
            break;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            allowed = s.allow_insecure;
            break;
        case X509_V_ERR_CERT_NOT_YET_VALID:
        case X509_V_ERR_CERT_HAS_EXPIRED:
            allowed = s.allow_expired;
            break;
        default:
            break;
    }
    if (!allowed) {
        char text[160];
        std::snprintf(text, sizeof(text), "The server's certificate was refused: %s (depth %d).",
                      X509_verify_cert_error_string(error), X509_STORE_CTX_get_error_depth(store));
        // The connect's failure carries it to the caller.
        t_refusal = text;
        lwsl_user("ws TLS: %s\n", text);
        return 0;
    }
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

// A host name written fully qualified ("localhost.") without its trailing
// dot: the name a certificate holds (RFC 6125) and the server name the
// client hello carries (RFC 6066) are written so.
std::string withoutRootDot(const std::string& host) {
    if (host.size() > 1 && host.back() == '.') return host.substr(0, host.size() - 1);
    return host;
}

// Replaces the library's check of the chain: the host comes from the caller,
// since the library cuts its host name at the first colon, which leaves
// nothing of an IPv6 address.
int verifyServer(X509_STORE_CTX* store, void* arg) {
    const ws_client_tls_settings& s = *static_cast<const ws_client_tls_settings*>(arg);
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(store);
    X509_VERIFY_PARAM_set1_host(param, nullptr, 0);
    X509_VERIFY_PARAM_set1_ip(param, nullptr, 0);
    if (!s.skip_hostname_check) {
        if (t_verify_host == nullptr || t_verify_host->empty()) {
            lwsl_err("ws TLS: no host name to verify the server certificate against\n");
            return 0;
        }
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        const std::string host = withoutRootDot(*t_verify_host);
        if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1 &&
            X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) != 1) {
            return 0;
        }
    }
    X509_STORE_CTX_set_verify_cb(store, relaxedVerify);
    t_verifying = &s;
    const int verified = X509_verify_cert(store);
    t_verifying = nullptr;
    return verified;
}

// An IPv4 or IPv6 address written out, with or without brackets.
bool isAddressLiteral(const std::string& host) {
    std::string bare = host;
    if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, bare.c_str(), address) == 1 || inet_pton(AF_INET6, bare.c_str(), address) == 1;
}

// Before the client hello is made, the server name is the host the caller
// connects to, whatever the library made of what it connects to (through a
// proxy, the tunnel's local relay); none for an address, which is never a
// server name (RFC 6066), where the library would name an IPv6 host "[".
void nameTheHostAsServerName(const SSL* ssl, int where, int /*value*/) {
    if ((where & SSL_CB_HANDSHAKE_START) == 0 || t_verify_host == nullptr) return;
    SSL* named = const_cast<SSL*>(ssl);
    const std::string name = withoutRootDot(*t_verify_host);
    if (isAddressLiteral(name) || name.empty()) {
        SSL_set_tlsext_host_name(named, nullptr);
    } else {
        SSL_set_tlsext_host_name(named, name.c_str());
    }
}

}  // namespace

ws_ssl_ctx_ptr ws_client_tls_context(const ws_client_tls_settings& settings) {
    ws_ssl_ctx_ptr ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx) {
        lwsl_err("ws TLS: no client context\n");
        return nullptr;
    }
    SSL_CTX_set_options(ctx.get(), static_cast<uint64_t>(settings.ssl_options) | SSL_OP_NO_COMPRESSION);
    if (!settings.cipher_list.empty() && SSL_CTX_set_cipher_list(ctx.get(), settings.cipher_list.c_str()) != 1) {
        lwsl_err("ws TLS: cipher list refused: %s\n", settings.cipher_list.c_str());
        return nullptr;
    }
    const char* suites =
        settings.tls13_ciphersuites.empty() ? WS_TLS13_DEFAULT_SUITES : settings.tls13_ciphersuites.c_str();
    if (SSL_CTX_set_ciphersuites(ctx.get(), suites) != 1) {
        lwsl_err("ws TLS: TLS 1.3 cipher suites refused: %s\n", suites);
        return nullptr;
    }
    const int loaded = settings.ca_file.empty()
                           ? SSL_CTX_set_default_verify_paths(ctx.get())
                           : SSL_CTX_load_verify_locations(ctx.get(), settings.ca_file.c_str(), nullptr);
    if (loaded != 1) {
        lwsl_err("ws TLS: CA store cannot be loaded: %s\n",
                 settings.ca_file.empty() ? "system default" : settings.ca_file.c_str());
        ERR_clear_error();
        return nullptr;
    }
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_info_callback(ctx.get(), nameTheHostAsServerName);
    SSL_CTX_set_cert_verify_callback(ctx.get(), verifyServer, const_cast<ws_client_tls_settings*>(&settings));
    return ctx;
}

void ws_client_tls_verify_host(const std::string* host) {
    t_verify_host = host;
    t_refusal.clear();
}

const std::string& ws_client_tls_refusal() {
    return t_refusal;
}
