#pragma once

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"

namespace _zyr::driver::_session {

// An intercepter that, after the base's work at each handshake step, hands
// the messages that carry its operation's parameters to the registered
// operation handler: each derived intercepter says which messages at which
// steps, and with which exchange kind. A null message is
// SefoNullPointerException; a message to hand over without a registered
// handler SefoIllegalStateException. A parameter message that cannot be
// written or read (ZyrpMessageException) ends the handshake with that
// failure, logged, rather than going on with defaults.
class VuriForwardingSessionNegotiationIntercepter : public VuriSessionNegotiationIntercepter {
public:
    using VuriSessionNegotiationIntercepter::VuriSessionNegotiationIntercepter;

    void onNextMessage(ZyrpSessionProperties& properties, int step, ZyrpMessage* message,
                       bool opParamExchange) override;
    void onComplete(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onCompleted(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onFail(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onFailed(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onNotified(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;

protected:
    enum class Hook { NEXT, COMPLETE, COMPLETED, FAIL, FAILED, NOTIFIED };

    // The exchange kind with which the handler takes the message at this
    // step and hook, or 0 when it does not take it.
    virtual int _exchangeOf(Hook hook, int step, const ZyrpMessage* message) const = 0;
    // The hooks that run before or while a message goes out.
    static bool _isSending(Hook hook) { return hook == Hook::NEXT || hook == Hook::COMPLETE || hook == Hook::FAIL; }

private:
    void _forward(Hook hook, int step, ZyrpMessage* message, bool opParamExchange);
};

}  // namespace _zyr::driver::_session
