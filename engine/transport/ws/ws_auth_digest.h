#pragma once

#include <string>

// HTTP Digest authentication (RFC 2617) for proxy tunnels: reading a
// challenge's parameters and computing the "Proxy-authorization" value.

// The parameters of one Digest challenge; a value that was absent is empty.
struct KRIPOSIX_auth_digest_challenge {
    std::string realm;
    std::string qop;
    std::string nonce;
    std::string opaque;
    std::string algorithm;
    std::string stale;
};

// Reads the parameters of a challenge (the text after "Digest "), stopping at
// the end, a zero character or where another scheme's challenge begins.
// Returns 0, or -1 for malformed input (an unterminated quoted value); the
// count of characters used goes to consumed.
int KRIPOSIX_auth_digest_parse_challenge(const char* text, size_t length, KRIPOSIX_auth_digest_challenge& challenge,
                                         size_t& consumed);

// The header value for user and password answering the challenge parameters;
// realm, qop, nc, cnonce, nonce, opaque and algorithm may be empty. Returns 0,
// or -1 when the algorithm is neither MD5 nor MD5-sess, the qop is neither
// empty nor "auth", or a digest step fails.
int KRIPOSIX_auth_digest_make_response(const std::string& user, const std::string& password, const std::string& realm,
                                       const std::string& method, const std::string& uri, const std::string& qop,
                                       const std::string& nc, const std::string& cnonce, const std::string& nonce,
                                       const std::string& opaque, const std::string& algorithm, std::string& out);

// Lower-case hexadecimal MD5 of data; empty when the digest fails.
std::string DulmImpl_Security_md5_hex(const std::string& data);
