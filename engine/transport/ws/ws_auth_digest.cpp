#include "engine/transport/ws/ws_auth_digest.h"

#include <openssl/evp.h>
#include <strings.h>

#include <cstdio>

namespace {

const char* const kSchemes[] = {"Basic", "Digest", "NTLM", "Negotiate"};

bool startsNoCase(const char* text, size_t left, const char* word) {
    const size_t n = std::char_traits<char>::length(word);
    return left >= n && strncasecmp(text, word, n) == 0;
}

// Reads one value at text; -1 when a quoted value is not closed.
int parseValue(const char* text, size_t length, std::string& value, size_t& consumed) {
    size_t i = 0;
    while (i < length && text[i] == ' ') ++i;
    if (i < length && text[i] == '"') {
        size_t close = i + 1;
        while (close < length && text[close] != '"' && text[close] != '\0') ++close;
        if (close >= length || text[close] != '"') return -1;
        value.assign(text + i + 1, close - i - 1);
        i = close + 1;
        while (i < length && text[i] != ',') ++i;
        if (i < length) ++i;
    } else {
        size_t end = i;
        while (end < length && text[end] != ',' && text[end] != '\r' && text[end] != '\n' && text[end] != '\0') ++end;
        value.assign(text + i, end - i);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        i = end;
        if (i < length && text[i] == ',') ++i;
    }
    consumed = i;
    return 0;
}

}  // namespace

int KRIPOSIX_auth_digest_parse_challenge(const char* text, size_t length, KRIPOSIX_auth_digest_challenge& challenge,
                                         size_t& consumed) {
    challenge = KRIPOSIX_auth_digest_challenge();
    struct Key {
        const char* name;
        std::string* value;
    };
    const Key keys[] = {{"realm=", &challenge.realm},         {"qop=", &challenge.qop},
                        {"nonce=", &challenge.nonce},         {"opaque=", &challenge.opaque},
                        {"algorithm=", &challenge.algorithm}, {"stale=", &challenge.stale}};
    size_t i = 0;
    while (i < length && text[i] == ' ') ++i;
    while (i < length && text[i] != '\0') {
        const char* at = text + i;
        const size_t left = length - i;
        bool matched = false;
        for (const Key& key : keys) {
            if (!startsNoCase(at, left, key.name)) continue;
            const size_t nameLength = std::char_traits<char>::length(key.name);
            size_t used = 0;
            if (parseValue(at + nameLength, left - nameLength, *key.value, used) != 0) {
                consumed = i;
                return -1;
            }
            i += nameLength + used;
            matched = true;
            break;
        }
        if (matched) continue;
        // A new challenge begins where a scheme name stands at a parameter's
        // start.
        const bool atStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == ',';
        bool scheme = false;
        for (const char* name : kSchemes) scheme = scheme || (atStart && startsNoCase(at, left, name));
        if (scheme) break;
        ++i;
    }
    consumed = i;
    return 0;
}

std::string DulmImpl_Security_md5_hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr) != 1 || size != 16) {
        return std::string();
    }
    char hex[33];
    for (unsigned int k = 0; k < 16; ++k) std::snprintf(hex + 2 * k, 3, "%02hhx", digest[k]);
    return std::string(hex, 32);
}

int KRIPOSIX_auth_digest_make_response(const std::string& user, const std::string& password, const std::string& realm,
                                       const std::string& method, const std::string& uri, const std::string& qop,
                                       const std::string& nc, const std::string& cnonce, const std::string& nonce,
                                       const std::string& opaque, const std::string& algorithm, std::string& out) {
    const bool sess = strcasecmp(algorithm.c_str(), "MD5-sess") == 0;
    if (!algorithm.empty() && strcasecmp(algorithm.c_str(), "MD5") != 0 && !sess) return -1;
    if (!qop.empty() && qop != "auth") return -1;
    std::string ha1 = DulmImpl_Security_md5_hex(user + ":" + realm + ":" + password);
    if (sess && !ha1.empty()) ha1 = DulmImpl_Security_md5_hex(ha1 + ":" + nonce + ":" + cnonce);
    const std::string ha2 = DulmImpl_Security_md5_hex(method + ":" + uri);
    if (ha1.empty() || ha2.empty()) return -1;
    const std::string response =
        DulmImpl_Security_md5_hex(qop.empty() ? ha1 + ":" + nonce + ":" + ha2
                                              : ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":" + qop + ":" + ha2);
    if (response.empty()) return -1;
    out = "username=\"" + user + "\"";
    if (!realm.empty()) out += ", realm=\"" + realm + "\"";
    if (!nonce.empty()) out += ", nonce=\"" + nonce + "\"";
    if (!uri.empty()) out += ", uri=\"" + uri + "\"";
    out += ", response=\"" + response + "\"";
    if (!qop.empty()) out += ", qop=" + qop;
    if (!nc.empty()) out += ", nc=" + nc;
    if (!cnonce.empty()) out += ", cnonce=\"" + cnonce + "\"";
    if (!opaque.empty()) out += ", opaque=\"" + opaque + "\"";
    return 0;
}
