#include "sefo/security/cert/SefoCertPath.h"

namespace sefo::security::cert {

SefoCertPath::~SefoCertPath() = default;

}  // namespace sefo::security::cert
