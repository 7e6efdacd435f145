#pragma once

#include <string>

#include "sefo/crypto/aes/SefoEvpAESModeFilter.h"

namespace sefo::crypto::_filter::impl {

// AES in ECB mode.
class SefoECB_AESFilter : public SefoEvpAESModeFilter {
public:
    // Refuses a padding name that the padding lookup does not know.
    explicit SefoECB_AESFilter(const std::string& padding);
    // NO_PADDING and an empty algorithm name.
    SefoECB_AESFilter();
    ~SefoECB_AESFilter() override;
};

}  // namespace sefo::crypto::_filter::impl
