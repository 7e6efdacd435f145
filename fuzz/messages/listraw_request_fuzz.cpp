// The accepting side's reading of a raw listing's opening REQUEST: the
// query-type switch, the listing options, which go to ls only when each
// word is a display option, and the paths, complete or to be continued in
// trailing REQUESTs.
#include <string>
#include <vector>

#include "engine/operations/raw-listing/initiator/ZyrdiListRawOptions.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "fuzz/OpeningRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Handler = _zyr::driver::listraw::session::VuriListRawSessionOperationHandler;
    return zyrfuzz::readOpeningRequest<Handler>(data, size, [](const Handler& handler) {
        (void)handler.isQueryType();
        (void)handler.isPathSupplyFinished();
        std::vector<std::string> words;
        std::string refused;
        (void)_zyr::driver::listraw::initiator::ZyrdiListRawOptions::read(handler.getOptions(), words, refused);
    });
}
