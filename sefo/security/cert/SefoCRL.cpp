#include "sefo/security/cert/SefoCRL.h"

namespace sefo::security::cert {

SefoCRL::~SefoCRL() = default;

}  // namespace sefo::security::cert
