#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventDefaultHandler.h"

#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/transfer/files/ZyrdtSafeName.h"

namespace _zyr::driver::transfer::interaction {

ZyrdtOverwriteConfirmationEventDefaultHandler& ZyrdtOverwriteConfirmationEventDefaultHandler::instance() {
    static ZyrdtOverwriteConfirmationEventDefaultHandler handler;
    return handler;
}

std::string ZyrdtOverwriteConfirmationEventDefaultHandler::makePrompt(const std::string& path) {
    return "Overwrite a file of " + ZyrdtSafeName::escape(path) + " ? : [yes/no] ";
}

sefo::util::interaction::SefoInteractiveEventResponse* ZyrdtOverwriteConfirmationEventDefaultHandler::_createPerform(
    const ZyrdtOverwriteConfirmationEvent& event) {
    const std::string prompt = makePrompt(event.getPath());
    const bool suspended = ZYRCLITerminalLogHandlerSuspendAnimation();
    const bool yes = _console->askYes(prompt);
    if (suspended) ZYRCLITerminalLogHandlerResumeAnimation();
    return ZyrdtOverwriteConfirmationEventResponse::createInstance(yes, false);
}

}  // namespace _zyr::driver::transfer::interaction
