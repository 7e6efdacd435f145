#pragma once
// The test server's authentication back end: users and passwords from a
// file of "user:password" lines, a password challenge, and answers compared
// in constant time. The passwords are wiped when the back end goes. Given
// authorized keys, it also asks for a public-key answer and lets a user in
// whose signature one of the user's keys verifies.
#include <map>
#include <memory>
#include <string>

#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "testsupport/server/AuthorizedKeys.h"

namespace zyrtest {

class PasswordFile {
public:
    // False when the file cannot be read; malformed lines are skipped.
    bool load(const std::string& path);
    // True when user is listed with exactly this password; the time taken
    // does not depend on where the two passwords differ.
    bool check(const std::string& user, const char* password) const;
    ~PasswordFile();

private:
    std::map<std::string, std::string> _passwords;
};

class FileAuthBackEnd : public zyrsesstest::TestBackEndBase {
public:
    // authorizedKeys may be null: passwords only. Every user let in gets
    // rights when given (the caller keeps them), else this process's.
    FileAuthBackEnd(const PasswordFile& passwords, const AuthorizedKeys* authorizedKeys,
                    const _zyr::proto::security::ZyrpAccessRights* rights = nullptr)
        : _passwords(passwords), _authorizedKeys(authorizedKeys), _rights(rights) {}

    bool querySchemes(bool& required) override {
        required = true;
        return true;
    }
    bool queryChallenge(const char* username, uint8_t* challenge, size_t& length, int& status) override;
    bool respond(const uint8_t* response, size_t length, _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver*) override;
    std::string getAuthModuleName() override { return "test-password-file"; }
    // The key a public-key answer was verified with; null otherwise.
    const sefo::security::key::SefoPublicKey* getPublicKey() override { return _publicKey.get(); }
    const _zyr::proto::security::ZyrpAccessRights* getAccessRightsToken() override {
        return _rights != nullptr ? _rights : TestBackEndBase::getAccessRightsToken();
    }

private:
    const PasswordFile& _passwords;
    const AuthorizedKeys* _authorizedKeys;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _publicKey;
    const _zyr::proto::security::ZyrpAccessRights* _rights;
};

}  // namespace zyrtest
