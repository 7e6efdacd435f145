// The accepting side's reading of a remove's opening REQUEST: its switches,
// its one target or its list of targets and whether the list is complete.
#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "fuzz/OpeningRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Handler = _zyr::driver::remove::session::VuriRemoveSessionOperationHandler;
    using B = _zyr::driver::remove::VuriRemoveOptionBits;
    return zyrfuzz::readOpeningRequest<Handler>(data, size, [](const Handler& handler) {
        for (const uint32_t bit : {B::FORCE_, B::RECURSIVE_, B::DELETE_EMPTY_DIRECTORY_, B::PRINT_RESULTS_,
                                   B::PROMPT_EVERY_, B::PROMPT_ONCE_})
            (void)handler.hasOption(bit);
        (void)handler.isPathSupplyFinished();
    });
}
