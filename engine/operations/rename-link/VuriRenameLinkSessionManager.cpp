#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"

#include <memory>

#include "engine/operations/VuriFileOperationDriverTables.h"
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
        _setSessionDriverHandle(
            fileOperationInitiatorTable<VuriRenameLinkInitiatorSessionAdapter, INITIATOR_TABLE>(adapter.get()));
        _initiatorAdapter = adapter.release();
    } else {
        auto adapter = std::make_unique<VuriRenameLinkResponderSessionAdapter>(handler->getKind(), noMoreMessage);
        _setSessionDriverHandle(
            fileOperationResponderTable<VuriRenameLinkResponderSessionAdapter, RESPONDER_TABLE>(adapter.get()));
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
