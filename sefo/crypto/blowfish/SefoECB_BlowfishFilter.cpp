/*
 * Binds Crypto++'s Blowfish in ECB mode to the shared mode filter; blocks are not chained, so
 * equal plaintext blocks give equal ciphertext blocks under one key.
 */
#include "sefo/crypto/blowfish/SefoECB_BlowfishFilter.h"

namespace sefo::crypto::_filter::impl {

SefoECB_BlowfishFilter::SefoECB_BlowfishFilter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Encryption,
                             CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Decryption>(
          "sefo::crypto::_filter::impl::SefoECB_BlowfishFilter", "Blowfish", Mode::ECB, 8, &padding) {}

// The nullptr tells the base that no padding name was given, which differs from passing an empty
// one.
SefoECB_BlowfishFilter::SefoECB_BlowfishFilter()
    : SefoCryptoppModeFilter<CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Encryption,
                             CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Decryption>(
          "sefo::crypto::_filter::impl::SefoECB_BlowfishFilter", "Blowfish", Mode::ECB, 8, nullptr) {}

SefoECB_BlowfishFilter::~SefoECB_BlowfishFilter() = default;

}  // namespace sefo::crypto::_filter::impl
