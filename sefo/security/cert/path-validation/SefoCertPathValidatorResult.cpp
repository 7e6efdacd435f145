#include "sefo/security/cert/path-validation/SefoCertPathValidatorResult.h"

namespace sefo::security::cert {

SefoCertPathValidatorResult::~SefoCertPathValidatorResult() = default;

}  // namespace sefo::security::cert
