#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/operations/VuriFileOperationDriverTables.h"
#include "engine/operations/VuriSessionDriver.h"
#include "engine/operations/VuriSessionNegotiationIntercepter.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

// The session driver of one side of a file operation (rename, link,
// remove): it builds the side's session adapter and callback table (the
// table's context is the adapter), binds the half that runs on this side to
// the adapter, and answers the halves' questions about the operation from
// its handler and about the session from its intercepter. The adapter
// belongs to the half that binds it. Names gives the two tables' names
// (INITIATOR_, RESPONDER_).
template <class Handler, class InitiatorHalf, class InitiatorAdapter, class ResponderHalf, class ResponderAdapter,
          class Names>
class VuriFileOperationSessionDriver : public VuriSessionDriver {
public:
    ~VuriFileOperationSessionDriver() override {
        // An adapter no half took over is still this driver's.
        delete _initiatorAdapter;
        delete _responderAdapter;
    }

    bool isInitiator() const { return _handler->isInitiator(); }
    // Null when this side runs the other half.
    InitiatorAdapter* bindTransactionHandler(InitiatorHalf* half) {
        if (!_handler->isInitiator()) return nullptr;
        if (_initiatorAdapter == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
        _initiatorAdapter->setApplicationHandler(half);
        return std::exchange(_initiatorAdapter, nullptr);
    }
    ResponderAdapter* bindTransactionHandler(ResponderHalf* half) {
        if (_handler->isInitiator()) return nullptr;
        if (_responderAdapter == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
        _responderAdapter->setApplicationHandler(half);
        return std::exchange(_responderAdapter, nullptr);
    }
    Handler& getOperationHandler() const { return *_handler; }

    bool isUserDirecotryFallbackAvailable() const override { return _intercepter->isUserDirecotryFallbackAvailable(); }
    bool isUsingSessionSecurity() const override { return _intercepter->isUsingSessionSecurity(); }
    bool isServer() const override { return _server; }
    bool isUsingPrivilegeSeparation() const override { return _server && _intercepter->isUsingPrivilegeSeparation(); }
    void queryTransportEndPointDescription(std::string& proto, std::string& local,
                                           std::string& foreign) const override {
        if (_server) _intercepter->queryTransportEndPointDescription(proto, local, foreign);
    }
    void queryLoginUsernameDescription(std::string& text) const override {
        if (_server) _intercepter->queryLoginUsernameDescription(text);
    }

protected:
    // Each adapter is made from the arguments given and whether the
    // no-more-message SIGNAL ends an abort.
    template <class... AdapterArguments>
    VuriFileOperationSessionDriver(const char* clazz, VuriSessionNegotiationIntercepter* intercepter, Handler* handler,
                                   _zyr::proto::ZyrpSessionProperties* properties, bool server,
                                   AdapterArguments... arguments)
        : VuriSessionDriver(properties, handler),
          _clazz(clazz),
          _intercepter(intercepter),
          _handler(handler),
          _server(server) {
        if (intercepter == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
        if (handler == nullptr) throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__);
        const bool noMoreMessage = handler->hasSequence() && properties != nullptr &&
                                   _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
                                       _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_NO_MORE_MSG_ON_OPR_ABORT_,
                                       properties->getNegotiatedProtocolVersion());
        if (handler->isInitiator()) {
            auto adapter = std::make_unique<InitiatorAdapter>(arguments..., noMoreMessage);
            _setSessionDriverHandle(fileOperationInitiatorTable<InitiatorAdapter, Names::INITIATOR_>(adapter.get()));
            _initiatorAdapter = adapter.release();
        } else {
            auto adapter = std::make_unique<ResponderAdapter>(arguments..., noMoreMessage);
            _setSessionDriverHandle(fileOperationResponderTable<ResponderAdapter, Names::RESPONDER_>(adapter.get()));
            _responderAdapter = adapter.release();
        }
    }

    const char* const _clazz;
    VuriSessionNegotiationIntercepter* _intercepter;
    Handler* _handler;
    const bool _server;

private:
    // Until a half takes it over.
    InitiatorAdapter* _initiatorAdapter = nullptr;
    ResponderAdapter* _responderAdapter = nullptr;
};

}  // namespace _zyr::driver::_session
