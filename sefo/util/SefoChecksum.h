#pragma once

#include <cstdint>
#include <string>

namespace sefo::security::_hash {
class SefoHashTransformation;
}

namespace sefo::util::hash {

// CRC-32 and Adler-32 by name, read as their arithmetic 32-bit value.
class SefoChecksum {
public:
    static const std::string CRC32;
    static const std::string Adler32;

    // Owned by the caller; throws SefoNoSuchAlgorithmException for other names.
    static SefoChecksum* createInstance(const std::string& algorithm);
    static bool isSupported(const std::string& algorithm);

    virtual ~SefoChecksum();

    SefoChecksum(const SefoChecksum&) = delete;
    SefoChecksum& operator=(const SefoChecksum&) = delete;

    const std::string& getAlgorithm() const;
    uint32_t getChecksumLength() const;
    void reset();
    void update(const void* data, uint64_t length);
    // The checksum of the bytes since the last reset or value; starts over.
    uint32_t getValue();

protected:
    SefoChecksum(const std::string& algorithm, sefo::security::_hash::SefoHashTransformation* hash);

    static bool _validateAlgorithm(const std::string& algorithm);
    static bool _requireOrderConversion(const std::string& algorithm);
    void _checkHashTransformation() const;
    void _destruct();

private:
    std::string _algorithm;
    sefo::security::_hash::SefoHashTransformation* _hash = nullptr;
};

}  // namespace sefo::util::hash
