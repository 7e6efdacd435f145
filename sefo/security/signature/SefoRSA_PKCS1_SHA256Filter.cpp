#include "sefo/security/signature/SefoRSA_PKCS1_SHA256Filter.h"

namespace sefo::security::_filter::impl {

SefoRSA_PKCS1_SHA256Filter::SefoRSA_PKCS1_SHA256Filter()
    : SefoRSA_PKCS1Filter<CryptoPP::SHA256>("sefo::security::_filter::impl::SefoRSA_PKCS1_SHA256Filter") {}

SefoRSA_PKCS1_SHA256Filter::~SefoRSA_PKCS1_SHA256Filter() = default;

}  // namespace sefo::security::_filter::impl
