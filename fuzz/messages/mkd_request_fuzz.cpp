// The accepting side's reading of a make-directory's opening REQUEST: the
// parents switch and the list of directories, complete or to be continued
// in trailing REQUESTs.
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "fuzz/OpeningRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Handler = _zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler;
    return zyrfuzz::readOpeningRequest<Handler>(data, size, [](const Handler& handler) {
        (void)handler.isParents();
        (void)handler.isPathSupplyFinished();
    });
}
