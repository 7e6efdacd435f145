#pragma once
// What the test client's runs through the tools API share: the library,
// started for the run and cleaned up however it ends; the session's
// questions, answered from what the client was given; and the output log
// of the run.
#include <openssl/crypto.h>

#include <string>

#include "engine/tools-api/ZyrLibrary.h"
#include "engine/tools-api/interaction/ZyrSecurityInteractionHandler.h"

namespace zyrtest {

struct ClientLibrary {
    ClientLibrary() {
        zyr::ZyrLibrary::init();
        zyr::ZyrLibrary::startUp(0, 0, false, false, false, "");
    }
    ~ClientLibrary() { zyr::ZyrLibrary::cleanUp(); }
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;
};

// The session's questions: the user's name and, once, the secret read from
// standard input, which is wiped here and when the session is over; a
// server key that is not known is refused.
class ClientQuestions : public zyr::interaction::ZyrSecurityInteractionHandler {
public:
    ClientQuestions(std::string user, std::string& secret) : _user(std::move(user)), _secret(secret) {
        OPENSSL_cleanse(secret.data(), secret.size());
    }
    ~ClientQuestions() override { OPENSSL_cleanse(_secret.data(), _secret.size()); }
    ClientQuestions(const ClientQuestions&) = delete;
    ClientQuestions& operator=(const ClientQuestions&) = delete;
    std::string onUsernameRequested(const std::string&, const std::string&) override { return _user; }
    std::string onPassphraseRequested(const std::string&, const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
        if (_asked) return "";
        _asked = true;
        return _secret;
    }
    bool onUnknownServerKeyRequested(const std::string&, const std::string&, const std::string&, bool, bool,
                                     const std::string&) override {
        return false;
    }

private:
    std::string _user;
    std::string _secret;
    bool _asked = false;
};

// The output log of a run: the record file asked for, or one of the
// client's own, removed when the run is over (a change of attributes
// leaves its result records there).
class ClientOutputLog {
public:
    explicit ClientOutputLog(const std::string& record);
    ~ClientOutputLog();
    ClientOutputLog(const ClientOutputLog&) = delete;
    ClientOutputLog& operator=(const ClientOutputLog&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _path;
    bool _own = false;
};

// The process's trust anchors, the one step outside the tools API; false,
// with the reason on standard error, when they cannot be loaded.
bool loadTrustedCertificates(const std::string& caFile);

}  // namespace zyrtest
