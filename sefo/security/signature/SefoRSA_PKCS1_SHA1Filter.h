#pragma once

#include <cryptopp/sha.h>

#include "sefo/security/signature/SefoRSA_PKCS1Filter.h"

namespace sefo::security::_filter::impl {

// RSA PKCS#1 v1.5 signatures over SHA-1 ("SHA1WithRSA").
class SefoRSA_PKCS1_SHA1Filter : public SefoRSA_PKCS1Filter<CryptoPP::SHA1> {
public:
    SefoRSA_PKCS1_SHA1Filter();
    ~SefoRSA_PKCS1_SHA1Filter() override;
};

}  // namespace sefo::security::_filter::impl
