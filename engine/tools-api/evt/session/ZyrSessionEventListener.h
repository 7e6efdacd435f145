/*
 * Reports the handshake of a session and its end, each step with the same kind of event. The event
 * stores its own copies of the key and cipher texts, so later changes in the session do not alter
 * a report already filled.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/evt/ZyrEvent.h"

namespace zyr::evt::session {

// One step of the session's handshake and end, with the server's key and the
// cipher as they stand at that moment.
class ZyrSessionEvent : public ZyrEvent {
public:
    uint16_t getReason() const { return _reason; }
    const std::string& getServerKeyAlgorithm() const { return _serverKeyAlgorithm; }
    const std::string& getServerKeyFingerPrint() const { return _serverKeyFingerPrint; }
    const std::string& getEncryptionCipher() const { return _encryptionCipher; }

protected:
    // Algorithm, fingerprint and cipher are three neighbouring strings of one type, so the
    // compiler accepts them in the wrong order; callers must keep to this one.
    void setValues(uint16_t reason, const std::string& algorithm, const std::string& fingerPrint,
                   const std::string& cipher) {
        _reason = reason;
        _serverKeyAlgorithm = algorithm;
        _serverKeyFingerPrint = fingerPrint;
        _encryptionCipher = cipher;
    }

private:
    uint16_t _reason = 0;
    std::string _serverKeyAlgorithm;
    std::string _serverKeyFingerPrint;
    std::string _encryptionCipher;
};

class ZyrSessionEventListener : public ZyrEventListener {
public:
    virtual void sessionNegotiating(const ZyrSessionEvent&) {}
    virtual void sessionNegotiated(const ZyrSessionEvent&) {}
    virtual void sessionNegotiationFailed(const ZyrSessionEvent&) {}
    virtual void sessionClosed(const ZyrSessionEvent&) {}
    virtual void sessionAborted(const ZyrSessionEvent&) {}
};

}  // namespace zyr::evt::session
