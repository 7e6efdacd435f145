// Reads outside bytes as a peer's opening REQUEST of a remote-initiated
// transfer and hands it to the accepting side's handler, which rebuilds the
// transfer it describes, checks it against the session and answers with its
// RESPONSE. A rebuilt transfer with a mode outside the operation's is a
// finding too.
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "fuzz/OpeningRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Handler = _zyr::driver::rop::session::VuriRemoteOperationSessionOperationHandler;
    return zyrfuzz::readOpeningRequest<Handler>(data, size, [](const Handler& handler) {
        const _zyr::node::ZyrnInitiatorTransferProperties* transfer = handler.getInitiatorProperties();
        if (transfer == nullptr) return;
        if (static_cast<uint32_t>(transfer->getCopyMode()) > 4 ||
            static_cast<uint32_t>(transfer->getOverwriteMode()) > 4 ||
            static_cast<uint32_t>(transfer->getFailActionMode()) > 2)
            __builtin_trap();
        transfer->resetSourceIterator();
        while (transfer->hasNextSource()) (void)transfer->nextSource();
    });
}
