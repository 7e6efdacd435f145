#pragma once

#include "engine/protocol/interaction/notices/ZyrpMessageEventListener.h"
#include "engine/protocol/interaction/notices/ZyrpOperationEventListener.h"

namespace zyr::evt::session {
class ZyrOperationEvent;
class ZyrOperationEventListener;
}  // namespace zyr::evt::session

namespace zyr::_mod {

// An operation's steps in the session, and each of its messages that
// carries data chunks (its payload length) or text blocks (its text
// length), to the public operation listener (borrowed, may be null).
class ZyrpOperationEventListenerAPI : public _zyr::proto::interaction::listener::ZyrpOperationEventListener,
                                      public _zyr::proto::interaction::listener::ZyrpMessageEventListener {
public:
    using Event = _zyr::proto::interaction::ZyrpOperationEvent;
    using Message = _zyr::proto::interaction::ZyrpMessageEvent;

    explicit ZyrpOperationEventListenerAPI(evt::session::ZyrOperationEventListener* listener) : _listener(listener) {}

    void onNegotiating(const Event& event) override;
    void onNegotiated(const Event& event) override;
    void onNegotiationFailed(const Event& event) override;
    void onLoaded(const Event& event) override;
    void onFinished(const Event&) override {}
    void onUnloaded(const Event& event) override;

    void onNextMessage(const Message& event) override;
    void onSent(const Message& event) override;
    void onSendingFailed(const Message& event) override;
    void onReceived(const Message& event) override;
    void onNotified(const Message& event) override;

private:
    using Report = void (evt::session::ZyrOperationEventListener::*)(const evt::session::ZyrOperationEvent&);
    void _forward(const Event& event, Report report);
    void _forward(const Message& event, Report payload, Report text);

    evt::session::ZyrOperationEventListener* _listener;
};

}  // namespace zyr::_mod
