#include "sefo/security/key/SefoKeyStoreEntryAttribute.h"

namespace sefo::security::key::ks {

SefoKeyStoreEntryAttribute::~SefoKeyStoreEntryAttribute() = default;

}  // namespace sefo::security::key::ks
