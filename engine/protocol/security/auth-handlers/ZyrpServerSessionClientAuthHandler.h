#pragma once

#include <memory>

#include "engine/protocol/security/auth-handlers/ZyrpClientAuthHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerAuthHandler.h"

namespace _zyr::proto::security {

// The accepting side's client authentication: every operation goes to the
// back end given at creation (not owned). A user counts as authenticated only
// when the back end's respond answers true and then names an identity;
// anything else throws ZyrsaAuthException. The key the client authenticated
// with is kept as a copy.
class ZyrpServerSessionClientAuthHandler : public ZyrpClientAuthHandler, public ZyrpServerAuthHandler {
public:
    // Owned by the caller.
    static ZyrpServerSessionClientAuthHandler* createInstance(ZyrpServerAuthHandler* backEnd);

    ~ZyrpServerSessionClientAuthHandler() override;
    ZyrpServerSessionClientAuthHandler(const ZyrpServerSessionClientAuthHandler&) = delete;
    ZyrpServerSessionClientAuthHandler& operator=(const ZyrpServerSessionClientAuthHandler&) = delete;

    bool open(const void* data, size_t length) override;
    bool querySchemes(bool& required) override;
    bool queryChallenge(const char* username, uint8_t* challenge, size_t& length, int& status) override;
    bool respond(const uint8_t* response, size_t length,
                 _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver* resolver) override;
    std::string getUsername() override;
    std::string getUserHomeDirectory() override;
    uint16_t queryKelvCongestionModeFlags(uint16_t requested, uint16_t plus, uint16_t minus) override;
    const ZyrpAccessRights* getAccessRightsToken() override;
    void queryUmask(ZyrpPrivilegeSeparationUmask& umask) override;
    // The copy kept by respond; null before.
    const sefo::security::key::SefoPublicKey* getPublicKey() override { return _publicKey.get(); }
    std::string getAuthModuleName() override;
    void close() override;

private:
    explicit ZyrpServerSessionClientAuthHandler(ZyrpServerAuthHandler* backEnd);
    ZyrpServerAuthHandler& _backEnd(int32_t line) const;

    ZyrpServerAuthHandler* _handler;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _publicKey;
};

}  // namespace _zyr::proto::security
