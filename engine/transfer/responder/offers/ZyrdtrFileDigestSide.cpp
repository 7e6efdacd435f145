/*
 * Narrows a shared record to the receiving side's type with a run-time check, so a wrong record
 * throws instead of being misread.
 */
#include "engine/transfer/responder/offers/ZyrdtrFileDigestCalculator.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::responder {

ZyrdtrFile& ZyrdtrFileDigestSide::fileOf(ZyrdtFile& file) {
    auto* record = dynamic_cast<ZyrdtrFile*>(&file);
    if (record == nullptr) throw sefo::_rt::SefoIllegalStateException(TAG_, __LINE__);
    return *record;
}

}  // namespace _zyr::driver::transfer::responder
