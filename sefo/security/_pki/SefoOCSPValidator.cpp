#include "sefo/security/_pki/SefoOCSPValidator.h"

namespace sefo::security::_pki {

// The store is borrowed; only the pointer is forgotten.
SefoOCSPValidator::~SefoOCSPValidator() { _store = nullptr; }

}  // namespace sefo::security::_pki
