/*
 * Binds ECB mode to the shared EVP filter, which does the keying and the transformation; nothing
 * but the constructor arguments is set here.
 */
#include "sefo/crypto/aes/SefoECB_AESFilter.h"

namespace sefo::crypto::_filter::impl {

SefoECB_AESFilter::SefoECB_AESFilter(const std::string& padding)
    : SefoEvpAESModeFilter("sefo::crypto::_filter::impl::SefoECB_AESFilter", Mode::ECB, &padding) {}

SefoECB_AESFilter::SefoECB_AESFilter()
    : SefoEvpAESModeFilter("sefo::crypto::_filter::impl::SefoECB_AESFilter", Mode::ECB, nullptr) {}

SefoECB_AESFilter::~SefoECB_AESFilter() = default;

}  // namespace sefo::crypto::_filter::impl
