#pragma once

#include <cstdint>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::proto {

class ZyrpSessionHandler;
class ZyrpSessionProperties;

// The hook through which the operation under negotiation takes part in every
// step of the session handshake, on both sides. The operation framework
// implements it; the session borrows it for the handshake only.
//
// A step names the stage of the handshake reached, one bit per stage, the
// same values on both sides. The hooks called before a message is handled
// (onNextMessage, onComplete, onFail, onNotify) get the stage before it, the
// ones called after it (onCompleted, onFailed, onNotified) the stage after
// it; validate and setup run after each received message with the stage
// reached. opParamExchange tells whether the message carries the operation's
// parameters.
class ZyrpSessionNegotiationIntercepter : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr int STEP_NONE_ = 0;
    static constexpr int STEP_WELCOME_ = 1;
    static constexpr int STEP_HELLO_ = 2;
    static constexpr int STEP_RESPONSE_ = 4;
    static constexpr int STEP_REQUEST_ = 8;
    static constexpr int STEP_2ND_RESPONSE_ = 16;

    ZyrpSessionNegotiationIntercepter() = default;
    ZyrpSessionNegotiationIntercepter(const ZyrpSessionNegotiationIntercepter&) = default;
    ~ZyrpSessionNegotiationIntercepter() override = default;
    // Copies nothing: the hook holds no state of its own here.
    virtual ZyrpSessionNegotiationIntercepter& operator=(const ZyrpSessionNegotiationIntercepter&) { return *this; }

    // The session's handler, borrowed for the session's life.
    virtual void setSessionHandler(ZyrpSessionHandler* handler) = 0;
    virtual uint8_t getApplicationType() const = 0;

    // A message of the handshake is about to be sent (the hook may add to it),
    // is being sent, was sent, failed, is arriving or has been taken in.
    virtual void onNextMessage(ZyrpSessionProperties& properties, int step, msg::ZyrpMessage* message,
                               bool opParamExchange) = 0;
    virtual void onComplete(ZyrpSessionProperties& properties, int step, msg::ZyrpMessage* message,
                            bool opParamExchange) = 0;
    virtual void onCompleted(ZyrpSessionProperties& properties, int step, msg::ZyrpMessage* message,
                             bool opParamExchange) = 0;
    virtual void onFail(ZyrpSessionProperties& properties, int step, msg::ZyrpMessage* message,
                        bool opParamExchange) = 0;
    virtual void onFailed(ZyrpSessionProperties& properties, int step, msg::ZyrpMessage* message,
                          bool opParamExchange) = 0;
    virtual void onNotify(ZyrpSessionProperties& properties, int step, msg::ZyrpMessage* message,
                          bool opParamExchange) = 0;
    virtual void onNotified(ZyrpSessionProperties& properties, int step, msg::ZyrpMessage* message,
                            bool opParamExchange) = 0;
    virtual void validate(ZyrpSessionProperties& properties, int step) = 0;
    virtual void setup(ZyrpSessionProperties& properties, int step) = 0;
};

}  // namespace _zyr::proto
