#include "sefo/security/cert/SefoCertStoreParameters.h"

namespace sefo::security::cert {

SefoCertStoreParameters::~SefoCertStoreParameters() = default;

}  // namespace sefo::security::cert
