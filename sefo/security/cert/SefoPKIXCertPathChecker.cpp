#include "sefo/security/cert/SefoPKIXCertPathChecker.h"

namespace sefo::security::cert {

SefoPKIXCertPathChecker::~SefoPKIXCertPathChecker() = default;

}  // namespace sefo::security::cert
