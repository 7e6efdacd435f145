#include "sefo/security/cert/SefoX500Principal.h"

namespace sefo::security::auth::x500 {

SefoX500Principal::~SefoX500Principal() = default;

}  // namespace sefo::security::auth::x500
