#pragma once

#include <cstdint>
#include <string>

#include <cryptopp/cryptlib.h>

namespace sefo::security::_hash {

// A Crypto++ hash interface over zlib's CRC-32 and Adler-32, which are
// several times faster than the library's table code. The 4 digest bytes are
// laid out as Crypto++ lays them out: CRC-32 least significant byte first,
// Adler-32 most significant byte first. Final restarts the checksum.
class SefoZLibChecksum final : public CryptoPP::HashTransformation {
public:
    enum class Kind { CRC32, ADLER32 };

    explicit SefoZLibChecksum(Kind kind);
    ~SefoZLibChecksum() override = default;

    void Update(const CryptoPP::byte* input, size_t length) override;
    unsigned int DigestSize() const override { return 4; }
    void TruncatedFinal(CryptoPP::byte* digest, size_t digestSize) override;
    void Restart() override;
    std::string AlgorithmName() const override;

private:
    Kind _kind;
    unsigned long _value;
};

}  // namespace sefo::security::_hash
