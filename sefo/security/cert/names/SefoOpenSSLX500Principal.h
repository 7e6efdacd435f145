#pragma once

#include <openssl/x509.h>

#include <cstddef>

#include "sefo/security/cert/names/SefoX500PrincipalImpl.h"

namespace sefo::security::_pki::openssl {

// A principal over a private duplicate of an OpenSSL name. Equality is
// X509_NAME_cmp of the canonical encodings: letter case and inner white
// space do not matter, the order of the attributes does.
class SefoOpenSSLX500Principal : public sefo::security::_pki::SefoX500PrincipalImpl {
public:
    // Loads from a duplicate of the name (which stays the caller's).
    static SefoOpenSSLX500Principal* createInstance(const X509_NAME* name);
    // Decodes the DER bytes of a Name; the display name stays empty.
    static SefoOpenSSLX500Principal* createInstance(const void* der, size_t length);

    explicit SefoOpenSSLX500Principal(const X509_NAME* name);
    SefoOpenSSLX500Principal(const void* der, size_t length);
    SefoOpenSSLX500Principal(const SefoOpenSSLX500Principal& other);
    SefoOpenSSLX500Principal& operator=(const SefoOpenSSLX500Principal& other);
    ~SefoOpenSSLX500Principal() override;

    SefoX500Principal* createClone() const override;
    bool equals(const SefoX500Principal& other) const override;

    // The OpenSSL name held, owned by this principal.
    const X509_NAME* getX509Name() const noexcept { return _x509Name; }

private:
    // An empty principal for the factory operations to load.
    SefoOpenSSLX500Principal() noexcept = default;

    void _loadFromName(const X509_NAME* name);
    void _loadFromDER(const void* der, size_t length);

    X509_NAME* _x509Name = nullptr;
};

}  // namespace sefo::security::_pki::openssl
