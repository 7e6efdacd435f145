#pragma once

#include <string>

#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>

#include "sefo/crypto/SefoCryptoppModeFilter.h"

namespace sefo::crypto::_filter::impl {

// Blowfish in ECB mode.
class SefoECB_BlowfishFilter : public SefoCryptoppModeFilter<CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Encryption,
                                                             CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Decryption> {
public:
    // Refuses a padding name that the padding lookup does not know.
    explicit SefoECB_BlowfishFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoECB_BlowfishFilter();
    ~SefoECB_BlowfishFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
