/*
 * Passes the receiving side's tag to the shared digest statistics, which supply all the behaviour;
 * no counter is added here, so changes to what is measured belong in the base.
 */
#pragma once

#include "engine/transfer/reading/ZyrdtFileDigestCalculatorStatistics.h"

namespace _zyr::driver::transfer::responder {

// The receiving side's file digest calculator statistics.
class ZyrdtrFileDigestCalculatorStatistics : public ZyrdtFileDigestCalculatorStatistics {
public:
    static constexpr const char* TAG_ = "_zyr::driver::transfer::responder::ZyrdtrFileDigestCalcualtorStatistics";

    ZyrdtrFileDigestCalculatorStatistics() : ZyrdtFileDigestCalculatorStatistics(TAG_) {}
};

}  // namespace _zyr::driver::transfer::responder
