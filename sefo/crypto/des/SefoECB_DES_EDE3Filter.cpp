/*
 * Binds Crypto++'s three-key triple DES in ECB mode to the shared mode filter, with separate types
 * because decryption runs the cipher backwards.
 */
#include "sefo/crypto/des/SefoECB_DES_EDE3Filter.h"

namespace sefo::crypto::_filter::impl {

// Since padding is a reference, its address is not null, and the base can tell this constructor
// from the default one.
SefoECB_DES_EDE3Filter::SefoECB_DES_EDE3Filter(const std::string& padding)
    : SefoCryptoppModeFilter<CryptoPP::ECB_Mode<CryptoPP::DES_EDE3>::Encryption,
                             CryptoPP::ECB_Mode<CryptoPP::DES_EDE3>::Decryption>(
          "sefo::crypto::_filter::impl::SefoECB_DES_EDE3Filter", "DES-EDE3", Mode::ECB, 8, &padding) {}

SefoECB_DES_EDE3Filter::SefoECB_DES_EDE3Filter()
    : SefoCryptoppModeFilter<CryptoPP::ECB_Mode<CryptoPP::DES_EDE3>::Encryption,
                             CryptoPP::ECB_Mode<CryptoPP::DES_EDE3>::Decryption>(
          "sefo::crypto::_filter::impl::SefoECB_DES_EDE3Filter", "DES-EDE3", Mode::ECB, 8, nullptr) {}

SefoECB_DES_EDE3Filter::~SefoECB_DES_EDE3Filter() = default;

}  // namespace sefo::crypto::_filter::impl
