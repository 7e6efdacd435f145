#include "engine/operations/negotiation/VuriForwardingSessionNegotiationIntercepter.h"

#include "engine/operations/driver/VuriSessionOperationHandler.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

using _zyr::proto::msg::ZyrpMessageException;

namespace {

constexpr const char* CLAZZ = "_zyr::driver::_session::VuriForwardingSessionNegotiationIntercepter";

void checkMessage(const VuriForwardingSessionNegotiationIntercepter::ZyrpMessage* message, int line) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, line);
}

}  // namespace

void VuriForwardingSessionNegotiationIntercepter::_forward(Hook hook, int step, ZyrpMessage* message,
                                                           bool opParamExchange) {
    if (!opParamExchange) return;
    const int exchange = _exchangeOf(hook, step, message);
    if (exchange == 0) return;
    VuriSessionOperationHandler* handler = _getOperationHandler();
    if (handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    switch (hook) {
        case Hook::NEXT:
            handler->onNextMessage(message, exchange);
            break;
        case Hook::COMPLETE:
            handler->onComplete(message, exchange);
            break;
        case Hook::COMPLETED:
            handler->onCompleted(message, exchange);
            break;
        case Hook::FAIL:
            handler->onFail(message, exchange);
            break;
        case Hook::FAILED:
            handler->onFailed(message, exchange);
            break;
        case Hook::NOTIFIED:
            handler->onNotified(message, exchange);
            break;
    }
}

void VuriForwardingSessionNegotiationIntercepter::onNextMessage(ZyrpSessionProperties& properties, int step,
                                                                ZyrpMessage* message, bool opParamExchange) {
    checkMessage(message, __LINE__);
    try {
        VuriSessionNegotiationIntercepter::onNextMessage(properties, step, message, opParamExchange);
        _forward(Hook::NEXT, step, message, opParamExchange);
    } catch (const ZyrpMessageException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        throw;
    }
}

void VuriForwardingSessionNegotiationIntercepter::onNotified(ZyrpSessionProperties& properties, int step,
                                                             ZyrpMessage* message, bool opParamExchange) {
    checkMessage(message, __LINE__);
    try {
        VuriSessionNegotiationIntercepter::onNotified(properties, step, message, opParamExchange);
        _forward(Hook::NOTIFIED, step, message, opParamExchange);
    } catch (const ZyrpMessageException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        throw;
    }
}

#define VURI_FORWARDING_HOOK_(Name, Which)                                                               \
    void VuriForwardingSessionNegotiationIntercepter::Name(ZyrpSessionProperties& properties, int step,  \
                                                           ZyrpMessage* message, bool opParamExchange) { \
        checkMessage(message, __LINE__);                                                                 \
        VuriSessionNegotiationIntercepter::Name(properties, step, message, opParamExchange);             \
        _forward(Hook::Which, step, message, opParamExchange);                                           \
    }
VURI_FORWARDING_HOOK_(onComplete, COMPLETE)
VURI_FORWARDING_HOOK_(onCompleted, COMPLETED)
VURI_FORWARDING_HOOK_(onFail, FAIL)
VURI_FORWARDING_HOOK_(onFailed, FAILED)
#undef VURI_FORWARDING_HOOK_

}  // namespace _zyr::driver::_session
