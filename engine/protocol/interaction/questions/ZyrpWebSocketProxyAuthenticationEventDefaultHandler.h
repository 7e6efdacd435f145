#pragma once

#include <memory>

#include "engine/protocol/interaction/ZyrpConsole.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventHandler.h"

namespace _zyr::proto::interaction::handler {

// Asks on the console for an HTTP proxy's user name (visible) and password
// (hidden), once: every later question gets a copy of the first answer. The
// session handler of the WebSocket session owns it.
class ZyrpWebSocketProxyAuthenticationEventDefaultHandler : public ZyrpWebSocketProxyAuthenticationEventHandler {
public:
    // Owned by the caller.
    static ZyrpWebSocketProxyAuthenticationEventDefaultHandler* createInstance(
        ZyrpConsole& console = ZyrpConsole::standard());

    explicit ZyrpWebSocketProxyAuthenticationEventDefaultHandler(ZyrpConsole& console) : _console(&console) {}
    ~ZyrpWebSocketProxyAuthenticationEventDefaultHandler() override = default;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ZyrpWebSocketProxyAuthenticationEvent& event) override;

private:
    ZyrpConsole* _console;
    std::unique_ptr<ZyrpWebSocketProxyAuthenticationEventResponse> _remembered;
};

}  // namespace _zyr::proto::interaction::handler
