#pragma once

#include <cryptopp/sha.h>

#include "sefo/security/signature/SefoRSA_PKCS1Filter.h"

namespace sefo::security::_filter::impl {

// RSA PKCS#1 v1.5 signatures over SHA-256 ("SHA256WithRSA").
class SefoRSA_PKCS1_SHA256Filter : public SefoRSA_PKCS1Filter<CryptoPP::SHA256> {
public:
    SefoRSA_PKCS1_SHA256Filter();
    ~SefoRSA_PKCS1_SHA256Filter() override;
};

}  // namespace sefo::security::_filter::impl
