/*
 * Binds Crypto++'s Blowfish in CBC mode to the shared mode filter; chaining runs differently in
 * each direction, so encryption and decryption need separate types.
 */
#include "sefo/crypto/blowfish/SefoCBC_BlowfishFilter.h"

namespace sefo::crypto::_filter::impl {

// The address of a reference is not null, so even an empty name reaches the base as a given
// padding.
SefoCBC_BlowfishFilter::SefoCBC_BlowfishFilter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Encryption,
                             CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Decryption>(
          "sefo::crypto::_filter::impl::SefoCBC_BlowfishFilter", "Blowfish", Mode::CBC, 8, &padding) {}

SefoCBC_BlowfishFilter::SefoCBC_BlowfishFilter()
    : SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Encryption,
                             CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Decryption>(
          "sefo::crypto::_filter::impl::SefoCBC_BlowfishFilter", "Blowfish", Mode::CBC, 8, nullptr) {}

SefoCBC_BlowfishFilter::~SefoCBC_BlowfishFilter() = default;

}  // namespace sefo::crypto::_filter::impl
