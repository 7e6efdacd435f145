#include "sefo/security/cert/path-validation/SefoPKIXCertPathChecker.h"

namespace sefo::security::cert {

SefoPKIXCertPathChecker::~SefoPKIXCertPathChecker() = default;

}  // namespace sefo::security::cert
