#pragma once

#include "engine/operations/VuriSessionNegotiationIntercepter.h"

namespace _zyr::driver::_session {

class VuriSessionOperationHandler;

// The handshake hook of a session that exists for one file operation: the
// messages that carry the operation's parameters (the REQUEST at step 4 or
// 8, the second RESPONSE at step 8 or 16) go to the operation handler, each
// after the base's own handling. Nothing crosses processes. The concrete
// operation says which features it can give up for an older peer.
class VuriOperationParameterIntercepter : public VuriSessionNegotiationIntercepter {
public:
    // The handler is borrowed.
    VuriOperationParameterIntercepter(const char* clazz, ZyrpSessionProperties* properties,
                                      VuriSessionOperationHandler* handler,
                                      const _zyr::node::ZyrnInitiatorProperties& initiatorProperties,
                                      AuthenticationListener* listener);
    VuriOperationParameterIntercepter(const char* clazz, ZyrpSessionProperties* properties,
                                      VuriSessionOperationHandler* handler,
                                      const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriOperationParameterIntercepter() override;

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
    const char* const _clazz;

private:
    enum class Hook { NEXT, COMPLETE, COMPLETED, FAIL, FAILED, NOTIFIED };
    void _forward(Hook hook, int step, ZyrpMessage* message, bool opParamExchange);

    VuriSessionOperationHandler* _parameterHandler = nullptr;
};

}  // namespace _zyr::driver::_session
