#pragma once

namespace sefo::security::key::ks {

// An attribute of a key-store entry; entries keep their own copies.
class SefoKeyStoreEntryAttribute {
public:
    virtual ~SefoKeyStoreEntryAttribute();

    // A new heap copy, owned by the caller.
    virtual SefoKeyStoreEntryAttribute* createClone() const = 0;
};

}  // namespace sefo::security::key::ks
