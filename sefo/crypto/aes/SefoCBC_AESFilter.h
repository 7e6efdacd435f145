#pragma once

#include <string>

#include "sefo/crypto/aes/SefoEvpAESModeFilter.h"

namespace sefo::crypto::_filter::impl {

// AES in CBC mode.
class SefoCBC_AESFilter : public SefoEvpAESModeFilter {
public:
    // Refuses a padding name that the padding lookup does not know.
    explicit SefoCBC_AESFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoCBC_AESFilter();
    ~SefoCBC_AESFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
