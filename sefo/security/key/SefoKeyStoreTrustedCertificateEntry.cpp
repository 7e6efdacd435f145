#include "sefo/security/key/SefoKeyStoreTrustedCertificateEntry.h"

#include "sefo/security/base/SefoCertificate.h"

namespace sefo::security::key::ks {

namespace {
constexpr const char* CLAZZ = "sefo::security::key::ks::SefoKeyStoreTrustedCertificateEntry";
}

SefoKeyStoreTrustedCertificateEntry::SefoKeyStoreTrustedCertificateEntry() noexcept : SefoKeyStoreEntry(CLAZZ) {}

SefoKeyStoreTrustedCertificateEntry::~SefoKeyStoreTrustedCertificateEntry() = default;

void SefoKeyStoreTrustedCertificateEntry::setTrustedCertificate(const sefo::security::cert::SefoCertificate& value) {
    _checkOpen(__LINE__);
    _value = _clone(value, __LINE__);
}

const sefo::security::cert::SefoCertificate& SefoKeyStoreTrustedCertificateEntry::getTrustedCertificate() const {
    if (!_value) {
        _refuse(__LINE__);
    }
    return *_value;
}

}  // namespace sefo::security::key::ks
