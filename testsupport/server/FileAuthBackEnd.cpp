/*
 * Checks logins against a password file and, if given, authorized keys. PasswordFile loads the
 * user entries and compares SHA-256 digests instead of the texts. In FileAuthBackEnd,
 * queryChallenge() comes first: it stores the user name, clears the last key and writes the
 * challenges. respond() then uses that name to test the answer's tokens, and a verified key stays
 * in _publicKey for the caller.
 */
#include "testsupport/server/FileAuthBackEnd.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/auth/ZyrsaPasswordToken.h"

namespace zyrtest {

namespace {
// The modules the requesting side answers with the user's password and
// with a signature of the user's key.
constexpr uint8_t LOCAL_PASSWORD_MODULE = 1;
constexpr uint8_t PUBLIC_KEY_MODULE = 3;

// Both sides go through the digest so that the comparison runs over equal
// lengths whatever the passwords' lengths.
bool digest(const char* text, size_t length, unsigned char (&out)[EVP_MAX_MD_SIZE]) {
    unsigned int n = 0;
    return EVP_Digest(text, length, out, &n, EVP_sha256(), nullptr) == 1 && n == 32;
}
}  // namespace

bool PasswordFile::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        // Split at the first colon, so ann:a:b gives user ann the password a:b. A line without a
        // colon or with an empty name is skipped, and a repeated user keeps the last password.
        if (colon != std::string::npos && colon > 0) _passwords[line.substr(0, colon)] = line.substr(colon + 1);
        OPENSSL_cleanse(line.data(), line.size());
    }
    return true;
}

bool PasswordFile::check(const std::string& user, const char* password) const {
    if (password == nullptr) return false;
    const auto it = _passwords.find(user);
    // An unknown user is compared against an empty password all the same.
    const std::string& expected = it == _passwords.end() ? std::string() : it->second;
    unsigned char a[EVP_MAX_MD_SIZE] = {};
    unsigned char b[EVP_MAX_MD_SIZE] = {};
    const bool ok = digest(expected.data(), expected.size(), a) && digest(password, std::strlen(password), b) &&
                    CRYPTO_memcmp(a, b, 32) == 0;
    OPENSSL_cleanse(a, sizeof a);
    OPENSSL_cleanse(b, sizeof b);
    // Needed because an unknown user with an empty password passes the digest comparison.
    return ok && it != _passwords.end();
}

PasswordFile::~PasswordFile() {
    for (auto& [user, password] : _passwords) OPENSSL_cleanse(password.data(), password.size());
}

bool FileAuthBackEnd::queryChallenge(const char* username, uint8_t* challenge, size_t& length, int& status) {
    user = username == nullptr ? "" : username;
    // Keeps a key from an earlier login from being reported for this one.
    _publicKey.reset();
    _zyr::auth::token::ZyrsaPasswordToken password;
    password.setModule(LOCAL_PASSWORD_MODULE);
    uint32_t error = 0;
    size_t written = length;
    bool ok = password.queryChallenge(challenge, written, error);
    if (ok && _authorizedKeys != nullptr) {
        _zyr::auth::token::ZyrsaPKAToken publicKey;
        publicKey.setModule(PUBLIC_KEY_MODULE);
        // length comes in as the buffer's size and goes out as the bytes written. If the buffer
        // holds 100 and the password challenge took 10, the key challenge gets the remaining 90
        // and starts at offset 10.
        size_t more = length - written;
        ok = publicKey.queryChallenge(challenge + written, more, error);
        written += more;
    }
    length = written;
    status = static_cast<int>(error);
    return ok;
}

bool FileAuthBackEnd::respond(const uint8_t* response, size_t length,
                              _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver*) {
    size_t offset = 0;
    try {
        while (offset < length) {
            size_t consumed = 0;
            std::unique_ptr<_zyr::auth::token::ZyrsaAuthToken> token(
                _zyr::auth::token::ZyrsaAuthToken::createByLoad(response + offset, length - offset, consumed));
            // A token that consumed nothing would keep offset in place and loop for ever.
            if (!token || consumed == 0) return false;
            offset += consumed;
            if (token->getType() == _zyr::auth::token::ZyrsaAuthToken::TYPE_PKA_ && _authorizedKeys != nullptr) {
                _publicKey = _authorizedKeys->verify(user, static_cast<_zyr::auth::token::ZyrsaPKAToken&>(*token));
                // One good token lets the user in; a failed one only moves the loop to the next.
                if (_publicKey) return true;
            } else if (token->getType() == _zyr::auth::token::ZyrsaAuthToken::TYPE_PASSWORD_) {
                const auto* password = static_cast<const _zyr::auth::token::ZyrsaPasswordToken*>(token.get());
                if (_passwords.check(user, password->getPassword())) return true;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

}  // namespace zyrtest
