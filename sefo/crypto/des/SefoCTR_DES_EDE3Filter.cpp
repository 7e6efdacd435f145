/*
 * Binds Crypto++'s three-key triple DES in CTR mode to the shared mode filter, which gets the
 * Encryption type twice.
 */
#include "sefo/crypto/des/SefoCTR_DES_EDE3Filter.h"

namespace sefo::crypto::_filter::impl {

// Decrypting repeats the key stream of the encryption, so both sides must start from the same key
// and counter block.
SefoCTR_DES_EDE3Filter::SefoCTR_DES_EDE3Filter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::DES_EDE3>::Encryption,
                             CryptoPP::CTR_Mode<CryptoPP::DES_EDE3>::Encryption>(
          "sefo::crypto::_filter::impl::SefoCTR_DES_EDE3Filter", "DES-EDE3", Mode::CTR, 8, &padding) {}

SefoCTR_DES_EDE3Filter::SefoCTR_DES_EDE3Filter()
    : SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::DES_EDE3>::Encryption,
                             CryptoPP::CTR_Mode<CryptoPP::DES_EDE3>::Encryption>(
          "sefo::crypto::_filter::impl::SefoCTR_DES_EDE3Filter", "DES-EDE3", Mode::CTR, 8, nullptr) {}

SefoCTR_DES_EDE3Filter::~SefoCTR_DES_EDE3Filter() = default;

}  // namespace sefo::crypto::_filter::impl
