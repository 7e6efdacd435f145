#pragma once

#include <string>

#include "sefo/util/SefoConfirmationEvent.h"

namespace _zyr::proto::interaction {

// The question whether to trust a server key that the known-hosts file does
// not hold: no entry for the host (new unknown key) or an entry with another
// key (alternative key).
class ZyrpKnownHostsKeyConfirmationEvent : public sefo::util::interaction::SefoConfirmationEvent {
public:
    ZyrpKnownHostsKeyConfirmationEvent() = default;
    ~ZyrpKnownHostsKeyConfirmationEvent() override = default;

    virtual void setHostname(const std::string& value) { _hostname = value; }
    virtual const std::string& getHostname() const { return _hostname; }
    virtual void setFingerPrintAlgorithm(const std::string& value) { _fingerPrintAlgorithm = value; }
    virtual const std::string& getFingerPrintAlgorithm() const { return _fingerPrintAlgorithm; }
    virtual void setFingerPrint(const std::string& value) { _fingerPrint = value; }
    virtual const std::string& getFingerPrint() const { return _fingerPrint; }
    virtual void setNewUnknownHostKey(bool value) { _newUnknownHostKey = value; }
    virtual bool isNewUnknownHostKey() const { return _newUnknownHostKey; }
    virtual void setHitAlternativeKnownHostKey(bool value) { _hitAlternativeKnownHostKey = value; }
    virtual bool isHitAlternativeKnownHostKey() const { return _hitAlternativeKnownHostKey; }

private:
    std::string _hostname;
    std::string _fingerPrintAlgorithm;
    std::string _fingerPrint;
    bool _newUnknownHostKey = false;
    bool _hitAlternativeKnownHostKey = false;
};

}  // namespace _zyr::proto::interaction
