#pragma once

#include <cstdint>
#include <string>

#include "sefo/util/SefoNotificationEvent.h"

namespace _zyr::proto::interaction {

// What a session reports to its listeners about its negotiation: the reason
// and the server key and cipher it settled on.
class ZyrpSessionEvent : public sefo::util::interaction::SefoNotificationEvent {
public:
    ZyrpSessionEvent() = default;
    ~ZyrpSessionEvent() override = default;

    void setReason(uint16_t value) { _reason = value; }
    uint16_t getReason() const { return _reason; }
    void setServerKeyAlgorithm(const std::string& value) { _serverKeyAlgorithm = value; }
    const std::string& getServerKeyAlgorithm() const { return _serverKeyAlgorithm; }
    void setServerKeyFingerPrint(const std::string& value) { _serverKeyFingerPrint = value; }
    const std::string& getServerKeyFingerPrint() const { return _serverKeyFingerPrint; }
    void setEncryptionCipher(const std::string& value) { _encryptionCipher = value; }
    const std::string& getEncryptionCipher() const { return _encryptionCipher; }
    // Empties the three texts; the reason stays.
    void reset() {
        _serverKeyAlgorithm.clear();
        _serverKeyFingerPrint.clear();
        _encryptionCipher.clear();
    }

private:
    uint16_t _reason = 0;
    std::string _serverKeyAlgorithm;
    std::string _serverKeyFingerPrint;
    std::string _encryptionCipher;
};

}  // namespace _zyr::proto::interaction
