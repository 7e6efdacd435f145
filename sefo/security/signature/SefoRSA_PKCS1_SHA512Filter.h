#pragma once

#include <cryptopp/sha.h>

#include "sefo/security/signature/SefoRSA_PKCS1Filter.h"

namespace sefo::security::_filter::impl {

// RSA PKCS#1 v1.5 signatures over SHA-512 ("SHA512WithRSA").
class SefoRSA_PKCS1_SHA512Filter : public SefoRSA_PKCS1Filter<CryptoPP::SHA512> {
public:
    SefoRSA_PKCS1_SHA512Filter();
    ~SefoRSA_PKCS1_SHA512Filter() override;
};

}  // namespace sefo::security::_filter::impl
