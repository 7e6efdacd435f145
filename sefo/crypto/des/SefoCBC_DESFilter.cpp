/*
 * Binds Crypto++'s single DES in CBC mode to the shared mode filter, with separate types for
 * chaining forward and undoing it.
 */
#include "sefo/crypto/des/SefoCBC_DESFilter.h"

namespace sefo::crypto::_filter::impl {

SefoCBC_DESFilter::SefoCBC_DESFilter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption,
                             CryptoPP::CBC_Mode<CryptoPP::DES>::Decryption>(
          "sefo::crypto::_filter::impl::SefoCBC_DESFilter", "DES", Mode::CBC, 8, &padding) {}

// Only the last argument differs from the other constructor: nullptr instead of a pointer to a
// name.
SefoCBC_DESFilter::SefoCBC_DESFilter()
    : SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption,
                             CryptoPP::CBC_Mode<CryptoPP::DES>::Decryption>(
          "sefo::crypto::_filter::impl::SefoCBC_DESFilter", "DES", Mode::CBC, 8, nullptr) {}

SefoCBC_DESFilter::~SefoCBC_DESFilter() = default;

}  // namespace sefo::crypto::_filter::impl
