#pragma once

#include <cstdint>
#include <string>

#include "sefo/util/SefoHashFront.h"

namespace sefo::util::hash {

// CRC-32 and Adler-32 by name, read as their arithmetic 32-bit value.
class SefoChecksum : public SefoHashFront {
public:
    static const std::string CRC32;
    static const std::string Adler32;

    // Owned by the caller; throws SefoNoSuchAlgorithmException for other names.
    static SefoChecksum* createInstance(const std::string& algorithm);
    static bool isSupported(const std::string& algorithm);

    uint32_t getChecksumLength() const;
    // The checksum of the bytes since the last reset or value; starts over.
    uint32_t getValue();

protected:
    SefoChecksum(const std::string& algorithm, std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash);

    static bool _validateAlgorithm(const std::string& algorithm);
    static bool _requireOrderConversion(const std::string& algorithm);
};

}  // namespace sefo::util::hash
