#pragma once

#include <string>

#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>

#include "sefo/crypto/SefoCryptoppModeFilter.h"

namespace sefo::crypto::_filter::impl {

// Blowfish in CBC mode.
class SefoCBC_BlowfishFilter : public SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Encryption,
                                                             CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Decryption> {
public:
    // Refuses a padding name that the padding lookup does not know.
    explicit SefoCBC_BlowfishFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoCBC_BlowfishFilter();
    ~SefoCBC_BlowfishFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
