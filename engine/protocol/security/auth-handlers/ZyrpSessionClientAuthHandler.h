#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/security/auth-handlers/ZyrpClientAuthHandler.h"

namespace sefo::security::cert {
class SefoCertificate;
}
namespace sefo::security::key {
class SefoPrivateKey;
}
namespace _zyr::auth {
class ZyrsaKeyFileFinder;
}
namespace _zyr::auth::token {
class ZyrsaAuthToken;
class ZyrsaPKAToken;
}  // namespace _zyr::auth::token
namespace _zyr::security {
class ZyrsKeyFile;
}

namespace _zyr::proto::security {

class ZyrpProtectedKeyManager;
class ZyrpSessionClientAuthKey;
class ZyrpSessionSecurityProperties;

// The requesting side's answers to the accepting side's authentication
// challenge. The challenge's tokens are loaded once; every attempt then
// answers the tokens it can and may answer, one after another, asking the
// user for the pass phrase where needed. Public-key tokens are answered by
// signing with SSH agent keys and key files; password kinds (plain, hashed,
// encrypted, challenge-response) only on a session whose messages are
// encrypted under the exchanged keys of a verified server key. A pass phrase
// asked for a local key file is never sent as a password.
class ZyrpSessionClientAuthHandler : public ZyrpClientAuthHandler {
public:
    static constexpr size_t RESPONSE_CAPACITY_ = 8192;
    static constexpr uint8_t MODULE_LOCAL_PASSWORD_ = 1;
    static constexpr uint8_t MODULE_PAM_ = 2;
    static constexpr uint8_t MODULE_PUBLIC_KEY_ = 3;
    static constexpr uint8_t MODULE_WINDOWS_LOGON_ = 4;

    // Both are borrowed; owned by the caller.
    static ZyrpSessionClientAuthHandler* createInstance(ZyrpProtectedKeyManager* keyManager,
                                                        ZyrpSessionSecurityProperties* properties);

    ~ZyrpSessionClientAuthHandler() override;
    ZyrpSessionClientAuthHandler(const ZyrpSessionClientAuthHandler&) = delete;
    ZyrpSessionClientAuthHandler& operator=(const ZyrpSessionClientAuthHandler&) = delete;

    // Replaces the tokens of an earlier challenge. A malformed challenge
    // throws ZyrpException with the parse failure as cause.
    void loadChallenge(const uint8_t* challenge, uint16_t length, const std::string& privateKeysSearchDir,
                       const std::vector<std::string>& privateKeyPathDescriptions,
                       const std::string& privateKeyPathDescriptionSelector, const std::string& username);
    void makeResponse();
    // The size-query rule: a null or short buffer raises
    // SefoInsufficientBufferException with the answer's length.
    uint16_t getResponse(uint8_t* buffer, uint16_t size) const;
    bool canMakeFurtherResponse();

    // The private key that signed the last public-key answer (none when the
    // agent signed), for the key exchange.
    virtual bool hasClientPrivateKey() const { return _clientPrivateKey != nullptr; }
    virtual const sefo::security::key::SefoPrivateKey* getClientPrivateKey() const { return _clientPrivateKey.get(); }
    virtual void removeClientPrivateKey();

private:
    ZyrpSessionClientAuthHandler(ZyrpProtectedKeyManager* keyManager, ZyrpSessionSecurityProperties* properties);

    ZyrpSessionSecurityProperties& _checkSessProps() const;
    void _loadParamsToMakeResponse(const std::string& searchDir, const std::vector<std::string>& descriptions,
                                   const std::string& selector, const std::string& username);
    void _resetForChallenge();
    void _resetResponse();
    size_t _makeResponse(bool passwordKinds, bool publicKeys);
    size_t _makeResponse(uint8_t* out, size_t room, _zyr::auth::token::ZyrsaAuthToken* token,
                         bool& firstPasswordAnswer);
    size_t _makePasswordKindResponse(uint8_t* out, size_t room, _zyr::auth::token::ZyrsaAuthToken& token,
                                     const char* step);
    bool _canMakeResponse(_zyr::auth::token::ZyrsaAuthToken* token, bool passwordKinds, bool publicKeys);
    bool _canAnswerModule(bool enabled, bool& noticePrinted, const char* notice, bool limited);
    bool _isSessionProtected() const;
    void _requestPassphrase(const std::string& prompt, const std::string& prePrompt, bool keyFlag);
    void _requestPassphrase();
    void _clearPassphrase();
    void _printPermissionDenied() const;
    void _setupKeyToEncrypt(_zyr::auth::token::ZyrsaAuthToken* token);
    bool _isUnderLimitOfPwAuthPrompts() const;
    bool _isUnderLimitOfPwAuthPrompts(int count) const;

