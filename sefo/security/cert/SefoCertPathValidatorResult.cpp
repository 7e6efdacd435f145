#include "sefo/security/cert/SefoCertPathValidatorResult.h"

namespace sefo::security::cert {

SefoCertPathValidatorResult::~SefoCertPathValidatorResult() = default;

}  // namespace sefo::security::cert
