#pragma once

#include <string>

#include <cryptopp/des.h>
#include <cryptopp/modes.h>

#include "sefo/crypto/SefoCryptoppModeFilter.h"

namespace sefo::crypto::_filter::impl {

// DES in CBC mode.
class SefoCBC_DESFilter : public SefoCryptoppModeFilter<CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption,
                                                        CryptoPP::CBC_Mode<CryptoPP::DES>::Decryption> {
public:
    // Refuses a padding name that the padding lookup does not know.
    explicit SefoCBC_DESFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoCBC_DESFilter();
    ~SefoCBC_DESFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
