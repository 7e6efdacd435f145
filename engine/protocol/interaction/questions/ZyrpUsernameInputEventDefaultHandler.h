#pragma once

#include <string>

#include "engine/protocol/interaction/ZyrpConsole.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventHandler.h"

namespace _zyr::proto::interaction::handler {

// Asks on the console for the login user name ("Login as:"); the host name is not shown.
class ZyrpUsernameInputEventDefaultHandler : public ZyrpUsernameInputEventHandler {
public:
    explicit ZyrpUsernameInputEventDefaultHandler(ZyrpConsole& console = ZyrpConsole::standard())
        : _console(&console) {}
    ~ZyrpUsernameInputEventDefaultHandler() override = default;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(const ZyrpUsernameInputEvent& event) override;

private:
    ZyrpConsole* _console;
};

}  // namespace _zyr::proto::interaction::handler
