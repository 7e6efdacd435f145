/*
 * Turns the transport's C-style credentials callback into a typed event for the handler behind the
 * context pointer, then copies the answer into the transport's buffers. Failures, thrown ones
 * included, come back as -1.
 */
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyCredentials.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEvent.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventResponse.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::proto::interaction {

namespace {
// Bytes in each buffer with the terminating zero counted, so the longest text that fits has 255
// characters.
constexpr size_t CREDENTIAL_BUFFER = 256;
}  // namespace

int answerProxyCredentials(const char* tag, char* userBuffer, char* passwordBuffer, const char* proxyName,
                           const char* realm, void* context) noexcept {
    if (context == nullptr || userBuffer == nullptr || passwordBuffer == nullptr) return -1;
    // The cast checks nothing: the context must have been made from a pointer of exactly this
    // handler type, not of a subclass.
    auto* handler = static_cast<handler::ZyrpWebSocketProxyAuthenticationEventHandler*>(context);
    // An exception leaving a noexcept function ends the program, so the catches below log it and
    // fall through to the final -1.
    try {
        const char* name = proxyName != nullptr ? proxyName : "";
        const char* area = realm != nullptr ? realm : "";
        _SEFOLogDebug(tag, 0, __LINE__, "ws_auth_callback name=%s realm=%s", name, area);
        ZyrpWebSocketProxyAuthenticationEvent event;
        event.setName(name);
        event.setRealm(area);
        std::unique_ptr<sefo::util::interaction::SefoInteractiveEventResponse> answer(handler->createPerform(event));
        // The cast gives null both for a missing answer and for one of another class, so one test
        // covers both.
        const auto* response = dynamic_cast<const ZyrpWebSocketProxyAuthenticationEventResponse*>(answer.get());
        if (response == nullptr) return -1;
        // These refer into the response, which the unique_ptr keeps alive until both copies are
        // made.
        const std::string& user = response->getUsername();
        const std::string& password = response->getPassphrase();
        // Both lengths are tested before either copy, so a refusal leaves both buffers untouched.
        if (user.size() >= CREDENTIAL_BUFFER || password.size() >= CREDENTIAL_BUFFER) return -1;
        // The extra byte is the terminating zero: 255 characters fill all 256 bytes.
        std::memcpy(userBuffer, user.c_str(), user.size() + 1);
        std::memcpy(passwordBuffer, password.c_str(), password.size() + 1);
        _SEFOLogDebug(tag, 0, __LINE__, "ws_auth_callback username_pw_set.");
        return 0;
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(tag, __LINE__, "%s", e);
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(tag, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(tag, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    return -1;
}

}  // namespace _zyr::proto::interaction
