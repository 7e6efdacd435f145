#pragma once

#include <cstddef>
#include <cstdint>

#include "sefo/security/cert/crl/SefoX509CRLEntry.h"

namespace sefo::security::_pki {

// A CRL entry that keeps its DER encoding and compares by it byte-wise.
class SefoX509CRLEntryImpl : public sefo::security::cert::SefoX509CRLEntry {
public:
    ~SefoX509CRLEntryImpl() override;

    bool equals(const sefo::security::cert::SefoX509CRLEntry& other) const override;
    size_t getEncoded(void* buffer, size_t capacity) const override;

protected:
    SefoX509CRLEntryImpl() = default;
    SefoX509CRLEntryImpl(const SefoX509CRLEntryImpl& other);
    SefoX509CRLEntryImpl& operator=(const SefoX509CRLEntryImpl& other);

    const unsigned char* _encoded() const noexcept { return _der; }
    uint64_t _encodedLength() const noexcept { return _derLength; }
    // Copies length bytes into a new block (the current one must be empty).
    void _load(const unsigned char* der, uint64_t length);
    // Replaces the current block by a copy of the bytes.
    void _store(const unsigned char* der, uint64_t length);
    void _copyInDeep(const SefoX509CRLEntryImpl& other);
    void _destruct() noexcept;

private:
    unsigned char* _der = nullptr;
    uint64_t _derLength = 0;
};

}  // namespace sefo::security::_pki
