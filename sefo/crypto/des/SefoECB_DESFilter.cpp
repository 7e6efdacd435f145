/*
 * Binds Crypto++'s single DES in ECB mode to the shared mode filter; each block is handled on its
 * own, without an IV.
 */
#include "sefo/crypto/des/SefoECB_DESFilter.h"

namespace sefo::crypto::_filter::impl {

SefoECB_DESFilter::SefoECB_DESFilter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::ECB_Mode<CryptoPP::DES>::Encryption,
                             CryptoPP::ECB_Mode<CryptoPP::DES>::Decryption>(
          "sefo::crypto::_filter::impl::SefoECB_DESFilter", "DES", Mode::ECB, 8, &padding) {}

// Passing nullptr keeps "no padding name" apart from an empty name given by the caller.
SefoECB_DESFilter::SefoECB_DESFilter()
    : SefoCryptoppModeFilter<CryptoPP::ECB_Mode<CryptoPP::DES>::Encryption,
                             CryptoPP::ECB_Mode<CryptoPP::DES>::Decryption>(
          "sefo::crypto::_filter::impl::SefoECB_DESFilter", "DES", Mode::ECB, 8, nullptr) {}

SefoECB_DESFilter::~SefoECB_DESFilter() = default;

}  // namespace sefo::crypto::_filter::impl
