#pragma once

#include <cstdint>
#include <string>

#include "sefo/util/SefoHashFront.h"

namespace sefo::util::hash {

// MurmurHash3 and xxHash by name, read as bytes: MurmurHash values least
// significant byte first, xxHash values in the xxHash canonical form.
class SefoNonCryptographicHash : public SefoHashFront {
public:
    static const std::string MM_32;
    static const std::string MM_128;
    static const std::string XXH_3;
    static const std::string XXH_128;
    static const std::string XXH_64;
    static const std::string XXH_32;

    // Owned by the caller; throws SefoNoSuchAlgorithmException for other names.
    static SefoNonCryptographicHash* createInstance(const std::string& algorithm);
    static bool isSupported(const std::string& algorithm);

    uint32_t getHashLength() const;
    // Writes the hash of everything since the last reset and keeps the state;
    // a short buffer throws SefoInsufficientBufferException with the length.
    uint64_t hash(void* out, uint64_t capacity);

protected:
    SefoNonCryptographicHash(const std::string& algorithm,
                             std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash);

    static bool _validateAlgorithm(const std::string& algorithm);
};

}  // namespace sefo::util::hash
