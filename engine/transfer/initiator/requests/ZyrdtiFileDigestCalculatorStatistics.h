#pragma once

#include "engine/transfer/reading/ZyrdtFileDigestCalculatorStatistics.h"

namespace _zyr::driver::transfer::initiator {

// The sending side's file digest calculator statistics.
class ZyrdtiFileDigestCalculatorStatistics : public ZyrdtFileDigestCalculatorStatistics {
public:
    static constexpr const char* TAG_ = "_zyr::driver::transfer::initator::ZyrdtiFileDigestCalculatorStatistics";

    ZyrdtiFileDigestCalculatorStatistics() : ZyrdtFileDigestCalculatorStatistics(TAG_) {}
};

}  // namespace _zyr::driver::transfer::initiator
