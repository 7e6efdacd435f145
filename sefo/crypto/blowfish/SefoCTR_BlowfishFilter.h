#pragma once

#include <string>

#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>

#include "sefo/crypto/SefoCryptoppModeFilter.h"

namespace sefo::crypto::_filter::impl {

// Blowfish in CTR mode.
class SefoCTR_BlowfishFilter : public SefoCryptoppModeFilter<CryptoPP::CTR_Mode<CryptoPP::Blowfish>::Encryption,
                                                             CryptoPP::CTR_Mode<CryptoPP::Blowfish>::Encryption> {
public:
    // Refuses a padding name that the padding lookup does not know, and any but NoPadding.
    explicit SefoCTR_BlowfishFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoCTR_BlowfishFilter();
    ~SefoCTR_BlowfishFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
