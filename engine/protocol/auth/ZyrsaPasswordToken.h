#pragma once

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaTokenBytes.h"

namespace _zyr::auth::token {

// Type 1: the response carries the password itself behind a 16-bit length;
// the challenge is the bare header. The token checks nothing: the accepting
// side's back end reads the password after loading the response.
class ZyrsaPasswordToken : public ZyrsaAuthToken {
public:
    static const char* const NAME_;

    ZyrsaPasswordToken() noexcept : ZyrsaAuthToken(TYPE_PASSWORD_) {}
    ZyrsaPasswordToken(const ZyrsaPasswordToken& other) = default;
    ZyrsaPasswordToken& operator=(const ZyrsaPasswordToken& other) = default;
    ~ZyrsaPasswordToken() override = default;

    ZyrsaAuthToken* createClone() const override;
    bool queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const override;
    bool queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const override;
    void resetToMakeResponse() override;
    // Takes the passphrase up to its first NUL byte.
    void makeResponse(const std::string& passphrase) override;
    bool verifyResponse(const void* context) override;
    std::string getTypeName() const override { return NAME_; }
    std::string getInformation() const override { return std::string(); }
    // The token keeps no result: takeResult is always null, and a result
    // handed over is deleted at once, as the token owns what it is given.
    Result* takeResult() override { return nullptr; }
    void setResult(Result* result) override { delete result; }
    void load(const uint8_t* buffer, size_t length, size_t& consumed) override;

    // The NUL-terminated password, or null when none is held.
    const char* getPassword() const noexcept;

protected:
    void _makeResponse(const char* text);
    // Stores at most length bytes, up to the first NUL byte; null bytes
    // leave the token without a password.
    void _loadPassword(const uint8_t* bytes, size_t length);

private:
    // The password and its terminating NUL; empty when none is held.
    ZyrsaTokenBytes _password;
};

}  // namespace _zyr::auth::token
