#include "engine/operations/raw-listing/session/VuriListRawSessionDriver.h"

#include "engine/operations/VuriSessionDriverTable.h"
#include "engine/protocol/framing/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::driver::listraw::session {

using namespace _zyr::proto::msg;
using _zyr::driver::_session::VuriSessionDriverTable;

namespace {

constexpr int NEVER_EXCHANGED = 225;

template <class Message>
int neverExchanged(void* context, Message*, ZFMP_SESS_EXCEPTION* exception) noexcept {
    if (context == nullptr || exception == nullptr) return ZFMP_SESS_DRIVER_BAD_ARGUMENT_;
    return NEVER_EXCHANGED;
}

// The entries both sides fill alike: REQUESTs and SIGNALs both ways, and
// no file message at all.
template <class A, const char* Clazz>
_ZFMP_SESS_DRIVER* common(A* adapter) {
    using T = VuriSessionDriverTable<A, Clazz>;
    _ZFMP_SESS_DRIVER* t = T::create(adapter);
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
    t->completeFileRequest = t->failFileRequest = t->notifyFileRequest = &neverExchanged;
    t->completeDataChunk = t->failDataChunk = t->notifyDataChunk = &neverExchanged;
    t->completeFileResponse = t->failFileResponse = t->notifyFileResponse = &neverExchanged;
    t->completeFileSyncRequest = t->failFileSyncRequest = t->notifyFileSyncRequest = &neverExchanged;
    t->completeFileSyncResponse = t->failFileSyncResponse = t->notifyFileSyncResponse = &neverExchanged;
    return t;
}

}  // namespace

_ZFMP_SESS_DRIVER* VuriListRawInitiatorSessionDriver::createDriverHandle(VuriListRawInitiatorSessionAdapter* adapter) {
    using A = VuriListRawInitiatorSessionAdapter;
    using T = VuriSessionDriverTable<A, CLAZZ_>;
    _ZFMP_SESS_DRIVER* t = common<A, CLAZZ_>(adapter);
    t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**, ZyrpFileRequestMessage**,
                        ZyrpFileResponseMessage**, ZyrpFileSyncRequestMessage**, ZyrpFileSyncResponseMessage**,
                        ZyrpDataChunkMessage**, ZyrpTextBlockMessage** textBlock, ZyrpSignalMessage** signal,
                        ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.nextMessage(textBlock, request, signal); });
    };
    t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failSignal(m); });
    };
    t->completeTextBlock = [](void* c, ZyrpTextBlockMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeTextBlock(m); });
    };
    t->failTextBlock = [](void* c, ZyrpTextBlockMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failTextBlock(m); });
    };
    t->notifyTextBlock = &T::notHandled;
    return t;
}

_ZFMP_SESS_DRIVER* VuriListRawResponderSessionDriver::createDriverHandle(VuriListRawResponderSessionAdapter* adapter) {
    using A = VuriListRawResponderSessionAdapter;
    using T = VuriSessionDriverTable<A, CLAZZ_>;
    _ZFMP_SESS_DRIVER* t = common<A, CLAZZ_>(adapter);
    t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**, ZyrpFileRequestMessage**,
                        ZyrpFileResponseMessage**, ZyrpFileSyncRequestMessage**, ZyrpFileSyncResponseMessage**,
                        ZyrpDataChunkMessage**, ZyrpTextBlockMessage**, ZyrpSignalMessage** signal,
                        ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.nextMessage(request, signal); });
    };
    // The failure still reaches the half; the session takes it as not
    // handled here.
    t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        const int code = T::call(c, e, [&](A& a) { a.failSignal(m); });
        return code == ZFMP_SESS_DRIVER_HANDLED_ ? ZFMP_SESS_DRIVER_NOT_HANDLED_ : code;
    };
    t->notifyTextBlock = [](void* c, ZyrpTextBlockMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifyTextBlock(m); });
    };
    t->completeTextBlock = t->failTextBlock = &T::notHandled;
    return t;
}

}  // namespace _zyr::driver::listraw::session
