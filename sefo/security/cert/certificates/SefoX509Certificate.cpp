/*
 * Anchors the certificate interface's virtual destructor in one translation unit.
 */
#include "sefo/security/cert/certificates/SefoX509Certificate.h"

namespace sefo::security::cert {

SefoX509Certificate::~SefoX509Certificate() = default;

}  // namespace sefo::security::cert
