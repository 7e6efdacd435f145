#pragma once

#include <string>

#include <cryptopp/des.h>
#include <cryptopp/modes.h>

#include "sefo/crypto/SefoCryptoppModeFilter.h"

namespace sefo::crypto::_filter::impl {

// DES-EDE3 in CTR mode.
class SefoCTR_DES_EDE3Filter : public SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::DES_EDE3>::Encryption,
                                                             CryptoPP::CTR_Mode<CryptoPP::DES_EDE3>::Encryption> {
public:
    // Refuses a padding name that the padding lookup does not know, and any but NoPadding.
    explicit SefoCTR_DES_EDE3Filter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoCTR_DES_EDE3Filter();
    ~SefoCTR_DES_EDE3Filter() override;
};

}  // namespace sefo::crypto::_filter::impl
