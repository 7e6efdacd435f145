/*
 * Reports name resolution and the life of the connection through one event type shared by all the
 * steps. A derived class fills the event with setValues, and the listener method that receives it
 * tells which step it stands for.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/evt/ZyrEvent.h"

namespace zyr::evt::session {

// One step of resolving the server's name and of opening or closing the
// connection.
class ZyrConnectionEvent : public ZyrEvent {
public:
    // The reference points into the event, so a listener that needs the name after the call has to
    // copy the string.
    const std::string& getHostname() const { return _hostname; }
    uint16_t getPortNumber() const { return _port; }
    int32_t getErrno() const { return _errno; }
    const std::string& getWssCipherName() const { return _wssCipherName; }
    const std::string& getWssCipherDescription() const { return _wssCipherDescription; }

protected:
    // The parameter is called error because errno is a macro of the C library and cannot serve as
    // a parameter name. Every field is overwritten, so nothing of an earlier step remains in a
    // refilled event.
    void setValues(const std::string& hostname, uint16_t port, int32_t error, const std::string& wssCipherName,
                   const std::string& wssCipherDescription) {
        _hostname = hostname;
        _port = port;
        _errno = error;
        _wssCipherName = wssCipherName;
        _wssCipherDescription = wssCipherDescription;
    }

private:
    std::string _hostname;
    uint16_t _port = 0;
    int32_t _errno = 0;
    std::string _wssCipherName;
    std::string _wssCipherDescription;
};

class ZyrConnectionEventListener : public ZyrEventListener {
public:
    virtual void hostnameResolving(const ZyrConnectionEvent&) {}
    virtual void hostnameResolved(const ZyrConnectionEvent&) {}
    virtual void hostnameResolutionFailed(const ZyrConnectionEvent&) {}
    virtual void connectionPreparing(const ZyrConnectionEvent&) {}
    virtual void connectionPrepared(const ZyrConnectionEvent&) {}
    virtual void connectionConnecting(const ZyrConnectionEvent&) {}
    virtual void connectionConnected(const ZyrConnectionEvent&) {}
    virtual void connectionConnectFailed(const ZyrConnectionEvent&) {}
    virtual void connectionClosed(const ZyrConnectionEvent&) {}
    virtual void connectionAborted(const ZyrConnectionEvent&) {}
};

}  // namespace zyr::evt::session
