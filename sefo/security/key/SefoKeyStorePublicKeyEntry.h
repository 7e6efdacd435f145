#pragma once

#include <memory>

#include "sefo/security/key/SefoKeyStoreEntry.h"

namespace sefo::security::key {
class SefoPublicKey;
}

namespace sefo::security::key::ks {

// A key-store entry holding a public key, owned by the entry.
class SefoKeyStorePublicKeyEntry : public SefoKeyStoreEntry {
public:
    SefoKeyStorePublicKeyEntry() noexcept;
    ~SefoKeyStorePublicKeyEntry() override;

    // Stores a copy; refused on a fixed entry.
    virtual void setPublicKey(const sefo::security::key::SefoPublicKey& value);
    // The held value; refused when none was set.
    virtual const sefo::security::key::SefoPublicKey& getPublicKey() const;

private:
    std::unique_ptr<sefo::security::key::SefoPublicKey> _value;
};

}  // namespace sefo::security::key::ks
