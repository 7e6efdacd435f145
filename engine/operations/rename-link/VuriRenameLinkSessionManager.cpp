#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"

#include <memory>

#include "engine/operations/VuriSessionDriverTable.h"
#include "engine/operations/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/rename-link/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink::session {

using namespace _zyr::proto::msg;
using Self = VuriRenameLinkSessionManager;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr char INITIATOR_TABLE[] = "_zyr::driver::renamelink::session::VuriRenameLinkInitiatorSessionDriver";
constexpr char RESPONDER_TABLE[] = "_zyr::driver::renamelink::session::VuriRenameLinkResponderSessionDriver";
constexpr int TEXT_BLOCK_IGNORED = 225;

template <class Message>
int ignoreTextBlock(void*, Message*, ZFMP_SESS_EXCEPTION*) noexcept {
    return TEXT_BLOCK_IGNORED;
}

// The owning side's table: FILE REQUESTs and REQUESTs out, FILE RESPONSEs
// and REQUESTs in.
_ZFMP_SESS_DRIVER* initiatorTable(VuriRenameLinkInitiatorSessionAdapter* adapter) {
    using A = VuriRenameLinkInitiatorSessionAdapter;
    using T = _zyr::driver::_session::VuriSessionDriverTable<A, INITIATOR_TABLE>;
    _ZFMP_SESS_DRIVER* t = T::create(adapter);
    t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**,
                        ZyrpFileRequestMessage** fileRequest, ZyrpFileResponseMessage**, ZyrpFileSyncRequestMessage**,
                        ZyrpFileSyncResponseMessage**, ZyrpDataChunkMessage**, ZyrpTextBlockMessage**,
                        ZyrpSignalMessage** signal, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.nextMessage(fileRequest, request, signal); });
    };
    t->completeRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeRequest(m); });
    };
    t->completeFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeFileRequest(m); });
    };
    t->completeSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeSignal(m); });
    };
    t->failRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failRequest(m); });
    };
    t->failFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failFileRequest(m); });
    };
    t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failSignal(m); });
    };
    t->notifyRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifyRequest(m); });
    };
    t->notifyFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifyFileResponse(m); });
    };
    t->notifySignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifySignal(m); });
    };
    t->completeDataChunk = t->failDataChunk = t->notifyDataChunk = &T::notHandled;
    t->completeFileResponse = t->failFileResponse = &T::notHandled;
    t->notifyFileRequest = &T::notHandled;
    t->completeFileSyncRequest = t->failFileSyncRequest = t->notifyFileSyncRequest = &T::notHandled;
    t->completeFileSyncResponse = t->failFileSyncResponse = t->notifyFileSyncResponse = &T::notHandled;
    t->completeTextBlock = t->failTextBlock = t->notifyTextBlock = &ignoreTextBlock<ZyrpTextBlockMessage>;
    return t;
}

// The requesting side's table: FILE RESPONSEs and REQUESTs out, FILE
// REQUESTs and REQUESTs in.
_ZFMP_SESS_DRIVER* responderTable(VuriRenameLinkResponderSessionAdapter* adapter) {
    using A = VuriRenameLinkResponderSessionAdapter;
    using T = _zyr::driver::_session::VuriSessionDriverTable<A, RESPONDER_TABLE>;
    _ZFMP_SESS_DRIVER* t = T::create(adapter);
    t->nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage**, ZyrpFileRequestMessage**,
                        ZyrpFileResponseMessage** fileResponse, ZyrpFileSyncRequestMessage**,
                        ZyrpFileSyncResponseMessage**, ZyrpDataChunkMessage**, ZyrpTextBlockMessage**,
                        ZyrpSignalMessage** signal, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.nextMessage(fileResponse, request, signal); });
    };
    t->completeRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeRequest(m); });
    };
    t->completeFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeFileResponse(m); });
    };
    t->completeSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.completeSignal(m); });
    };
    t->failRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failRequest(m); });
    };
    t->failFileResponse = [](void* c, ZyrpFileResponseMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.failFileResponse(m); });
    };
    t->failSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        const int code = T::call(c, e, [&](A& a) { a.failSignal(m); });
        return code == ZFMP_SESS_DRIVER_HANDLED_ ? ZFMP_SESS_DRIVER_NOT_HANDLED_ : code;
    };
    t->notifyRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifyRequest(m); });
    };
    t->notifyFileRequest = [](void* c, ZyrpFileRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifyFileRequest(m); });
    };
    t->notifySignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
        return T::call(c, e, [&](A& a) { a.notifySignal(m); });
    };
    t->completeDataChunk = t->failDataChunk = t->notifyDataChunk = &T::notHandled;
    t->completeFileRequest = t->failFileRequest = &T::notHandled;
    t->notifyFileResponse = &T::notHandled;
    t->completeFileSyncRequest = t->failFileSyncRequest = t->notifyFileSyncRequest = &T::notHandled;
    t->completeFileSyncResponse = t->failFileSyncResponse = t->notifyFileSyncResponse = &T::notHandled;
    t->completeTextBlock = t->failTextBlock = t->notifyTextBlock = &ignoreTextBlock<ZyrpTextBlockMessage>;
    return t;
}
}  // namespace

