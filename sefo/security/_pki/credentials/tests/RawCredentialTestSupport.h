#pragma once
// Helpers shared by the raw credential and SSH tests: loading a key text,
// CR LF line ends, the RFC 4253 blob of a credential and SSH strings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

namespace rawcredtest {

inline std::unique_ptr<sefo::security::_pki::SefoPKIRawCredential> load(const std::string& text,
                                                                        const std::string& pass, int mode) {
    return std::unique_ptr<sefo::security::_pki::SefoPKIRawCredential>(
        sefo::security::_pki::SefoPKIRawCredential::createByTextEncoded(text, "", pass, mode));
}

inline std::string toCRLF(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

inline std::string blobOf(const sefo::security::_pki::SefoPKIRawCredential& raw) {
    return std::string(reinterpret_cast<const char*>(raw.getRFC4253PublicKeyPtr()), raw.getRFC4253PublicKeyLength());
}

// An SSH string: a four-byte big-endian length, then the bytes.
inline std::string sshString(const std::string& s) {
    const uint32_t n = static_cast<uint32_t>(s.size());
    std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                    static_cast<char>(n)};
    return out + s;
}

}  // namespace rawcredtest
