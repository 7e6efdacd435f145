/*
 * Fills a table of function pointers through which the session drives the sending side's adapter.
 * The entries are lambdas without captures, as plain function pointers require, so each reaches
 * the adapter only through its context argument c, which Table::call hands to the body as an
 * Adapter reference. The session pulls outgoing messages with nextMessage, reports what became of
 * them through the complete and fail entries, and delivers received ones through the notify
 * entries. A kind that does not travel in an entry's direction gets Table::notHandled.
 */
#include "engine/transfer/session/halves/ZyrpSessionDriverTransferInitiator.h"

#include "engine/operations/driver/VuriSessionDriverTable.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"

namespace _zyr::driver::transfer::session {

_ZFMP_SESS_DRIVER* ZyrpSessionDriverTransferInitiator::createDriverHandle(ZyrpSessionInitiator_* adapter) {
    using namespace _zyr::proto::msg;
    using Table = _zyr::driver::_session::VuriSessionDriverTable<ZyrpSessionInitiator_,
                                                                 ZyrpSessionDriverTransferInitiator::CLAZZ_>;
    using Adapter = ZyrpSessionInitiator_;
    // The adapter becomes the context that comes back as c in every entry below. The assignments
    // have to follow create, since they fill in the table it returns.
    _ZFMP_SESS_DRIVER* table = Table::create(adapter);
    // The unnamed slots are the kinds this side does not produce (responses, file responses, sync
    // queries, text blocks); nothing is written to them here.
    table->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**,
                            ZyrpFileRequestMessage** fileRequest, ZyrpFileResponseMessage**,
                            ZyrpFileSyncRequestMessage**, ZyrpFileSyncResponseMessage** fileSyncResponse,
                            ZyrpDataChunkMessage** dataChunk, ZyrpTextBlockMessage**, ZyrpSignalMessage** signal,
                            ZFMP_SESS_EXCEPTION* e) noexcept {
        // The adapter takes its slots in another order than the table: file request, sync answer
        // and data chunk come before the REQUEST and the SIGNAL.
        return Table::call(
            c, e, [&](Adapter& a) { a.nextMessage(fileRequest, fileSyncResponse, dataChunk, request, signal); });
    };

    // The entries are noexcept, so an exception leaving one would end the process; the body
    // therefore runs inside Table::call, which is given e to report with.
    table->completeRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeRequest(m); });
    };
    table->completeFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeFileRequest(m); });
    };
    table->completeDataChunk = [](void* c, ZyrpDataChunkMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeDataChunk(m); });
    };
    table->completeFileSyncResponse = [](void* c, ZyrpFileSyncResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeFileSyncResponse(m); });
    };
    table->completeSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.completeSignal(m); });
    };
    // nextMessage hands out neither of these kinds, so there is no sending of them to complete.
    table->completeFileResponse = &Table::notHandled;
    table->completeFileSyncRequest = &Table::notHandled;

    // The fail entries cover the same five kinds as the complete entries; a kind added to
    // nextMessage needs both.
    table->failRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failRequest(m); });
    };
    table->failFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failFileRequest(m); });
    };
    table->failDataChunk = [](void* c, ZyrpDataChunkMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failDataChunk(m); });
    };
    table->failFileSyncResponse = [](void* c, ZyrpFileSyncResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failFileSyncResponse(m); });
    };
    table->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.failSignal(m); });
    };
    table->failFileResponse = &Table::notHandled;
    table->failFileSyncRequest = &Table::notHandled;

    // REQUESTs and SIGNALs travel both ways and so have complete, fail and notify entries alike.
    table->notifyRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifyRequest(m); });
    };
    table->notifyFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifyFileResponse(m); });
    };
    table->notifyFileSyncRequest = [](void* c, ZyrpFileSyncRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifyFileSyncRequest(m); });
    };
    table->notifySignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return Table::call(c, e, [&](Adapter& a) { a.notifySignal(m); });
    };
    // These three kinds only leave this side; the receiving side's table handles their arrival.
    table->notifyFileRequest = &Table::notHandled;
    table->notifyDataChunk = &Table::notHandled;
    table->notifyFileSyncResponse = &Table::notHandled;
    // The sending side neither sends nor receives TEXT BLOCKs: those words
    // stay empty.
    return table;
}

}  // namespace _zyr::driver::transfer::session
