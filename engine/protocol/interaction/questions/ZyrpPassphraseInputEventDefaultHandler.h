#pragma once

#include <string>

#include "engine/protocol/interaction/ZyrpConsole.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventHandler.h"

namespace _zyr::proto::interaction::handler {

// Asks on the console for a password or passphrase, with echo off: "user@host's password:" (or the prompt message in place of "password"), after the pre-prompt message on its own line.
class ZyrpPassphraseInputEventDefaultHandler : public ZyrpPassphraseInputEventHandler {
public:
    explicit ZyrpPassphraseInputEventDefaultHandler(ZyrpConsole& console = ZyrpConsole::standard())
        : _console(&console) {}
    ~ZyrpPassphraseInputEventDefaultHandler() override = default;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ZyrpPassphraseInputEvent& event) override;

private:
    ZyrpConsole* _console;
};

}  // namespace _zyr::proto::interaction::handler
