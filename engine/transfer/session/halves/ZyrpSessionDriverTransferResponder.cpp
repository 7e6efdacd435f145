/*
 * Fills the receiving side's table of session entry points, the mirror image of the sending
 * side's: what one table completes and fails, the other is notified of. Each handled entry passes
 * its context and exception slot to Table::call, which runs the body on the adapter. Outgoing
 * messages are fetched through nextMessage and later come back to a complete or fail entry, while
 * received ones go straight to a notify entry. Text blocks bypass the adapter altogether and are
 * answered with a fixed code.
 */
#include "engine/transfer/session/halves/ZyrpSessionDriverTransferResponder.h"

#include "engine/operations/driver/VuriSessionDriverTable.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"

namespace _zyr::driver::transfer::session {

namespace {

// Uses none of its arguments and does not go through Table::call, so the adapter never learns of
// the text block and e stays as the caller left it; the return value alone tells the session.
int ignoreTextBlock(void*, _zyr::proto::msg::ZyrpTextBlockMessage*, ZFMP_SESS_EXCEPTION*) noexcept {
    return ZyrpSessionDriverTransferResponder::TEXT_BLOCK_IGNORED_;
}
}  // namespace

_ZFMP_SESS_DRIVER* ZyrpSessionDriverTransferResponder::createDriverHandle(ZyrpSessionResponder_* adapter) {
    using namespace _zyr::proto::msg;
    using Table = _zyr::driver::_session::VuriSessionDriverTable<ZyrpSessionResponder_,
                                                                 ZyrpSessionDriverTransferResponder::CLAZZ_>;
    using Adapter = ZyrpSessionResponder_;
    _ZFMP_SESS_DRIVER* table = Table::create(adapter);
    // Only four slots are named, since this side produces file responses, sync queries, REQUESTs
    // and SIGNALs; the other slots are not written here.
    table->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**, ZyrpFileRequestMessage**,
                            ZyrpFileResponseMessage** fileResponse, ZyrpFileSyncRequestMessage** fileSyncRequest,
                            ZyrpFileSyncResponseMessage**, ZyrpDataChunkMessage**, ZyrpTextBlockMessage**,
                            ZyrpSignalMessage** signal, ZFMP_SESS_EXCEPTION* e) noexcept {
        // File response and sync query come first in the adapter's order, unlike in the table's.
        return Table::call(c, e, [&](Adapter& a) { a.nextMessage(fileResponse, fileSyncRequest, request, signal); });
    };

    // One complete entry for each of the four kinds that nextMessage can hand out; the fail
    // entries below cover the same four.
    table->completeRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeRequest(m); });
    };
    table->completeFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeFileResponse(m); });
    };
    table->completeFileSyncRequest = [](void* c, ZyrpFileSyncRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeFileSyncRequest(m); });
    };
    table->completeSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeSignal(m); });
    };
    // File requests, data chunks and sync answers come from the sending side, so this side has no
    // sending of them to complete, nor to fail further down.
    table->completeFileRequest = &Table::notHandled;
    table->completeDataChunk = &Table::notHandled;
    table->completeFileSyncResponse = &Table::notHandled;

    table->failRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failRequest(m); });
    };
    table->failFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failFileResponse(m); });
    };
    table->failFileSyncRequest = [](void* c, ZyrpFileSyncRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failFileSyncRequest(m); });
    };
    table->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failSignal(m); });
    };
    table->failFileRequest = &Table::notHandled;
    table->failDataChunk = &Table::notHandled;
    table->failFileSyncResponse = &Table::notHandled;

    // The incoming kinds: the three that only the sending side produces, besides the REQUESTs and
    // SIGNALs that travel both ways.
    table->notifyRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifyRequest(m); });
    };
    table->notifyFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifyFileRequest(m); });
    };
    table->notifyDataChunk = [](void* c, ZyrpDataChunkMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifyDataChunk(m); });
    };
    table->notifyFileSyncResponse = [](void* c, ZyrpFileSyncResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifyFileSyncResponse(m); });
    };
    table->notifySignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifySignal(m); });
    };
    // This side sends these two kinds itself and does not expect them from its peer.
    table->notifyFileResponse = &Table::notHandled;
    table->notifyFileSyncRequest = &Table::notHandled;

    // One function serves all three entries, which works because they share a signature: whether a
    // text block was sent, failed or received, the answer is 225.
    table->completeTextBlock = table->failTextBlock = table->notifyTextBlock = &ignoreTextBlock;
    return table;
}

}  // namespace _zyr::driver::transfer::session
