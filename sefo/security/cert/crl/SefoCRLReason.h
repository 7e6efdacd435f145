#pragma once

#include <cstdint>

namespace sefo::security::cert {

// Revocation reason of a CRL entry, numbered as the reasonCode extension
// numbers them; 0 is also the value of an entry that names no reason.
enum SefoCRLReason : int32_t {
    SEFO_CRL_REASON_UNSPECIFIED = 0,
    SEFO_CRL_REASON_KEY_COMPROMISE = 1,
    SEFO_CRL_REASON_CA_COMPROMISE = 2,
    SEFO_CRL_REASON_AFFILIATION_CHANGED = 3,
    SEFO_CRL_REASON_SUPERSEDED = 4,
    SEFO_CRL_REASON_CESSATION_OF_OPERATION = 5,
    SEFO_CRL_REASON_CERTIFICATE_HOLD = 6,
    SEFO_CRL_REASON_REMOVE_FROM_CRL = 8,
    SEFO_CRL_REASON_PRIVILEGE_WITHDRAWN = 9,
    SEFO_CRL_REASON_AA_COMPROMISE = 10,
};

}  // namespace sefo::security::cert
