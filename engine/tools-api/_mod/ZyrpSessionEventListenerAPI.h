#pragma once

#include "engine/protocol/interaction/notices/ZyrpSessionEventListener.h"

namespace zyr::evt::session {
class ZyrSessionEvent;
class ZyrSessionEventListener;
}  // namespace zyr::evt::session

namespace zyr::_mod {

// The session's handshake and end reports to the public session listener
// (borrowed, may be null).
class ZyrpSessionEventListenerAPI : public _zyr::proto::interaction::listener::ZyrpSessionEventListener {
public:
    using Event = _zyr::proto::interaction::ZyrpSessionEvent;

    explicit ZyrpSessionEventListenerAPI(evt::session::ZyrSessionEventListener* listener) : _listener(listener) {}

    void onNegotiating(const Event& event) override;
    void onNegotiated(const Event& event) override;
    void onNegotiationFailed(const Event& event) override;
    void onClosed(const Event& event) override;
    void onAborted(const Event& event) override;

private:
    using Report = void (evt::session::ZyrSessionEventListener::*)(const evt::session::ZyrSessionEvent&);
    void _forward(const Event& event, Report report);

    evt::session::ZyrSessionEventListener* _listener;
};

}  // namespace zyr::_mod
