/*
 * Binds Crypto++'s Blowfish in CTR mode to the shared mode filter, with the Encryption type
 * serving both directions.
 */
#include "sefo/crypto/blowfish/SefoCTR_BlowfishFilter.h"

namespace sefo::crypto::_filter::impl {

// CTR XORs the data with an encrypted counter, and the same XOR restores it, so decryption also
// runs the cipher forward.
SefoCTR_BlowfishFilter::SefoCTR_BlowfishFilter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::Blowfish>::Encryption,
                             CryptoPP::CTR_Mode<CryptoPP::Blowfish>::Encryption>(
          "sefo::crypto::_filter::impl::SefoCTR_BlowfishFilter", "Blowfish", Mode::CTR, 8, &padding) {}

SefoCTR_BlowfishFilter::SefoCTR_BlowfishFilter()
    : SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::Blowfish>::Encryption,
                             CryptoPP::CTR_Mode<CryptoPP::Blowfish>::Encryption>(
          "sefo::crypto::_filter::impl::SefoCTR_BlowfishFilter", "Blowfish", Mode::CTR, 8, nullptr) {}

SefoCTR_BlowfishFilter::~SefoCTR_BlowfishFilter() = default;

}  // namespace sefo::crypto::_filter::impl
