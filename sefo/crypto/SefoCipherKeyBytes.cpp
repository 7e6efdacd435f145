/*
 * Encodes a secret key into the inline array or, when that is too small, into a heap block, and
 * wipes whichever was used on destruction.
 */
#include "sefo/crypto/SefoCipherKeyBytes.h"

#include <cstdlib>
#include <typeinfo>

#include <openssl/crypto.h>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/base/SefoKeyUtility.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace sefo::crypto::_filter::impl {

SefoCipherKeyBytes::SefoCipherKeyBytes(const sefo::security::key::SefoKey& key, const char* clazz, int line) {
    // Compares the exact type, so even a class derived from SefoSecretKey is refused.
    if (typeid(key) != typeid(sefo::crypto::key::SefoSecretKey)) {
        throw sefo::security::SefoInvalidKeyException(clazz, line, "The given key object is not for symmetric cipher.");
    }
    try {
        _length = key.getEncoded(_inline, sizeof _inline);
    } catch (const sefo::_rt::SefoInsufficientBufferException&) {
        // The failed attempt left _length unset; this call fills it together with the block, which
        // is released with free.
        _heap = sefo::security::key::_factory::SefoKeyUtility::getEncoded(key, &_length);
        _bytes = _heap;
    }
}

SefoCipherKeyBytes::~SefoCipherKeyBytes() {
    OPENSSL_cleanse(_inline, sizeof _inline);
    if (_heap != nullptr) {
        OPENSSL_cleanse(_heap, _length);
        std::free(_heap);
    }
}

}  // namespace sefo::crypto::_filter::impl
