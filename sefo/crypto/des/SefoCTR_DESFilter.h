#pragma once

#include <string>

#include <cryptopp/des.h>
#include <cryptopp/modes.h>

#include "sefo/crypto/SefoCryptoppModeFilter.h"

namespace sefo::crypto::_filter::impl {

// DES in CTR mode.
class SefoCTR_DESFilter : public SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::DES>::Encryption,
                                                        CryptoPP::CTR_Mode<CryptoPP::DES>::Encryption> {
public:
    // Refuses a padding name that the padding lookup does not know, and any but NoPadding.
    explicit SefoCTR_DESFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoCTR_DESFilter();
    ~SefoCTR_DESFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
