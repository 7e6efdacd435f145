#pragma once

#include <memory>

#include "sefo/security/key/SefoKeyStoreEntry.h"

namespace sefo::crypto::key {
class SefoSecretKey;
}

namespace sefo::security::key::ks {

// A key-store entry holding a secret key, owned by the entry.
class SefoKeyStoreSecretKeyEntry : public SefoKeyStoreEntry {
public:
    SefoKeyStoreSecretKeyEntry() noexcept;
    ~SefoKeyStoreSecretKeyEntry() override;

    // Stores a copy; refused on a fixed entry.
    virtual void setSecretKey(const sefo::crypto::key::SefoSecretKey& value);
    // The held value; refused when none was set.
    virtual const sefo::crypto::key::SefoSecretKey& getSecretKey() const;

private:
    std::unique_ptr<sefo::crypto::key::SefoSecretKey> _value;
};

}  // namespace sefo::security::key::ks