Self::VuriRenameLinkSessionManager(_zyr::driver::_session::VuriSessionNegotiationIntercepter* intercepter,
                                   VuriRenameLinkSessionOperationHandler* handler,
                                   _zyr::proto::ZyrpSessionProperties* properties, bool server)
    : VuriSessionDriver(properties, handler), _intercepter(intercepter), _handler(handler), _server(server) {
    if (intercepter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const bool noMoreMessage = handler->hasSequence() && properties != nullptr &&
                               _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
                                   _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_NO_MORE_MSG_ON_OPR_ABORT_,
                                   properties->getNegotiatedProtocolVersion());
    if (handler->isInitiator()) {
        auto adapter = std::make_unique<VuriRenameLinkInitiatorSessionAdapter>(handler->getKind(), noMoreMessage);
        _setSessionDriverHandle(initiatorTable(adapter.get()));
        _initiatorAdapter = adapter.release();
    } else {
        auto adapter = std::make_unique<VuriRenameLinkResponderSessionAdapter>(handler->getKind(), noMoreMessage);
        _setSessionDriverHandle(responderTable(adapter.get()));
        _responderAdapter = adapter.release();
    }
}

Self::~VuriRenameLinkSessionManager() {
    // An adapter no half took over is still this manager's.
    delete _initiatorAdapter;
    delete _responderAdapter;
}

bool Self::isInitiator() const {
    return _handler->isInitiator();
}

VuriRenameLinkSessionOperationHandler& Self::getOperationHandler() const {
    return *_handler;
}

VuriRenameLinkInitiatorSessionAdapter* Self::bindTransactionHandler(VuriRenameLinkInitiatorCallbacks* half) {
    if (!_handler->isInitiator()) return nullptr;
    if (_initiatorAdapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _initiatorAdapter->setApplicationHandler(half);
    return std::exchange(_initiatorAdapter, nullptr);
}

VuriRenameLinkResponderSessionAdapter* Self::bindTransactionHandler(VuriRenameLinkResponderCallbacks* half) {
    if (_handler->isInitiator()) return nullptr;
    if (_responderAdapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _responderAdapter->setApplicationHandler(half);
    return std::exchange(_responderAdapter, nullptr);
}

bool Self::isUserDirecotryFallbackAvailable() const {
    return _intercepter->isUserDirecotryFallbackAvailable();
}

bool Self::isUsingSessionSecurity() const {
    return _intercepter->isUsingSessionSecurity();
}

bool Self::isUsingPrivilegeSeparation() const {
    return _server && _intercepter->isUsingPrivilegeSeparation();
}

void Self::queryTransportEndPointDescription(std::string& proto, std::string& local, std::string& foreign) const {
    if (_server) _intercepter->queryTransportEndPointDescription(proto, local, foreign);
}

void Self::queryLoginUsernameDescription(std::string& text) const {
    if (_server) _intercepter->queryLoginUsernameDescription(text);
}

}  // namespace _zyr::driver::renamelink::session
