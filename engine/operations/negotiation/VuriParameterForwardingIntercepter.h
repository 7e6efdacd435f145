#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"

namespace _zyr::driver::_session {

// The handshake hook of a session that exists for one file-management
// operation: each hook runs the base's, then, when the operation's
// parameters travel inside the handshake, hands the messages that carry
// them (this side's REQUEST at step 4 or RESPONSE at step 8 as they are
// sent, the REQUEST at step 8 or the RESPONSE at step 16 once handled) to
// the operation handler. IPC export and import are not supported.
class VuriParameterForwardingIntercepter : public VuriSessionNegotiationIntercepter {
public:
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    void onNextMessage(ZyrpSessionProperties& properties, int step, ZyrpMessage* message,
                       bool opParamExchange) override;
    void onComplete(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onCompleted(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onFail(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onFailed(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onNotified(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;

protected:
    // The handler is borrowed and may be null; clazz names the derived
    // class in the exceptions.
    VuriParameterForwardingIntercepter(const char* clazz, ZyrpSessionProperties* properties,
                                       VuriSessionOperationHandler* handler,
                                       const _zyr::node::ZyrnInitiatorProperties& nodeProperties,
                                       AuthenticationListener* listener);
    VuriParameterForwardingIntercepter(const char* clazz, ZyrpSessionProperties* properties,
                                       VuriSessionOperationHandler* handler,
                                       const _zyr::node::ZyrnResponderProperties& responderProperties);

    // After the peer's WELCOME: gives up each of features the peer lacks
    // (or that came with a newer branch) into givenUp, so that an older
    // server is offered a version it knows; name tags the base's lines.
    void _giveUpFeatures(ZyrpSessionProperties& properties, ZyrpMessage* message,
                         std::initializer_list<int32_t> features, std::set<int32_t>& givenUp, const char* name);
    // The same with what a one-round file operation (make directory,
    // change attributes, raw listing) can do without: every feature of
    // other operations, never user-name protection or application
    // isolation.
    void _giveUpOneRoundFeatures(ZyrpSessionProperties& properties, ZyrpMessage* message, std::set<int32_t>& givenUp,
                                 const char* name);

    const char* const _clazz;

private:
    enum class Hook { NEXT, COMPLETE, COMPLETED, FAIL, FAILED, NOTIFIED };
    void _forward(Hook hook, int step, ZyrpMessage* message, bool opParamExchange);

    VuriSessionOperationHandler* _handler;
};

}  // namespace _zyr::driver::_session
