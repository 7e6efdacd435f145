#pragma once

#include "engine/protocol/interaction/notices/ZyrpConnectionEventListener.h"
#include "engine/protocol/interaction/notices/ZyrpHostnameResolutionEventListener.h"

namespace zyr::evt::session {
class ZyrConnectionEvent;
class ZyrConnectionEventListener;
}  // namespace zyr::evt::session

namespace zyr::_mod {

// The session's connection and name-resolution reports to the public
// connection listener (borrowed, may be null: then nothing is forwarded).
class ZyrpConnectionEventListenerAPI : public _zyr::proto::interaction::listener::ZyrpConnectionEventListener,
                                       public _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener {
public:
    using Event = _zyr::proto::interaction::ZyrpConnectionEvent;
    using Resolution = _zyr::proto::interaction::ZyrpHostnameResolutionEvent;

    explicit ZyrpConnectionEventListenerAPI(evt::session::ZyrConnectionEventListener* listener) : _listener(listener) {}

    void onCreating(const Event& event) override;
    void onCreated(const Event&) override {}
    void onSettingUp(const Event&) override {}
    void onSetUp(const Event& event) override;
    void onConnecting(const Event& event) override;
    void onConnected(const Event& event) override;
    void onConnectFailed(const Event& event) override;
    void onClosed(const Event& event) override;
    void onAborted(const Event& event) override;
    void onInputShutdown(const Event&) override {}
    void onOutputShutdown(const Event&) override {}
    // Resolving begins; it ended, well (error number 0) or not.
    void onPerforming(const Resolution& event) override;
    void onPerformed(const Resolution& event) override;

private:
    using Report = void (evt::session::ZyrConnectionEventListener::*)(const evt::session::ZyrConnectionEvent&);
    void _forward(const Event& event, Report report);

    evt::session::ZyrConnectionEventListener* _listener;
};

}  // namespace zyr::_mod
