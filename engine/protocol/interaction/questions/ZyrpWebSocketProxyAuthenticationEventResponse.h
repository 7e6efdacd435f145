#pragma once

#include <string>

#include "engine/protocol/interaction/ZyrpWipedString.h"
#include "sefo/util/SefoInputEventResponse.h"

namespace _zyr::proto::interaction {

// The credentials for a WebSocket HTTP proxy: a user name and a password,
// read through getUsername and getPassphrase. The password is wiped on
// destruction.
class ZyrpWebSocketProxyAuthenticationEventResponse : public sefo::util::interaction::SefoInputEventResponse {
public:
    // Owned by the caller; null texts are taken as empty.
    static ZyrpWebSocketProxyAuthenticationEventResponse* createInstance(const char* username, const char* passphrase);

    ZyrpWebSocketProxyAuthenticationEventResponse(const char* username, const char* passphrase);
    ZyrpWebSocketProxyAuthenticationEventResponse(const ZyrpWebSocketProxyAuthenticationEventResponse&) = default;
    ~ZyrpWebSocketProxyAuthenticationEventResponse() override = default;

    // A new copy of both texts, owned by the caller.
    ZyrpWebSocketProxyAuthenticationEventResponse* createClone() const;

    // The answer has two parts: always SefoRuntimeException.
    std::string getValue() override;
    virtual const std::string& getUsername() const { return _username; }
    virtual const std::string& getPassphrase() const { return _passphrase.str(); }

private:
    std::string _username;
    ZyrpWipedString _passphrase;
};

}  // namespace _zyr::proto::interaction
