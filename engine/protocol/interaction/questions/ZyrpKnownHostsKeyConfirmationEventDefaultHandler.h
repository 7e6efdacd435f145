#pragma once

#include <string>

#include "engine/protocol/interaction/ZyrpConsole.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventHandler.h"

namespace _zyr::proto::interaction::handler {

// Asks on the console whether to trust the key: an answer that begins with
// "y" or "Y" trusts it, any other answer (an empty one too) refuses it.
class ZyrpKnownHostsKeyConfirmationEventDefaultHandler : public ZyrpKnownHostsKeyConfirmationEventHandler {
public:
    explicit ZyrpKnownHostsKeyConfirmationEventDefaultHandler(ZyrpConsole& console = ZyrpConsole::standard())
        : _console(&console) {}
    ~ZyrpKnownHostsKeyConfirmationEventDefaultHandler() override = default;

    // The question's text; SefoInteractionException when the event sets
    // neither flag.
    static std::string makePrompt(const ZyrpKnownHostsKeyConfirmationEvent& event);
    // Whether an answer says yes.
    static bool isYes(const char* answer);

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ZyrpKnownHostsKeyConfirmationEvent& event) override;

private:
    ZyrpConsole* _console;
};

}  // namespace _zyr::proto::interaction::handler
