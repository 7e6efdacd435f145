#pragma once

#include "engine/operations/driver/VuriSessionDriverTable.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::driver::_session {

// The callback tables of the file-management operations, whose halves
// exchange per-file FILE REQUESTs and FILE RESPONSEs besides REQUESTs and
// SIGNALs, and of those whose halves exchange REQUESTs and SIGNALs alone. A is the side's session adapter, Clazz names the table in the
// exceptions it makes. Text blocks are a kind these operations never carry.

inline constexpr int TEXT_BLOCK_IGNORED_ = 225;

template <class Message>
int ignoreTextBlock_(void*, Message*, ZFMP_SESS_EXCEPTION*) noexcept {
    return TEXT_BLOCK_IGNORED_;
}

// A handshake kind a table leaves to the session, whatever the arguments.
template <class Message>
int ignoreHandshake_(void*, Message*, ZFMP_SESS_EXCEPTION*) noexcept {
    return ZFMP_SESS_DRIVER_NOT_HANDLED_;
}

// The owning side's table (the adapter's nextMessage takes a FILE
// REQUEST, a REQUEST and a SIGNAL slot): FILE REQUESTs and REQUESTs out, FILE RESPONSEs
// and REQUESTs in.
template <class A, const char* Clazz>
_ZFMP_SESS_DRIVER* fileOperationInitiatorTable(A* adapter) {
    using namespace _zyr::proto::msg;
    using T = VuriSessionDriverTable<A, Clazz>;
    _ZFMP_SESS_DRIVER* t = T::create(adapter);
    T::fillRequestsAndSignals(t);
    t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**,
                        ZyrpFileRequestMessage** fileRequest, ZyrpFileResponseMessage**, ZyrpFileSyncRequestMessage**,
                        ZyrpFileSyncResponseMessage**, ZyrpDataChunkMessage**, ZyrpTextBlockMessage**,
                        ZyrpSignalMessage** signal, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.nextMessage(fileRequest, request, signal); });
    };
    t->completeFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeFileRequest(m); });
    };
    t->failFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failFileRequest(m); });
    };
    t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failSignal(m); });
    };
    t->notifyFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifyFileResponse(m); });
    };
    t->completeDataChunk = t->failDataChunk = t->notifyDataChunk = &T::notHandled;
    t->completeFileResponse = t->failFileResponse = &T::notHandled;
    t->notifyFileRequest = &T::notHandled;
    t->completeFileSyncRequest = t->failFileSyncRequest = t->notifyFileSyncRequest = &T::notHandled;
    t->completeFileSyncResponse = t->failFileSyncResponse = t->notifyFileSyncResponse = &T::notHandled;
    t->completeTextBlock = t->failTextBlock = t->notifyTextBlock = &ignoreTextBlock_<ZyrpTextBlockMessage>;
    return t;
}

// The requesting side's table (nextMessage takes a FILE RESPONSE, a
// REQUEST and a SIGNAL slot): FILE RESPONSEs and REQUESTs out, FILE
// REQUESTs and REQUESTs in.
template <class A, const char* Clazz>
_ZFMP_SESS_DRIVER* fileOperationResponderTable(A* adapter) {
    using namespace _zyr::proto::msg;
    using T = VuriSessionDriverTable<A, Clazz>;
    _ZFMP_SESS_DRIVER* t = T::create(adapter);
    T::fillRequestsAndSignals(t);
    t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**, ZyrpFileRequestMessage**,
                        ZyrpFileResponseMessage** fileResponse, ZyrpFileSyncRequestMessage**,
                        ZyrpFileSyncResponseMessage**, ZyrpDataChunkMessage**, ZyrpTextBlockMessage**,
                        ZyrpSignalMessage** signal, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.nextMessage(fileResponse, request, signal); });
    };
    t->completeFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeFileResponse(m); });
    };
    t->failFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failFileResponse(m); });
    };
    t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        const int code = T::call(c, e, [&](A& a) { a.failSignal(m); });
        return code == ZFMP_SESS_DRIVER_HANDLED_ ? ZFMP_SESS_DRIVER_NOT_HANDLED_ : code;
    };
    t->notifyFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifyFileRequest(m); });
    };
    t->completeDataChunk = t->failDataChunk = t->notifyDataChunk = &T::notHandled;
    t->completeFileRequest = t->failFileRequest = &T::notHandled;
    t->notifyFileResponse = &T::notHandled;
    t->completeFileSyncRequest = t->failFileSyncRequest = t->notifyFileSyncRequest = &T::notHandled;
    t->completeFileSyncResponse = t->failFileSyncResponse = t->notifyFileSyncResponse = &T::notHandled;
    t->completeTextBlock = t->failTextBlock = t->notifyTextBlock = &ignoreTextBlock_<ZyrpTextBlockMessage>;
    return t;
}

// The table of an operation whose halves exchange only REQUESTs and
// SIGNALs after its opening, alike on both sides (the adapter's nextMessage
// takes a REQUEST and a SIGNAL slot); every file-level kind answers 225 and
// the handshake kinds 127, neither looking at its arguments.
template <class A, const char* Clazz>
_ZFMP_SESS_DRIVER* requestOperationTable(A* adapter) {
    using namespace _zyr::proto::msg;
    using T = VuriSessionDriverTable<A, Clazz>;
    _ZFMP_SESS_DRIVER* t = T::create(adapter);
    T::fillRequestsAndSignals(t);
    t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**, ZyrpFileRequestMessage**,
                        ZyrpFileResponseMessage**, ZyrpFileSyncRequestMessage**, ZyrpFileSyncResponseMessage**,
                        ZyrpDataChunkMessage**, ZyrpTextBlockMessage**, ZyrpSignalMessage** signal,
                        ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.nextMessage(request, signal); });
    };
    t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failSignal(m); });
    };
    t->completeFileRequest = t->failFileRequest = t->notifyFileRequest = &ignoreTextBlock_<ZyrpFileRequestMessage>;
    t->completeDataChunk = t->failDataChunk = t->notifyDataChunk = &ignoreTextBlock_<ZyrpDataChunkMessage>;
    t->completeFileResponse = t->failFileResponse = t->notifyFileResponse = &ignoreTextBlock_<ZyrpFileResponseMessage>;
    t->completeFileSyncRequest = t->failFileSyncRequest = t->notifyFileSyncRequest =
        &ignoreTextBlock_<ZyrpFileSyncRequestMessage>;
    t->completeFileSyncResponse = t->failFileSyncResponse = t->notifyFileSyncResponse =
        &ignoreTextBlock_<ZyrpFileSyncResponseMessage>;
    t->completeTextBlock = t->failTextBlock = t->notifyTextBlock = &ignoreTextBlock_<ZyrpTextBlockMessage>;
    t->completeWelcome = t->failWelcome = t->notifyWelcome = &ignoreHandshake_<ZyrpWelcomeMessage>;
    t->completeHello = t->failHello = t->notifyHello = &ignoreHandshake_<ZyrpHelloMessage>;
    t->completeResponse = t->failResponse = t->notifyResponse = &ignoreHandshake_<ZyrpResponseMessage>;
    return t;
}

}  // namespace _zyr::driver::_session
