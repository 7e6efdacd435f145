#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sefo::security::key {
class SefoPublicKey;
}
namespace _zyr::auth::token {
class ZyrsaTokenDecryptionKeyResolver;
}
namespace _zyr::proto::security {

class ZyrpAccessRights;
class ZyrpPrivilegeSeparationUmask;

// The authentication back end of an accepting side, supplied by whoever
// builds that side. The session asks it which schemes apply, for the
// challenge to send and to check the client's answer, and then for the
// authenticated user's identity, home directory and umasks.
class ZyrpServerAuthHandler {
public:
    virtual ~ZyrpServerAuthHandler() = default;

    virtual bool open(const void* data, size_t length) = 0;
    // True when answered; required tells whether a challenge is sent.
    virtual bool querySchemes(bool& required) = 0;
    // The challenge for the user, within length bytes (set to the bytes
    // written); ZyrsaAuthException ends the authentication as failed.
    virtual bool queryChallenge(const char* username, uint8_t* challenge, size_t& length, int& status) = 0;
    // Checks the client's answer: true only when the user is authenticated;
    // a failure answers false or throws ZyrsaAuthException.
    virtual bool respond(const uint8_t* response, size_t length,
                         _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver* resolver) = 0;
    virtual std::string getUsername() = 0;
    virtual std::string getUserHomeDirectory() = 0;
    virtual uint16_t queryKelvCongestionModeFlags(uint16_t requested, uint16_t plus, uint16_t minus) = 0;
    // The identity to switch to, borrowed; null when there is none.
    virtual const ZyrpAccessRights* getAccessRightsToken() = 0;
    virtual void queryUmask(ZyrpPrivilegeSeparationUmask& umask) = 0;
    // The key the client authenticated with, borrowed; may be null.
    virtual const sefo::security::key::SefoPublicKey* getPublicKey() = 0;
    virtual std::string getAuthModuleName() = 0;
    virtual void close() = 0;
};

}  // namespace _zyr::proto::security
