/*
 * Binds Crypto++'s three-key triple DES in CBC mode to the shared mode filter, which does the work
 * for both directions.
 */
#include "sefo/crypto/des/SefoCBC_DES_EDE3Filter.h"

namespace sefo::crypto::_filter::impl {

// The base receives a pointer to the caller's string, so the string has to stay alive at least
// until construction ends.
SefoCBC_DES_EDE3Filter::SefoCBC_DES_EDE3Filter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Encryption,
                             CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Decryption>(
          "sefo::crypto::_filter::impl::SefoCBC_DES_EDE3Filter", "DES-EDE3", Mode::CBC, 8, &padding) {}

SefoCBC_DES_EDE3Filter::SefoCBC_DES_EDE3Filter()
    : SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Encryption,
                             CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Decryption>(
          "sefo::crypto::_filter::impl::SefoCBC_DES_EDE3Filter", "DES-EDE3", Mode::CBC, 8, nullptr) {}

SefoCBC_DES_EDE3Filter::~SefoCBC_DES_EDE3Filter() = default;

}  // namespace sefo::crypto::_filter::impl
