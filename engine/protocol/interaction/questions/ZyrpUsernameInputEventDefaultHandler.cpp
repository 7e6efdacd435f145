/*
 * Reads one visible line from the console and returns it as the user name answer; the event is not
 * looked at.
 */
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventDefaultHandler.h"

namespace _zyr::proto::interaction::handler {

sefo::util::interaction::SefoInteractiveEventResponse* ZyrpUsernameInputEventDefaultHandler::_createPerform(
    const ZyrpUsernameInputEvent&) {
    const ZyrpWipedString answer = _console->askVisible("Login as:");
    return ZyrpUsernameInputEventResponse::createInstance(answer.str().c_str());
}

}  // namespace _zyr::proto::interaction::handler
