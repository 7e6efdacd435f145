#pragma once

#include <memory>

#include "sefo/security/key/SefoKeyStoreEntry.h"

namespace sefo::security::cert {
class SefoCertificate;
}

namespace sefo::security::key::ks {

// A key-store entry holding a trusted certificate, owned by the entry.
class SefoKeyStoreTrustedCertificateEntry : public SefoKeyStoreEntry {
public:
    SefoKeyStoreTrustedCertificateEntry() noexcept;
    ~SefoKeyStoreTrustedCertificateEntry() override;

    // Stores a copy; refused on a fixed entry.
    virtual void setTrustedCertificate(const sefo::security::cert::SefoCertificate& value);
    // The held value; refused when none was set.
    virtual const sefo::security::cert::SefoCertificate& getTrustedCertificate() const;

private:
    std::unique_ptr<sefo::security::cert::SefoCertificate> _value;
};

}  // namespace sefo::security::key::ks
