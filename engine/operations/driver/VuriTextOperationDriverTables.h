#pragma once

#include "engine/operations/driver/VuriSessionDriverTable.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::driver::_session {

// The callback tables of the operations whose accepting side sends text
// (a listing, a working directory): REQUESTs and SIGNALs both ways, TEXT
// BLOCKs from the accepting side's adapter (VuriTextSendingSessionAdapter)
// to the requesting side's (VuriTextReceivingSessionAdapter); a text block
// kind the side neither sends nor takes answers 127, the file kinds, which
// these operations never exchange, 225. A is the side's adapter, Clazz names
// the table in the exceptions it makes.
struct VuriTextOperationDriverTables {
    static constexpr int NEVER_EXCHANGED_ = 225;

    // The accepting side's table: TEXT BLOCKs, REQUESTs and SIGNALs out,
    // REQUESTs and SIGNALs in. A new table owned by the caller (freed with
    // free).
    template <class A, const char* Clazz>
    static _ZFMP_SESS_DRIVER* sending(A* adapter) {
        using namespace _zyr::proto::msg;
        using T = VuriSessionDriverTable<A, Clazz>;
        _ZFMP_SESS_DRIVER* t = _shared<A, Clazz>(adapter);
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
        return t;
    }
    // The requesting side's table: REQUESTs and SIGNALs out, TEXT BLOCKs,
    // REQUESTs and SIGNALs in.
    template <class A, const char* Clazz>
    static _ZFMP_SESS_DRIVER* receiving(A* adapter) {
        using namespace _zyr::proto::msg;
        using T = VuriSessionDriverTable<A, Clazz>;
        _ZFMP_SESS_DRIVER* t = _shared<A, Clazz>(adapter);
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
        return t;
    }

private:
    template <class Message>
    static int _neverExchanged(void* context, Message*, ZFMP_SESS_EXCEPTION* exception) noexcept {
        if (context == nullptr || exception == nullptr) return ZFMP_SESS_DRIVER_BAD_ARGUMENT_;
        return NEVER_EXCHANGED_;
    }
    // What both tables fill alike: the REQUESTs, the SIGNALs' completion
    // and receipt, and the file kinds.
    template <class A, const char* Clazz>
    static _ZFMP_SESS_DRIVER* _shared(A* adapter) {
        using namespace _zyr::proto::msg;
        using T = VuriSessionDriverTable<A, Clazz>;
        _ZFMP_SESS_DRIVER* t = T::create(adapter);
        T::fillRequestsAndSignals(t);
        t->completeFileRequest = t->failFileRequest = t->notifyFileRequest = &_neverExchanged<ZyrpFileRequestMessage>;
        t->completeDataChunk = t->failDataChunk = t->notifyDataChunk = &_neverExchanged<ZyrpDataChunkMessage>;
        t->completeFileResponse = t->failFileResponse = t->notifyFileResponse =
            &_neverExchanged<ZyrpFileResponseMessage>;
        t->completeFileSyncRequest = t->failFileSyncRequest = t->notifyFileSyncRequest =
            &_neverExchanged<ZyrpFileSyncRequestMessage>;
        t->completeFileSyncResponse = t->failFileSyncResponse = t->notifyFileSyncResponse =
            &_neverExchanged<ZyrpFileSyncResponseMessage>;
        return t;
    }
};

}  // namespace _zyr::driver::_session
