#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/operations/driver/VuriFileOperationDriverTables.h"
#include "engine/operations/driver/VuriSessionDriver.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

// One per side of a file operation: it builds the side's session adapter
// and callback table (the table's context is the adapter), binds the half
// that runs on this side to the adapter, and answers the halves' questions
// about the operation from its handler and about the session from its
// intercepter. The adapter belongs to the half that binds it. Traits names
// the operation's Handler, InitiatorAdapter and ResponderAdapter with their
// halves' callbacks (InitiatorCallbacks, ResponderCallbacks), the tables'
// names (INITIATOR_TABLE_, RESPONDER_TABLE_) and how an adapter is made
// (make<Adapter>(handler, noMoreMessageSignal)), and REQUESTS_ONLY_ when its
// halves exchange REQUESTs and SIGNALs alone; an operation whose halves
// exchange other messages builds its own tables (initiatorTable(adapter),
// responderTable(adapter)).
template <class Traits>
class VuriFileOperationSessionManager : public VuriSessionDriver {
public:
    using Handler = typename Traits::Handler;
    using InitiatorAdapter = typename Traits::InitiatorAdapter;
    using ResponderAdapter = typename Traits::ResponderAdapter;

    // server: the accepting end of a session (a server's operations
    // describe the session in their records). Null intercepter
    // SefoNullPointerException, null handler SefoIllegalStateException.
    VuriFileOperationSessionManager(VuriSessionNegotiationIntercepter* intercepter, Handler* handler,
                                    _zyr::proto::ZyrpSessionProperties* properties, bool server)
        : VuriSessionDriver(properties, handler), _intercepter(intercepter), _handler(handler), _server(server) {
        if (intercepter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
        if (handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
        const bool noMoreMessage = handler->hasSequence() && properties != nullptr &&
                                   _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
                                       _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_NO_MORE_MSG_ON_OPR_ABORT_,
                                       properties->getNegotiatedProtocolVersion());
        if (handler->isInitiator()) {
            auto adapter = Traits::template make<InitiatorAdapter>(*handler, noMoreMessage);
            _setSessionDriverHandle(_table<InitiatorAdapter, true>(adapter.get()));
            _initiatorAdapter = adapter.release();
        } else {
            auto adapter = Traits::template make<ResponderAdapter>(*handler, noMoreMessage);
            _setSessionDriverHandle(_table<ResponderAdapter, false>(adapter.get()));
            _responderAdapter = adapter.release();
        }
    }
    ~VuriFileOperationSessionManager() override {
        // An adapter no half took over is still this manager's.
        delete _initiatorAdapter;
        delete _responderAdapter;
    }

    bool isInitiator() const { return _handler->isInitiator(); }
    // The side's adapter, bound to half and handed over; null on the other
    // side, SefoIllegalStateException "Transaction handler is already set."
    // when it was handed over already.
    InitiatorAdapter* bindTransactionHandler(typename Traits::InitiatorCallbacks* half) {
        return _bind(_handler->isInitiator(), _initiatorAdapter, half);
    }
    ResponderAdapter* bindTransactionHandler(typename Traits::ResponderCallbacks* half) {
        return _bind(!_handler->isInitiator(), _responderAdapter, half);
    }
    Handler& getOperationHandler() const { return *_handler; }

    bool isUserDirecotryFallbackAvailable() const override { return _intercepter->isUserDirecotryFallbackAvailable(); }
    bool isUsingSessionSecurity() const override { return _intercepter->isUsingSessionSecurity(); }
    bool isServer() const override { return _server; }
    bool isAvailableForInteraction() const override { return false; }
    bool isUsingPrivilegeSeparation() const override { return _server && _intercepter->isUsingPrivilegeSeparation(); }
    void queryTransportEndPointDescription(std::string& proto, std::string& local,
                                           std::string& foreign) const override {
        if (_server) _intercepter->queryTransportEndPointDescription(proto, local, foreign);
    }
    void queryLoginUsernameDescription(std::string& text) const override {
        if (_server) _intercepter->queryLoginUsernameDescription(text);
    }

private:
    static constexpr const char* CLAZZ_ = "_zyr::driver::_session::VuriFileOperationSessionManager";

    // An operation whose halves exchange only REQUESTs and SIGNALs says so
    // with REQUESTS_ONLY_ in its Traits.
    static constexpr bool _requestsOnly() {
        if constexpr (requires { Traits::REQUESTS_ONLY_; })
            return Traits::REQUESTS_ONLY_;
        else
            return false;
    }
    template <class Adapter, bool INITIATOR>
    static _ZFMP_SESS_DRIVER* _table(Adapter* adapter) {
        if constexpr (INITIATOR && requires { Traits::initiatorTable(adapter); })
            return Traits::initiatorTable(adapter);
        else if constexpr (!INITIATOR && requires { Traits::responderTable(adapter); })
            return Traits::responderTable(adapter);
        else if constexpr (_requestsOnly() && INITIATOR)
            return requestOperationTable<Adapter, Traits::INITIATOR_TABLE_>(adapter);
        else if constexpr (_requestsOnly())
            return requestOperationTable<Adapter, Traits::RESPONDER_TABLE_>(adapter);
        else if constexpr (INITIATOR)
            return fileOperationInitiatorTable<Adapter, Traits::INITIATOR_TABLE_>(adapter);
        else
            return fileOperationResponderTable<Adapter, Traits::RESPONDER_TABLE_>(adapter);
    }

    template <class Adapter, class Half>
    static Adapter* _bind(bool side, Adapter*& adapter, Half* half) {
        if (!side) return nullptr;
        // The adapter goes to the first half bound to it.
        if (adapter == nullptr) {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "Transaction handler is already set.");
        }
        adapter->setApplicationHandler(half);
        return std::exchange(adapter, nullptr);
    }

    VuriSessionNegotiationIntercepter* _intercepter;
    Handler* _handler;
    const bool _server;
    // Until a half takes it over.
    InitiatorAdapter* _initiatorAdapter = nullptr;
    ResponderAdapter* _responderAdapter = nullptr;
};

}  // namespace _zyr::driver::_session
