#pragma once

#include "sefo/security/cert/names/SefoX500Principal.h"

namespace sefo::security::_pki::openssl {

// Compares two principals by OpenSSL's canonical name comparison
// (X509_NAME_cmp) over their DER encodings, whatever principal classes hold
// them, so that a name given as raw DER bytes matches the same name read
// from a certificate or CRL.
class SefoOpenSSLX500NameComparator {
public:
    // True when both encodings decode and compare equal; two encodings that
    // do not decode are equal only when their bytes are.
    static bool equal(const sefo::security::auth::x500::SefoX500Principal& a,
                      const sefo::security::auth::x500::SefoX500Principal& b);

    SefoOpenSSLX500NameComparator() = delete;
};

}  // namespace sefo::security::_pki::openssl
