#include "sefo/security/signature/SefoRSA_PKCS1_SHA512Filter.h"

namespace sefo::security::_filter::impl {

SefoRSA_PKCS1_SHA512Filter::SefoRSA_PKCS1_SHA512Filter()
    : SefoRSA_PKCS1Filter<CryptoPP::SHA512>("sefo::security::_filter::impl::SefoRSA_PKCS1_SHA512Filter") {}

SefoRSA_PKCS1_SHA512Filter::~SefoRSA_PKCS1_SHA512Filter() = default;

}  // namespace sefo::security::_filter::impl
