#include "engine/operations/VuriOperationParameterIntercepter.h"

#include "engine/operations/VuriSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using Self = VuriOperationParameterIntercepter;

namespace {
constexpr int LEVEL_OPERATION = 2;

// Whether the message carries the operation's parameters at this step:
// this side's REQUEST (4) or RESPONSE (8) as it is sent, the REQUEST (8) or
// RESPONSE (16) once handled.
bool carriesParameters(int step, _zyr::proto::msg::ZyrpMessage* message, bool sent) {
    const bool request = dynamic_cast<ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<ZyrpResponseMessage*>(message) != nullptr;
    if (sent) return (step == 4 && request) || (step == 8 && response);
    return (step == 8 && request) || (step == 16 && response);
}
}  // namespace

Self::VuriOperationParameterIntercepter(const char* clazz, ZyrpSessionProperties* properties,
                                        VuriSessionOperationHandler* handler,
                                        const _zyr::node::ZyrnInitiatorProperties& initiatorProperties,
                                        AuthenticationListener* listener)
    : VuriSessionNegotiationIntercepter(properties, initiatorProperties, listener),
      _clazz(clazz),
      _parameterHandler(handler) {
    if (handler != nullptr) _setOperationHandler(handler);
}

Self::VuriOperationParameterIntercepter(const char* clazz, ZyrpSessionProperties* properties,
                                        VuriSessionOperationHandler* handler,
                                        const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionNegotiationIntercepter(properties, responderProperties), _clazz(clazz), _parameterHandler(handler) {
    if (handler != nullptr) _setOperationHandler(handler);
}

Self::~VuriOperationParameterIntercepter() {
    _parameterHandler = nullptr;
}

void Self::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(_clazz, __LINE__);
}

void Self::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(_clazz, __LINE__);
}

void Self::_forward(Hook hook, int step, ZyrpMessage* message, bool opParamExchange) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    if (!opParamExchange) return;
    const bool sent = hook == Hook::NEXT || hook == Hook::COMPLETE || hook == Hook::FAIL;
    if (!carriesParameters(step, message, sent)) return;
    if (_parameterHandler == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    switch (hook) {
        case Hook::NEXT:
            _parameterHandler->onNextMessage(message, LEVEL_OPERATION);
            break;
        case Hook::COMPLETE:
            _parameterHandler->onComplete(message, LEVEL_OPERATION);
            break;
        case Hook::COMPLETED:
            _parameterHandler->onCompleted(message, LEVEL_OPERATION);
            break;
        case Hook::FAIL:
            _parameterHandler->onFail(message, LEVEL_OPERATION);
            break;
        case Hook::FAILED:
            _parameterHandler->onFailed(message, LEVEL_OPERATION);
            break;
        case Hook::NOTIFIED:
            _parameterHandler->onNotified(message, LEVEL_OPERATION);
            break;
    }
}

#define ZYR_PARAMETER_FORWARDING_HOOK_(Name, Which)                                                            \
    void Self::Name(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) { \
        VuriSessionNegotiationIntercepter::Name(properties, step, message, opParamExchange);                   \
        _forward(Hook::Which, step, message, opParamExchange);                                                 \
    }
ZYR_PARAMETER_FORWARDING_HOOK_(onNextMessage, NEXT)
ZYR_PARAMETER_FORWARDING_HOOK_(onComplete, COMPLETE)
ZYR_PARAMETER_FORWARDING_HOOK_(onCompleted, COMPLETED)
ZYR_PARAMETER_FORWARDING_HOOK_(onFail, FAIL)
ZYR_PARAMETER_FORWARDING_HOOK_(onFailed, FAILED)
ZYR_PARAMETER_FORWARDING_HOOK_(onNotified, NOTIFIED)
#undef ZYR_PARAMETER_FORWARDING_HOOK_

}  // namespace _zyr::driver::_session
