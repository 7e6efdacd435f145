#include "sefo/security/SefoZLibChecksum.h"

#include <zlib.h>

namespace sefo::security::_hash {

SefoZLibChecksum::SefoZLibChecksum(Kind kind) : _kind(kind) {
    Restart();
}

void SefoZLibChecksum::Update(const CryptoPP::byte* input, size_t length) {
    if (length == 0) {
        return;
    }
    // The _z forms take a size_t length, so inputs above 4 GiB need no loop.
    _value = _kind == Kind::CRC32 ? crc32_z(_value, input, length) : adler32_z(_value, input, length);
}

void SefoZLibChecksum::TruncatedFinal(CryptoPP::byte* digest, size_t digestSize) {
    ThrowIfInvalidTruncatedSize(digestSize);
    const uint32_t v = static_cast<uint32_t>(_value);
    CryptoPP::byte bytes[4];
    if (_kind == Kind::CRC32) {
        bytes[0] = static_cast<CryptoPP::byte>(v);
        bytes[1] = static_cast<CryptoPP::byte>(v >> 8);
        bytes[2] = static_cast<CryptoPP::byte>(v >> 16);
        bytes[3] = static_cast<CryptoPP::byte>(v >> 24);
    } else {
        bytes[0] = static_cast<CryptoPP::byte>(v >> 24);
        bytes[1] = static_cast<CryptoPP::byte>(v >> 16);
        bytes[2] = static_cast<CryptoPP::byte>(v >> 8);
        bytes[3] = static_cast<CryptoPP::byte>(v);
    }
    for (size_t i = 0; i < digestSize; ++i) {
        digest[i] = bytes[i];
    }
    Restart();
}

void SefoZLibChecksum::Restart() {
    _value = _kind == Kind::CRC32 ? crc32_z(0L, Z_NULL, 0) : adler32_z(0L, Z_NULL, 0);
}

std::string SefoZLibChecksum::AlgorithmName() const {
    return _kind == Kind::CRC32 ? "CRC32" : "Adler32";
}

}  // namespace sefo::security::_hash
