// A peer's file analysis record (item changes and the written file's
// checksum, from a write-finished file response): loading either succeeds
// or throws one of the foundation exceptions, and what it yields stays
// within the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"
#include "sefo/rt/SefoException.h"

using _zyr::driver::transfer::session::VuriTransferFileAnalysisInfo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VuriTransferFileAnalysisInfo info;
    try {
        info.load(VuriTransferFileAnalysisInfo::TYPE_, data, size);
    } catch (const sefo::_rt::SefoException&) {
        return 0;
    }
    const uint8_t* begin = info.getBufferPtr();
    const uint8_t* checksum = info.getChecksumPtr();
    if (checksum != nullptr && (checksum < begin || checksum + info.getChecksumLength() > begin + info.getLength())) {
        std::abort();
    }
    uint8_t changes[VuriTransferFileAnalysisInfo::NUMBER_OF_ITEM_CHANGES_];
    info.queryItemChanges(changes);
    for (size_t i = 1; i < sizeof changes; ++i) {
        if (changes[i] > 15) std::abort();
    }
    return 0;
}
