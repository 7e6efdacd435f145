/*
 * Anchors the abstract principal class through its out-of-line virtual destructor.
 */
#include "sefo/security/cert/names/SefoX500Principal.h"

namespace sefo::security::auth::x500 {

SefoX500Principal::~SefoX500Principal() = default;

}  // namespace sefo::security::auth::x500
