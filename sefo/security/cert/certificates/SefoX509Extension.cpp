/*
 * Anchors the extension interface's virtual destructor in one translation unit.
 */
#include "sefo/security/cert/certificates/SefoX509Extension.h"

namespace sefo::security::cert {

SefoX509Extension::~SefoX509Extension() = default;

}  // namespace sefo::security::cert
