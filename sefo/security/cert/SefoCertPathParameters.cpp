#include "sefo/security/cert/SefoCertPathParameters.h"

namespace sefo::security::cert {

SefoCertPathParameters::~SefoCertPathParameters() = default;

}  // namespace sefo::security::cert
