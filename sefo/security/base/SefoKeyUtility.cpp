#include "sefo/security/base/SefoKeyUtility.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <openssl/crypto.h>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoInvalidKeySpecException.h"
#include "sefo/security/base/SefoKey.h"

namespace sefo::security::key::_factory {

namespace {

constexpr const char* CLAZZ = "sefo::security::key::_factory::SefoKeyUtility";

// Copies the encoding of a key or an encoded key into a zeroed C-heap buffer of
// its size. Most encodings (secret keys above all) fit a small stack buffer
// on the first call; only larger ones are sized through the insufficient-
// buffer answer, which spares an exception on every cipher set-up.
template <typename Source, typename Invalid>
uint8_t* copyEncoded(const Source& source, size_t* length) {
    if (length == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "The given pointer for storing a length is null.");
    }
    uint8_t small[64];
    size_t size = 0;
    bool copied = false;
    try {
        size = source.getEncoded(small, sizeof small);
        copied = true;
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        size = static_cast<size_t>(e.getRequired());
    }
    // One byte at least, so that an empty encoding still answers a buffer
    // the caller can free.
    auto* buffer = static_cast<uint8_t*>(std::calloc(size != 0 ? size : 1, 1));
    if (buffer == nullptr) {
        OPENSSL_cleanse(small, sizeof small);
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    if (copied) {
        std::memcpy(buffer, small, size);
        OPENSSL_cleanse(small, sizeof small);
    } else {
        sefo::_rt::SefoScopeGuard freeBuffer([&] { std::free(buffer); });
        try {
            source.getEncoded(buffer, size);
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            throw Invalid(CLAZZ, __LINE__, &e);
        }
        freeBuffer.dismiss();
    }
    *length = size;
    return buffer;
}

}  // namespace

SefoKeyUtility::~SefoKeyUtility() = default;

uint8_t* SefoKeyUtility::getEncoded(const sefo::security::key::SefoKey& key, size_t* length) {
    return copyEncoded<sefo::security::key::SefoKey, sefo::security::SefoInvalidKeyException>(key, length);
}

const uint8_t* SefoKeyUtility::getEncoded(const sefo::security::keyspec::SefoEncodedKeySpec& keySpec, size_t* length) {
    return copyEncoded<sefo::security::keyspec::SefoEncodedKeySpec,
                       sefo::security::keyspec::SefoInvalidKeySpecException>(keySpec, length);
}

std::string SefoKeyUtility::_normalizeAlgorithm(const std::string& algorithm) {
    const char* name = algorithm.c_str();
    if (strcasecmp(name, "Ed25519") == 0 || strcasecmp(name, "Ed448") == 0) {
        return "EdDSA";
    }
    if (strcasecmp(name, "X25519") == 0 || strcasecmp(name, "X448") == 0) {
        return "XDH";
    }
    return algorithm;
}

void SefoKeyUtility::_checkFormat(const sefo::security::keyspec::SefoEncodedKeySpec& keySpec, const char* format,
                                  const char* clazzName, int32_t lineNumber, const char* mismatchMessage) {
    if (strcasecmp(keySpec.getFormat().c_str(), format) != 0) {
        _SEFOLogUnexpected(clazzName, 0, lineNumber, "Internal error.");
        throw sefo::security::keyspec::SefoInvalidKeySpecException(clazzName, lineNumber, mismatchMessage);
    }
}

void SefoKeyUtility::_releaseEncoded(const uint8_t* bytes, size_t length) noexcept {
    uint8_t* block = const_cast<uint8_t*>(bytes);
    if (block != nullptr && length != 0) {
        // The copy may be private-key material.
        OPENSSL_cleanse(block, length);
    }
    std::free(block);
}

void SefoKeyUtility::_throwAllocationFailure(const char* clazzName, int32_t lineNumber) {
    throw sefo::_rt::SefoStdException(clazzName, lineNumber, std::bad_alloc());
}

}  // namespace sefo::security::key::_factory
