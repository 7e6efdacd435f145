#include "sefo/security/cert/revocation/SefoOCSPValidator.h"

#include "sefo/security/cert/revocation/SefoOpenSSLOCSPValidator.h"

namespace sefo::security::_pki {

SefoOCSPValidator* SefoOCSPValidator::createInstance(sefo::security::cert::SefoCertStore* store) {
    return openssl::SefoOpenSSLOCSPValidator::createInstance(store);
}

// The store is borrowed; only the pointer is forgotten.
SefoOCSPValidator::~SefoOCSPValidator() {
    _store = nullptr;
}

}  // namespace sefo::security::_pki
