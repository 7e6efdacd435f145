/*
 * Binds CTR mode to the shared EVP filter; keying, buffering and the refusal of padding names are
 * all left to the base classes.
 */
#include "sefo/crypto/aes/SefoCTR_AESFilter.h"

namespace sefo::crypto::_filter::impl {

SefoCTR_AESFilter::SefoCTR_AESFilter(const std::string& padding)
    : SefoEvpAESModeFilter("sefo::crypto::_filter::impl::SefoCTR_AESFilter", Mode::CTR, &padding) {}

SefoCTR_AESFilter::SefoCTR_AESFilter()
    : SefoEvpAESModeFilter("sefo::crypto::_filter::impl::SefoCTR_AESFilter", Mode::CTR, nullptr) {}

SefoCTR_AESFilter::~SefoCTR_AESFilter() = default;

}  // namespace sefo::crypto::_filter::impl
