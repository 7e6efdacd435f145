/*
 * Binds Crypto++'s single DES in CTR mode to the shared mode filter, using one type for both
 * directions.
 */
#include "sefo/crypto/des/SefoCTR_DESFilter.h"

namespace sefo::crypto::_filter::impl {

// Encryption stands in both template slots because applying the same key stream twice gives back
// the plaintext.
SefoCTR_DESFilter::SefoCTR_DESFilter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::DES>::Encryption,
                             CryptoPP::CTR_Mode<CryptoPP::DES>::Encryption>(
          "sefo::crypto::_filter::impl::SefoCTR_DESFilter", "DES", Mode::CTR, 8, &padding) {}

SefoCTR_DESFilter::SefoCTR_DESFilter()
    : SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::DES>::Encryption,
                             CryptoPP::CTR_Mode<CryptoPP::DES>::Encryption>(
          "sefo::crypto::_filter::impl::SefoCTR_DESFilter", "DES", Mode::CTR, 8, nullptr) {}

SefoCTR_DESFilter::~SefoCTR_DESFilter() = default;

}  // namespace sefo::crypto::_filter::impl
