/*
 * Defines the virtual destructor of the CRL base class out of line.
 */
#include "sefo/security/cert/crl/SefoCRL.h"

namespace sefo::security::cert {

SefoCRL::~SefoCRL() = default;

}  // namespace sefo::security::cert
