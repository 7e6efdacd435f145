#include "sefo/security/key/SefoRSAPrivateKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::key {

SefoRSAPrivateKey::SefoRSAPrivateKey() noexcept = default;

SefoRSAPrivateKey::SefoRSAPrivateKey(const SefoRSAPrivateKey& other) = default;

SefoRSAPrivateKey::~SefoRSAPrivateKey() = default;

SefoRSAPrivateKey& SefoRSAPrivateKey::operator=(const SefoRSAPrivateKey& other) = default;

SefoRSAPrivateKey* SefoRSAPrivateKey::createClone() const {
    try {
        return new SefoRSAPrivateKey(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::SefoRSAPrivateKey", __LINE__, e);
    }
}

}  // namespace sefo::security::key
