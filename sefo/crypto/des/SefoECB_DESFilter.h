#pragma once

#include <string>

#include <cryptopp/des.h>
#include <cryptopp/modes.h>

#include "sefo/crypto/SefoCryptoppModeFilter.h"

namespace sefo::crypto::_filter::impl {

// DES in ECB mode.
class SefoECB_DESFilter : public SefoCryptoppModeFilter<CryptoPP::ECB_Mode<CryptoPP::DES>::Encryption,
                                                        CryptoPP::ECB_Mode<CryptoPP::DES>::Decryption> {
public:
    // Refuses a padding name that the padding lookup does not know.
    explicit SefoECB_DESFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoECB_DESFilter();
    ~SefoECB_DESFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
