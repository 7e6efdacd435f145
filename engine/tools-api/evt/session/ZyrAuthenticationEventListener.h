/*
 * Carries the steps of a session's authentication to listeners: a class derived from the event
 * fills it through the protected setValues, and listeners get it as a const reference they can
 * only read.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/evt/ZyrEvent.h"

namespace zyr::evt::session {

// One step of the authentication. It never carries the passphrase itself:
// only whether the session has one.
class ZyrAuthenticationEvent : public ZyrEvent {
public:
    const std::string& getHostname() const { return _hostname; }
    const std::string& getUsername() const { return _username; }
    bool hasPassphrase() const { return _hasPassphrase; }
    uint16_t getReason() const { return _reason; }

protected:
    void setValues(const std::string& hostname, const std::string& username, bool hasPassphrase, uint16_t reason) {
        _hostname = hostname;
        _username = username;
        _hasPassphrase = hasPassphrase;
        _reason = reason;
    }

private:
    std::string _hostname;
    std::string _username;
    bool _hasPassphrase = false;
    uint16_t _reason = 0;
};

// The event has no field for the step, so the method called is what tells a listener whether
// authentication began, succeeded or failed.
class ZyrAuthenticationEventListener : public ZyrEventListener {
public:
    virtual void authenticationStarted(const ZyrAuthenticationEvent&) {}
    virtual void authenticationCompleted(const ZyrAuthenticationEvent&) {}
    virtual void authenticationFailed(const ZyrAuthenticationEvent&) {}
};

}  // namespace zyr::evt::session
