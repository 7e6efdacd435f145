#pragma once

#include <openssl/asn1.h>

#include <cstdint>

#include "sefo/rt/SefoBigInteger.h"

namespace sefo::security::_pki::openssl {

// An integer (a serial number, a CRL number) held as a private duplicate of
// an OpenSSL ASN.1 integer; it orders only against integers of this class.
class SefoOpenSSLASN1Integer : public sefo::_rt::SefoBigInteger {
public:
    static SefoOpenSSLASN1Integer* createInstance(const ASN1_INTEGER* value);

    SefoOpenSSLASN1Integer() noexcept = default;
    explicit SefoOpenSSLASN1Integer(const ASN1_INTEGER* value);
    SefoOpenSSLASN1Integer(const SefoOpenSSLASN1Integer& other);
    SefoOpenSSLASN1Integer& operator=(const SefoOpenSSLASN1Integer& other);
    ~SefoOpenSSLASN1Integer() override;

    SefoBigInteger* createClone() const override;
    // ASN1_INTEGER_cmp against another integer of exactly this class; -1
    // against any other kind of SefoBigInteger.
    int32_t compareTo(const SefoBigInteger& other) const override;

    // The OpenSSL integer held, owned by this object (null when default-made).
    const ASN1_INTEGER* getASN1Integer() const noexcept { return _integer; }

protected:
    void _copyInDeep(const SefoOpenSSLASN1Integer& other);

private:
    ASN1_INTEGER* _integer = nullptr;
};

}  // namespace sefo::security::_pki::openssl
