#pragma once

#include <cstddef>
#include <cstdint>

#include "sefo/security/cert/names/SefoX500Principal.h"

namespace sefo::security::_pki {

// A principal that holds its DER encoding in a heap block of its own.
class SefoX500PrincipalImpl : public sefo::security::auth::x500::SefoX500Principal {
public:
    // A new principal decoded from the DER bytes of a Name, owned by the
    // caller; undecodable bytes raise SefoStdException.
    static SefoX500Principal* createInstance(const void* der, size_t length);

    ~SefoX500PrincipalImpl() override;

    size_t getEncoded(void* buffer, size_t capacity) const override;

protected:
    SefoX500PrincipalImpl() = default;
    SefoX500PrincipalImpl(const SefoX500PrincipalImpl&) = delete;
    SefoX500PrincipalImpl& operator=(const SefoX500PrincipalImpl&) = delete;

    void _load(const void* bytes, uint64_t length);
    void _store(const void* bytes, uint64_t length);
    void _destruct() noexcept;
    void _copyInDeep(const SefoX500PrincipalImpl& other);

    const uint8_t* _encoded() const noexcept { return _bytes; }
    uint64_t _encodedLength() const noexcept { return _length; }

private:
    uint8_t* _bytes = nullptr;
    uint64_t _length = 0;
};

}  // namespace sefo::security::_pki
