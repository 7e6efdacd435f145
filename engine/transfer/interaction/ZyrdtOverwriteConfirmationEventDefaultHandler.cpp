#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventDefaultHandler.h"

#include "engine/runtime/ZyrCLITerminalLogHandler.h"
#include "engine/transfer/ZyrdtSafeName.h"

namespace _zyr::driver::transfer::interaction {

ZyrdtOverwriteConfirmationEventDefaultHandler& ZyrdtOverwriteConfirmationEventDefaultHandler::instance() {
    static ZyrdtOverwriteConfirmationEventDefaultHandler handler;
    return handler;
}

std::string ZyrdtOverwriteConfirmationEventDefaultHandler::makePrompt(const std::string& path) {
    return "Overwrite a file of " + ZyrdtSafeName::escape(path) + " ? : [yes/no] ";
}

bool ZyrdtOverwriteConfirmationEventDefaultHandler::isYes(const std::string& answer) {
    // "y", "ye" or "yes" at its start, in any case: the first letter decides.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

sefo::util::interaction::SefoInteractiveEventResponse* ZyrdtOverwriteConfirmationEventDefaultHandler::_createPerform(
    const ZyrdtOverwriteConfirmationEvent& event) {
    const std::string prompt = makePrompt(event.getPath());
    const bool suspended = ZYRCLITerminalLogHandlerSuspendAnimation();
    const proto::interaction::ZyrpWipedString answer = _console->askVisible(prompt);
    if (suspended) ZYRCLITerminalLogHandlerResumeAnimation();
    return ZyrdtOverwriteConfirmationEventResponse::createInstance(isYes(answer.str()), false);
}

}  // namespace _zyr::driver::transfer::interaction
