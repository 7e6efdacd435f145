/*
 * Anchors the abstract checker interface through its out-of-line virtual destructor.
 */
#include "sefo/security/cert/path-validation/SefoCertPathChecker.h"

namespace sefo::security::cert {

SefoCertPathChecker::~SefoCertPathChecker() = default;

}  // namespace sefo::security::cert
