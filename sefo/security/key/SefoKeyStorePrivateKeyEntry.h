#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "sefo/security/key/SefoKeyStoreEntry.h"

namespace sefo::security::key {
class SefoPrivateKey;
}
namespace sefo::security::cert {
class SefoCertificate;
}

namespace sefo::security::key::ks {

// A key-store entry holding a private key and its certificate chain, the
// first certificate being the key's own.
class SefoKeyStorePrivateKeyEntry : public SefoKeyStoreEntry {
public:
    SefoKeyStorePrivateKeyEntry() noexcept;
    ~SefoKeyStorePrivateKeyEntry() override;

    // Stores a copy; refused on a fixed entry.
    virtual void setPrivateKey(const sefo::security::key::SefoPrivateKey& key);
    // Appends a copy to the chain; refused on a fixed entry.
    virtual void addCertificate(const sefo::security::cert::SefoCertificate& certificate);
    // The held key; refused when none was set.
    virtual const sefo::security::key::SefoPrivateKey& getPrivateKey() const;
    // The first certificate of the chain; refused when the chain is empty.
    virtual const sefo::security::cert::SefoCertificate& getCertificate() const;
    virtual size_t getNumberOfCertificatesInChain() const noexcept;
    // The certificate at the index; refused at or beyond the chain length.
    virtual const sefo::security::cert::SefoCertificate& getCertificateInChain(size_t index) const;

private:
    std::unique_ptr<sefo::security::key::SefoPrivateKey> _key;
    std::vector<std::unique_ptr<sefo::security::cert::SefoCertificate>> _chain;
};

}  // namespace sefo::security::key::ks
