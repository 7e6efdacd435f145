#include "sefo/security/signature/SefoRSA_PKCS1_SHA1Filter.h"

namespace sefo::security::_filter::impl {

SefoRSA_PKCS1_SHA1Filter::SefoRSA_PKCS1_SHA1Filter()
    : SefoRSA_PKCS1Filter<CryptoPP::SHA1>("sefo::security::_filter::impl::SefoRSA_PKCS1_SHA1Filter") {}

SefoRSA_PKCS1_SHA1Filter::~SefoRSA_PKCS1_SHA1Filter() = default;

}  // namespace sefo::security::_filter::impl
