#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sefo::security::key {
class SefoKey;
}
namespace sefo::security::keyspec {
class SefoEncodedKeySpec;
}

namespace sefo::security::key::_factory {

// Copies of the encodings of keys and encoded keys in C-heap buffers, and the
// shared steps of making a key from an encoded key.
class SefoKeyUtility {
public:
    virtual ~SefoKeyUtility();

    // A new zero-filled C-heap copy of the encoding (release with free),
    // its length stored through the pointer.
    static uint8_t* getEncoded(const sefo::security::key::SefoKey& key, size_t* length);
    static const uint8_t* getEncoded(const sefo::security::keyspec::SefoEncodedKeySpec& keySpec, size_t* length);

    // Makes a key of class K from an encoded key of the expected format:
    // a mismatch is logged as an internal error and raises
    // SefoInvalidKeySpecException with the message given.
    template <typename K>
    static K* _createKeyFromSpec(const sefo::security::keyspec::SefoEncodedKeySpec& keySpec, const char* format,
                                 const char* clazzName, int32_t lineNumber, const char* mismatchMessage);

    // "Ed25519" and "Ed448" become "EdDSA", "X25519" and "X448" "XDH",
    // ignoring case; any other name stays as it is.
    static std::string _normalizeAlgorithm(const std::string& algorithm);

private:
    static void _checkFormat(const sefo::security::keyspec::SefoEncodedKeySpec& keySpec, const char* format,
                             const char* clazzName, int32_t lineNumber, const char* mismatchMessage);
    static void _releaseEncoded(const uint8_t* bytes, size_t length) noexcept;
    [[noreturn]] static void _throwAllocationFailure(const char* clazzName, int32_t lineNumber);
};

}  // namespace sefo::security::key::_factory

#include <new>

#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/security/base/SefoEncodedKeySpec.h"

namespace sefo::security::key::_factory {

template <typename K>
K* SefoKeyUtility::_createKeyFromSpec(const sefo::security::keyspec::SefoEncodedKeySpec& keySpec, const char* format,
                                      const char* clazzName, int32_t lineNumber, const char* mismatchMessage) {
    _checkFormat(keySpec, format, clazzName, lineNumber, mismatchMessage);
    const std::string algorithm = _normalizeAlgorithm(keySpec.getAlgorithm());
    size_t length = 0;
    const uint8_t* bytes = getEncoded(keySpec, &length);
    sefo::_rt::SefoScopeGuard release([&] { _releaseEncoded(bytes, length); });
    try {
        return new K(bytes, length, keySpec.getFormat(), algorithm);
    } catch (const std::bad_alloc&) {
        _throwAllocationFailure(clazzName, lineNumber);
    }
}

}  // namespace sefo::security::key::_factory
