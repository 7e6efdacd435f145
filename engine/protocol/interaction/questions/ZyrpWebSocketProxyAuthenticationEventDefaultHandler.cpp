/*
 * Asks for proxy credentials at the first question and keeps a private copy of the answer, from
 * which later questions are served without touching the console.
 */
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventDefaultHandler.h"

#include <string>

#include "engine/protocol/interaction/ZyrpResponseFactory.h"

namespace _zyr::proto::interaction::handler {

ZyrpWebSocketProxyAuthenticationEventDefaultHandler*
ZyrpWebSocketProxyAuthenticationEventDefaultHandler::createInstance(ZyrpConsole& console) {
    return zyrpCreateInstance<ZyrpWebSocketProxyAuthenticationEventDefaultHandler>(
        "_zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventDefaultHandler", console);
}

sefo::util::interaction::SefoInteractiveEventResponse*
ZyrpWebSocketProxyAuthenticationEventDefaultHandler::_createPerform(
    const ZyrpWebSocketProxyAuthenticationEvent& event) {
    // The caller owns and deletes what it gets, so it is given a clone and the remembered object
    // stays here. The new event's name and realm are not compared with the earlier ones.
    if (_remembered) return _remembered->createClone();
    std::string prompt = "Login as for an HTTP proxy";
    if (!event.getName().empty()) prompt += " (" + event.getName() + ")";
    if (!event.getRealm().empty()) prompt += " of " + event.getRealm();
    prompt += ":";
    const ZyrpWipedString username = _console->askVisible(prompt);
    ZyrpWipedString password = _console->askHidden("Password for the proxy:");
    // Cuts at the first line break character of either kind: "pw\rtail" becomes "pw".
    password.truncate(password.str().find_first_of("\r\n"));
    std::unique_ptr<ZyrpWebSocketProxyAuthenticationEventResponse> response(
        ZyrpWebSocketProxyAuthenticationEventResponse::createInstance(username.str().c_str(), password.str().c_str()));
    // Cloned while the unique_ptr still holds the response, so an exception here leaks nothing.
    _remembered.reset(response->createClone());
    return response.release();
}

}  // namespace _zyr::proto::interaction::handler
