#include "sefo/security/cert/SefoCertPathChecker.h"

namespace sefo::security::cert {

SefoCertPathChecker::~SefoCertPathChecker() = default;

}  // namespace sefo::security::cert
