#pragma once

#include <atomic>

#include "engine/protocol/interaction/notices/ZyrpAuthenticationEventListener.h"

namespace zyr::evt::session {
class ZyrAuthenticationEvent;
class ZyrAuthenticationEventListener;
}  // namespace zyr::evt::session

namespace zyr::_mod {

// The session's authentication reports to the public listener (borrowed,
// may be null). The record says whether the session has a passphrase (set
// or answered; the flag is the service object's); the passphrase itself
// never leaves the session's settings.
class ZyrpAuthenticationEventListenerAPI : public _zyr::proto::interaction::listener::ZyrpAuthenticationEventListener {
public:
    using Event = _zyr::proto::interaction::ZyrpAuthenticationEvent;

    ZyrpAuthenticationEventListenerAPI(evt::session::ZyrAuthenticationEventListener* listener,
                                       const std::atomic<bool>* hasPassphrase)
        : _listener(listener), _hasPassphrase(hasPassphrase) {}

    void onStarted(const Event& event) override;
    void onAuthenticated(const Event& event) override;
    void onFailed(const Event& event) override;

private:
    using Report = void (evt::session::ZyrAuthenticationEventListener::*)(const evt::session::ZyrAuthenticationEvent&);
    void _forward(const Event& event, Report report);

    evt::session::ZyrAuthenticationEventListener* _listener;
    const std::atomic<bool>* _hasPassphrase;
};

}  // namespace zyr::_mod
