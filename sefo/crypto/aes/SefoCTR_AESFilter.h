#pragma once

#include <string>

#include "sefo/crypto/aes/SefoEvpAESModeFilter.h"

namespace sefo::crypto::_filter::impl {

// AES in CTR mode.
class SefoCTR_AESFilter : public SefoEvpAESModeFilter {
public:
    // Refuses a padding name that the padding lookup does not know, and any but NoPadding.
    explicit SefoCTR_AESFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoCTR_AESFilter();
    ~SefoCTR_AESFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
