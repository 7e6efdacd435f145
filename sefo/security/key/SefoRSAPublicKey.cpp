/*
 * Defaults the copy operations of the RSA public key, leaving copying to the base class, and
 * reports a failed allocation in createClone as the library's own exception.
 */
#include "sefo/security/key/SefoRSAPublicKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::key {

SefoRSAPublicKey::SefoRSAPublicKey() noexcept = default;

SefoRSAPublicKey::SefoRSAPublicKey(const SefoRSAPublicKey& other) = default;

SefoRSAPublicKey::~SefoRSAPublicKey() = default;

SefoRSAPublicKey& SefoRSAPublicKey::operator=(const SefoRSAPublicKey& other) = default;

SefoRSAPublicKey* SefoRSAPublicKey::createClone() const {
    try {
        return new SefoRSAPublicKey(*this);
    } catch (const std::bad_alloc& e) {
        // Other exceptions from the copy pass through untranslated.
        throw sefo::_rt::SefoStdException("sefo::security::SefoRSAPublicKey", __LINE__, e);
    }
}

}  // namespace sefo::security::key
