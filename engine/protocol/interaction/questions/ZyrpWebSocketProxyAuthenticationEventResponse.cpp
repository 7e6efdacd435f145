/*
 * Holds a proxy's user name and password as one answer, created and cloned through the shared
 * factory. Since there is no single text to return, getValue throws.
 */
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventResponse.h"

#include "engine/protocol/interaction/ZyrpResponseFactory.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::proto::interaction {

namespace {
// Serves both as the factory's class name and as the source named in the exception.
const char* const CLAZZ = "_zyr::proto::interaction::ZyrpWebSocketProxyAuthenticationEventResponse";
}

// A std::string must not be built from a null pointer, hence the checks before either member is
// set.
ZyrpWebSocketProxyAuthenticationEventResponse::ZyrpWebSocketProxyAuthenticationEventResponse(const char* username,
                                                                                             const char* passphrase)
    : _username(username != nullptr ? username : ""), _passphrase(passphrase != nullptr ? passphrase : "") {}

ZyrpWebSocketProxyAuthenticationEventResponse* ZyrpWebSocketProxyAuthenticationEventResponse::createInstance(
    const char* username, const char* passphrase) {
    return zyrpCreateInstance<ZyrpWebSocketProxyAuthenticationEventResponse>(CLAZZ, username, passphrase);
}

ZyrpWebSocketProxyAuthenticationEventResponse* ZyrpWebSocketProxyAuthenticationEventResponse::createClone() const {
    // Passing the object itself selects the copy constructor, so the clone holds its own texts.
    return zyrpCreateInstance<ZyrpWebSocketProxyAuthenticationEventResponse>(CLAZZ, *this);
}

std::string ZyrpWebSocketProxyAuthenticationEventResponse::getValue() {
    throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::interaction
