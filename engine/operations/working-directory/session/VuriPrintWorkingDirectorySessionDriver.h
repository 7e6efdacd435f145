#pragma once

#include "engine/operations/VuriSessionDriverTable.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"
#include "engine/protocol/framing/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::driver::pwd::session {

// The callback tables of a working-directory printing, one per side, each
// with its side's adapter as the context. The accepting side sends TEXT
// BLOCKs and REQUESTs and takes REQUESTs; the requesting side sends
// REQUESTs and takes TEXT BLOCKs and REQUESTs; both send and take SIGNALs.
// A text block kind the side neither sends nor takes answers 127, the
// file kinds, which the operation never exchanges, 225.
class VuriPrintWorkingDirectorySessionDriver {
public:
    static constexpr int NEVER_EXCHANGED_ = 225;
    static constexpr char INITIATOR_TABLE_[] =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectoryInitiatorSessionDriver";
    static constexpr char RESPONDER_TABLE_[] =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectoryResponderSessionDriver";

    VuriPrintWorkingDirectorySessionDriver() = delete;

    // A new table owned by the caller (freed with free).
    static _ZFMP_SESS_DRIVER* createDriverHandle(VuriPrintWorkingDirectoryInitiatorSessionAdapter* adapter) {
        using namespace _zyr::proto::msg;
        using A = VuriPrintWorkingDirectoryInitiatorSessionAdapter;
        using T = _zyr::driver::_session::VuriSessionDriverTable<A, INITIATOR_TABLE_>;
        _ZFMP_SESS_DRIVER* t = T::create(adapter);
        t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**, ZyrpFileRequestMessage**,
                            ZyrpFileResponseMessage**, ZyrpFileSyncRequestMessage**, ZyrpFileSyncResponseMessage**,
                            ZyrpDataChunkMessage**, ZyrpTextBlockMessage** textBlock, ZyrpSignalMessage** signal,
                            ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.nextMessage(textBlock, request, signal); });
        };
        t->completeTextBlock = [](void* c, ZyrpTextBlockMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.completeTextBlock(m); });
        };
        t->failTextBlock = [](void* c, ZyrpTextBlockMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.failTextBlock(m); });
        };
        t->notifyTextBlock = &T::notHandled;
        t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.failSignal(m); });
        };
        _fillShared<A, T>(t);
        return t;
    }
    static _ZFMP_SESS_DRIVER* createDriverHandle(VuriPrintWorkingDirectoryResponderSessionAdapter* adapter) {
        using namespace _zyr::proto::msg;
        using A = VuriPrintWorkingDirectoryResponderSessionAdapter;
        using T = _zyr::driver::_session::VuriSessionDriverTable<A, RESPONDER_TABLE_>;
        _ZFMP_SESS_DRIVER* t = T::create(adapter);
        t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**, ZyrpFileRequestMessage**,
                            ZyrpFileResponseMessage**, ZyrpFileSyncRequestMessage**, ZyrpFileSyncResponseMessage**,
                            ZyrpDataChunkMessage**, ZyrpTextBlockMessage**, ZyrpSignalMessage** signal,
                            ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.nextMessage(request, signal); });
        };
        t->completeTextBlock = t->failTextBlock = &T::notHandled;
        t->notifyTextBlock = [](void* c, ZyrpTextBlockMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.notifyTextBlock(m); });
        };
        // The failure is passed on, and the session hears that it is not
        // this side's to handle.
        t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            const int code = T::call(c, e, [&](A& a) { a.failSignal(m); });
            return code == ZFMP_SESS_DRIVER_HANDLED_ ? ZFMP_SESS_DRIVER_NOT_HANDLED_ : code;
        };
        _fillShared<A, T>(t);
        return t;
    }

private:
    template <class Message>
    static int _neverExchanged(void* context, Message*, ZFMP_SESS_EXCEPTION* exception) noexcept {
        if (context == nullptr || exception == nullptr) return ZFMP_SESS_DRIVER_BAD_ARGUMENT_;
        return NEVER_EXCHANGED_;
    }
    // What both tables fill alike: the REQUESTs, the SIGNALs' completion and
    // receipt, and the file kinds.
    template <class A, class T>
    static void _fillShared(_ZFMP_SESS_DRIVER* t) {
        using namespace _zyr::proto::msg;
        t->completeRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.completeRequest(m); });
        };
        t->failRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.failRequest(m); });
        };
        t->notifyRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.notifyRequest(m); });
        };
        t->completeSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.completeSignal(m); });
        };
        t->notifySignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return T::call(c, e, [&](A& a) { a.notifySignal(m); });
        };
        t->completeFileRequest = t->failFileRequest = t->notifyFileRequest = &_neverExchanged<ZyrpFileRequestMessage>;
        t->completeDataChunk = t->failDataChunk = t->notifyDataChunk = &_neverExchanged<ZyrpDataChunkMessage>;
        t->completeFileResponse = t->failFileResponse = t->notifyFileResponse =
            &_neverExchanged<ZyrpFileResponseMessage>;
        t->completeFileSyncRequest = t->failFileSyncRequest = t->notifyFileSyncRequest =
            &_neverExchanged<ZyrpFileSyncRequestMessage>;
        t->completeFileSyncResponse = t->failFileSyncResponse = t->notifyFileSyncResponse =
            &_neverExchanged<ZyrpFileSyncResponseMessage>;
    }
};

}  // namespace _zyr::driver::pwd::session
