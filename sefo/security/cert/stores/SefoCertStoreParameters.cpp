/*
 * Supplies the out-of-line virtual destructor of the abstract store parameters.
 */
#include "sefo/security/cert/stores/SefoCertStoreParameters.h"

namespace sefo::security::cert {

SefoCertStoreParameters::~SefoCertStoreParameters() = default;

}  // namespace sefo::security::cert
