#include "sefo/security/key/SefoKeyStoreSecretKeyEntry.h"

#include "sefo/security/base/SefoSecretKey.h"

namespace sefo::security::key::ks {

namespace {
constexpr const char* CLAZZ = "sefo::security::key::ks::SefoKeyStoreSecretKeyEntry";
}

SefoKeyStoreSecretKeyEntry::SefoKeyStoreSecretKeyEntry() noexcept : SefoKeyStoreEntry(CLAZZ) {}

SefoKeyStoreSecretKeyEntry::~SefoKeyStoreSecretKeyEntry() = default;

void SefoKeyStoreSecretKeyEntry::setSecretKey(const sefo::crypto::key::SefoSecretKey& value) {
    _checkOpen(__LINE__);
    _value = _clone(value, __LINE__);
}

const sefo::crypto::key::SefoSecretKey& SefoKeyStoreSecretKeyEntry::getSecretKey() const {
    if (!_value) {
        _refuse(__LINE__);
    }
    return *_value;
}

}  // namespace sefo::security::key::ks
