#include "sefo/security/base/SefoPrivateKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::key {

SefoPrivateKey::SefoPrivateKey() noexcept = default;

SefoPrivateKey::SefoPrivateKey(const void* bytes, size_t length, const std::string& format,
                               const std::string& algorithm)
    : SefoKey(bytes, length, format, algorithm) {}

SefoPrivateKey::SefoPrivateKey(const SefoPrivateKey& other) = default;

SefoPrivateKey::~SefoPrivateKey() = default;

SefoPrivateKey& SefoPrivateKey::operator=(const SefoPrivateKey& other) = default;

SefoPrivateKey* SefoPrivateKey::createClone() const {
    try {
        return new SefoPrivateKey(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::SefoPrivateKey", __LINE__, e);
    }
}

}  // namespace sefo::security::key
