#pragma once

#include <string>

#include <cryptopp/des.h>
#include <cryptopp/modes.h>

#include "sefo/crypto/SefoCryptoppModeFilter.h"

namespace sefo::crypto::_filter::impl {

// DES-EDE3 in CBC mode.
class SefoCBC_DES_EDE3Filter : public SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Encryption,
                                                             CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Decryption> {
public:
    // Refuses a padding name that the padding lookup does not know.
    explicit SefoCBC_DES_EDE3Filter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoCBC_DES_EDE3Filter();
    ~SefoCBC_DES_EDE3Filter() override;
};

}  // namespace sefo::crypto::_filter::impl
