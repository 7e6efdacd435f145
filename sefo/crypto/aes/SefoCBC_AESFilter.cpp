/*
 * Binds CBC mode to the shared EVP filter; both constructors pass on only the class name, the mode
 * and the padding name, or null.
 */
#include "sefo/crypto/aes/SefoCBC_AESFilter.h"

namespace sefo::crypto::_filter::impl {

SefoCBC_AESFilter::SefoCBC_AESFilter(const std::string& padding)
    : SefoEvpAESModeFilter("sefo::crypto::_filter::impl::SefoCBC_AESFilter", Mode::CBC, &padding) {}

SefoCBC_AESFilter::SefoCBC_AESFilter()
    : SefoEvpAESModeFilter("sefo::crypto::_filter::impl::SefoCBC_AESFilter", Mode::CBC, nullptr) {}

SefoCBC_AESFilter::~SefoCBC_AESFilter() = default;

}  // namespace sefo::crypto::_filter::impl
