/*
 * Anchors the abstract path class through its out-of-line virtual destructor.
 */
#include "sefo/security/cert/path-validation/SefoCertPath.h"

namespace sefo::security::cert {

SefoCertPath::~SefoCertPath() = default;

}  // namespace sefo::security::cert
