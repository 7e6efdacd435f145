#include "sefo/security/key/SefoKeyStorePublicKeyEntry.h"

#include "sefo/security/base/SefoPublicKey.h"

namespace sefo::security::key::ks {

namespace {
constexpr const char* CLAZZ = "sefo::security::key::ks::SefoKeyStorePublicKeyEntry";
}

SefoKeyStorePublicKeyEntry::SefoKeyStorePublicKeyEntry() noexcept : SefoKeyStoreEntry(CLAZZ) {}

SefoKeyStorePublicKeyEntry::~SefoKeyStorePublicKeyEntry() = default;

void SefoKeyStorePublicKeyEntry::setPublicKey(const sefo::security::key::SefoPublicKey& value) {
    _checkOpen(__LINE__);
    _value = _clone(value, __LINE__);
}

const sefo::security::key::SefoPublicKey& SefoKeyStorePublicKeyEntry::getPublicKey() const {
    if (!_value) {
        _refuse(__LINE__);
    }
    return *_value;
}

}  // namespace sefo::security::key::ks