    // Public-key answers.
    bool _preFetchPKAKeys();
    bool _fetchSshAgentKeys();
    void _fetchFileBoundKeys();
    ZyrpSessionClientAuthKey* _findFetchedSshAgentKey(const std::string& pem);
    void _sortPreFetchedKeys();
    void _debugDumpPreFetchedKeys() const;
    void _clearPreFetchedKeys();
    size_t _makePKATokenResponse(uint8_t* out, size_t room, _zyr::auth::token::ZyrsaPKAToken& token);
    size_t _makePKATokenResponseByPreFetchedKeys(uint8_t* out, size_t room, _zyr::auth::token::ZyrsaPKAToken& token);
    size_t _makePKATokenResponseOverKeyFile(uint8_t* out, size_t room, _zyr::auth::token::ZyrsaPKAToken& token);
    bool _nextPKAFile();
    std::unique_ptr<sefo::security::cert::SefoCertificate> _findPKATokenCertificate(
        const _zyr::security::ZyrsKeyFile& keyFile) const;
    size_t _makePKATokenResponseOnKey(const uint8_t* blob, size_t blobLength, const std::string& algorithm,
                                      const std::string& comment, const std::string& pem, const std::string& path,
                                      const sefo::security::cert::SefoCertificate* certificate, uint8_t* out,
                                      size_t room, _zyr::auth::token::ZyrsaPKAToken& token);
    bool _loadKeyAskingPassphrase(const std::string& path, const std::string& notice, bool agent,
                                  _zyr::auth::token::ZyrsaPKAToken& token);
    std::string _authenticatingNotice(const std::string& path, bool agent, const std::string& comment,
                                      const std::string& algorithm) const;

    ZyrpProtectedKeyManager* _keyManager;
    ZyrpSessionSecurityProperties* _properties;
    bool _presetPassphrase = false;
    std::vector<std::unique_ptr<_zyr::auth::token::ZyrsaAuthToken>> _tokens;
    std::array<uint8_t, RESPONSE_CAPACITY_> _response{};
    uint16_t _responseLength = 0;
    std::string _privateKeysSearchDir;
    std::vector<std::string> _privateKeyPathDescriptions;
    std::string _privateKeyPathDescriptionSelector;
    std::string _username;
    std::unique_ptr<sefo::security::key::SefoPrivateKey> _clientPrivateKey;
    bool _keysPreFetched = false;
    std::unique_ptr<_zyr::auth::ZyrsaKeyFileFinder> _finder;
    std::unique_ptr<_zyr::security::ZyrsKeyFile> _keyFile;
    std::vector<std::unique_ptr<ZyrpSessionClientAuthKey>> _preFetchedKeys;
    int32_t _passwordAnswers = 0;
    int32_t _passwordAnswersAtPassStart = 0;
    uint8_t _lastAnsweredKind = 0;
    bool _passwordKindChallenge = false;
    bool _publicKeyChallenge = false;
    bool _localPasswordNoticePrinted = false;
    bool _pamNoticePrinted = false;
    bool _publicKeyNoticePrinted = false;
    bool _winLogonNoticePrinted = false;
    // The stored pass phrase was asked for a key file; it is wiped before a
    // password-kind token could send it.
    bool _passphraseForKey = false;
    // A password-kind token was held back because the session is not
    // protected.
    bool _passwordRefused = false;
};

}  // namespace _zyr::proto::security
