#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::key {

// A refusal of the in-memory key store.
class SefoKeyStoreException
    : public sefo::_rt::SefoExceptionOn<SefoKeyStoreException, sefo::security::SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::SefoKeyStoreException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security::key
