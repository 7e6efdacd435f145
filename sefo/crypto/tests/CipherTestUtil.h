#pragma once
// Helpers shared by the cipher tests: run a whole message through a
// SefoCipher, in one doFinal or in pieces.
#include <cstdint>
#include <memory>
#include <string>

#include "sefo/crypto/SefoCipher.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace ciphertest {

inline std::unique_ptr<sefo::crypto::SefoCipher> make(const std::string& transformation) {
    return std::unique_ptr<sefo::crypto::SefoCipher>(sefo::crypto::SefoCipher::createInstance(transformation));
}

inline sefo::crypto::key::SefoSecretKey key(const std::string& bytes, const std::string& algorithm = "AES") {
    return sefo::crypto::key::SefoSecretKey(bytes.data(), bytes.size(), algorithm);
}

// The whole message in one doFinal with a buffer of exactly getOutputSize.
inline std::string run(sefo::crypto::SefoCipher& c, const std::string& in) {
    std::string out(c.getOutputSize(in.size()), '\0');
    const uint64_t n = c.doFinal(in.data(), in.size(), out.data(), out.size());
    out.resize(n);
    return out;
}

// The message fed in pieces of the given size through update with the
// given output room, then doFinal with what getOutputSize asks for.
inline std::string runPieces(sefo::crypto::SefoCipher& c, const std::string& in, size_t piece, size_t room) {
    std::string out;
    std::string buffer(room, '\0');
    size_t at = 0;
    while (at < in.size()) {
        const size_t n = std::min(piece, in.size() - at);
        const uint64_t got = c.update(in.data() + at, n, buffer.data(), buffer.size());
        out.append(buffer.data(), got);
        at += n;
    }
    std::string last(c.getOutputSize(0), '\0');
    const uint64_t got = c.doFinal(nullptr, 0, last.data(), last.size());
    out.append(last.data(), got);
    return out;
}

inline std::string crypt(const std::string& transformation, int mode, const std::string& k, const std::string& iv,
                         const std::string& in, const std::string& keyAlgorithm = "AES") {
    auto c = make(transformation);
    const auto sk = key(k, keyAlgorithm);
    c->init(mode, sk, iv.empty() ? nullptr : iv.data(), iv.size());
    return run(*c, in);
}

}  // namespace ciphertest
