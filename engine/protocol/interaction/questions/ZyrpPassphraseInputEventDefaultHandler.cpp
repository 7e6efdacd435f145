/*
 * Builds a prompt from whichever texts the event holds, reads one hidden answer and wraps it in a
 * response.
 */
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventDefaultHandler.h"

namespace _zyr::proto::interaction::handler {

sefo::util::interaction::SefoInteractiveEventResponse* ZyrpPassphraseInputEventDefaultHandler::_createPerform(
    const ZyrpPassphraseInputEvent& event) {
    std::string prompt;
    // Both names are needed for the prefix: user "alice" with an empty host gives just
    // "Password:".
    if (!event.getUsername().empty() && !event.getHostname().empty()) {
        prompt = event.getUsername() + "@" + event.getHostname() + "'s";
    }
    if (!prompt.empty()) prompt += " ";
    if (!event.getPromptMessage().empty()) {
        prompt += event.getPromptMessage() + ":";
    } else {
        prompt += prompt.empty() ? "Password:" : "password:";
    }
    if (!event.getPrePromptMessage().empty()) prompt = event.getPrePromptMessage() + "\n" + prompt;
    // Lives until the method returns, so the pointer taken from it stays valid while the response
    // is created.
    const ZyrpWipedString answer = _console->askHidden(prompt);
    return ZyrpPassphraseInputEventResponse::createInstance(answer.str().c_str());
}

}  // namespace _zyr::proto::interaction::handler
