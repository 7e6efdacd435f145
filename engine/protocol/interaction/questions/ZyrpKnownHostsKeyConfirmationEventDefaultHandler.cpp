#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventDefaultHandler.h"

#include "sefo/util/SefoInteractionException.h"

namespace _zyr::proto::interaction::handler {

namespace {
const char* const CLAZZ = "_zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventDeafultHandler";
}

std::string ZyrpKnownHostsKeyConfirmationEventDefaultHandler::makePrompt(
    const ZyrpKnownHostsKeyConfirmationEvent& event) {
    std::string prompt;
    if (event.isHitAlternativeKnownHostKey()) {
        prompt =
            "!![WARNING] A server key might be changed or unexpected key might be requested.!!\n"
            "A new RSA key fingerprint is " +
            event.getFingerPrintAlgorithm() + ":" + event.getFingerPrint() +
            "\nIf your are not sure about that change please contact your system administrator.\n"
            "Or continue if you are sure.";
    } else if (event.isNewUnknownHostKey()) {
        prompt = "A secure connection for host " + event.getHostname() +
                 " can't be established.\nRSA key fingerprint is " + event.getFingerPrintAlgorithm() + ": " +
                 event.getFingerPrint() + ".";
    } else {
        throw sefo::util::interaction::SefoInteractionException(CLAZZ, __LINE__);
    }
    return prompt + "\nAre you sure you want to continue connecting [yes/no] ?";
}

bool ZyrpKnownHostsKeyConfirmationEventDefaultHandler::isYes(const char* answer) {
    return answer != nullptr && (answer[0] == 'y' || answer[0] == 'Y');
}

sefo::util::interaction::SefoInteractiveEventResponse* ZyrpKnownHostsKeyConfirmationEventDefaultHandler::_createPerform(
    const ZyrpKnownHostsKeyConfirmationEvent& event) {
    const ZyrpWipedString answer = _console->askVisible(makePrompt(event));
    return ZyrpKnownHostsKeyConfirmationEventResponse::createInstance(isYes(answer.str().c_str()));
}

}  // namespace _zyr::proto::interaction::handler
