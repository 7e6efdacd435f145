#include "sefo/security/cert/path-validation/SefoCertPathParameters.h"

namespace sefo::security::cert {

SefoCertPathParameters::~SefoCertPathParameters() = default;

}  // namespace sefo::security::cert
