#pragma once
// What the tools API probes answer when the session asks: the user name
// and the passphrase they read from their input; an unknown server key is
// refused. Each question is printed.
#include <cstdio>
#include <string>

#include "engine/tools-api/interaction/ZyrSecurityInteractionHandler.h"

namespace zyrprobe {

// The answers of the first two lines of input.
class Answers : public zyr::interaction::ZyrSecurityInteractionHandler {
public:
    Answers(std::string user, std::string passphrase) : _user(std::move(user)), _passphrase(std::move(passphrase)) {}
    std::string onUsernameRequested(const std::string& hostname, const std::string&) override {
        std::printf("question user %s\n", hostname.c_str());
        return _user;
    }
    std::string onPassphraseRequested(const std::string&, const std::string& username, const std::string&,
                                      const std::string&, const std::string&) override {
        std::printf("question passphrase %s\n", username.c_str());
        return _passphrase;
    }
    bool onUnknownServerKeyRequested(const std::string& hostname, const std::string&, const std::string&, bool, bool,
                                     const std::string&) override {
        std::printf("question server-key %s\n", hostname.c_str());
        return false;
    }

private:
    std::string _user;
    std::string _passphrase;
};

}  // namespace zyrprobe
