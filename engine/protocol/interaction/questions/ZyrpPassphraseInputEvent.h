#pragma once

#include <string>

#include "sefo/util/SefoInputEvent.h"

namespace _zyr::proto::interaction {

// The question for a password or key passphrase: for whom (user and host,
// both may be empty) and the texts to show before the answer.
class ZyrpPassphraseInputEvent : public sefo::util::interaction::SefoInputEvent {
public:
    ZyrpPassphraseInputEvent() = default;
    ~ZyrpPassphraseInputEvent() override = default;

    virtual void setHostname(const std::string& value) { _hostname = value; }
    virtual const std::string& getHostname() const { return _hostname; }
    virtual void setUsername(const std::string& value) { _username = value; }
    virtual const std::string& getUsername() const { return _username; }
    virtual void setPromptMessage(const std::string& value) { _promptMessage = value; }
    virtual const std::string& getPromptMessage() const { return _promptMessage; }
    virtual void setPrePromptMessage(const std::string& value) { _prePromptMessage = value; }
    virtual const std::string& getPrePromptMessage() const { return _prePromptMessage; }

private:
    std::string _hostname;
    std::string _username;
    std::string _promptMessage;
    std::string _prePromptMessage;
};

}  // namespace _zyr::proto::interaction
