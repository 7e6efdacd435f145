#pragma once

#include <string>

#include "sefo/util/SefoInputEvent.h"

namespace _zyr::proto::interaction {

// The question for an HTTP proxy's credentials on a WebSocket connection:
// the name the transport reports for the proxy's request, and its realm.
class ZyrpWebSocketProxyAuthenticationEvent : public sefo::util::interaction::SefoInputEvent {
public:
    ZyrpWebSocketProxyAuthenticationEvent() = default;
    ~ZyrpWebSocketProxyAuthenticationEvent() override = default;

    virtual void setName(const std::string& value) { _name = value; }
    virtual const std::string& getName() const { return _name; }
    virtual void setRealm(const std::string& value) { _realm = value; }
    virtual const std::string& getRealm() const { return _realm; }

private:
    std::string _name;
    std::string _realm;
};

}  // namespace _zyr::proto::interaction
