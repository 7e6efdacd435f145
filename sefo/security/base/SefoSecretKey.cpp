#include "sefo/security/base/SefoSecretKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::crypto::key {

SefoSecretKey::SefoSecretKey() noexcept = default;

SefoSecretKey::SefoSecretKey(const void* bytes, size_t length, const std::string& algorithm)
    : SefoKey(bytes, length, "RAW", algorithm) {}

SefoSecretKey::SefoSecretKey(const SefoSecretKey& other) = default;

SefoSecretKey::~SefoSecretKey() {
    _destruct();
}

SefoSecretKey& SefoSecretKey::operator=(const SefoSecretKey& other) {
    if (this != &other) {
        SefoKey::operator=(other);
        _copyInDeep(other);
    }
    return *this;
}

SefoSecretKey* SefoSecretKey::createClone() const {
    try {
        return new SefoSecretKey(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::crypto::key::SefoSecretKey", __LINE__, e);
    }
}

void SefoSecretKey::_copyInDeep(const SefoSecretKey&) {}

void SefoSecretKey::_destruct() noexcept {}

}  // namespace sefo::crypto::key
