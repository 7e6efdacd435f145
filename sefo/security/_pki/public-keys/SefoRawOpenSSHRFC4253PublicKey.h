#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/public-keys/SefoRawBasePublicKey.h"

namespace sefo::security::_pki::key {

// Reader of a one-line OpenSSH public key: key type, white space, base64 blob
// and an optional comment. Its signature is "ssh-rsa" whatever the key type.
// The one line completes it. In load mode 3 it only detects the key type; in
// load modes 0 to 2 it decodes the blob (the comment is cut off) and parses
// it, expecting the key type the line begins with.
class SefoRawOpenSSHRFC4253PublicKey : public SefoRawBasePublicKey {
public:
    static constexpr const char SIGNATURE[] = "ssh-rsa";

    // The first key type the line begins with (exact prefix, letter case
    // respected): "ssh-rsa", "ecdsa-sha2-nistp256", "ecdsa-sha2-nistp384",
    // "ecdsa-sha2-nistp521" or "ssh-ed25519"; null for none.
    static const char* findKeyType(const std::string& line) noexcept;

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawOpenSSHRFC4253PublicKey* createInstance(int32_t loadMode);

    ~SefoRawOpenSSHRFC4253PublicKey() override;

    // Takes the only line; a line of no known key type gives SefoStdException
    // with finished false, a second line SefoIllegalStateException.
    void loadLine(const std::string& line, bool& finished) override;

private:
    void _loadRawPublicKey(const std::string& line, const char* keyType);
    explicit SefoRawOpenSSHRFC4253PublicKey(int32_t loadMode);
};

}  // namespace sefo::security::_pki::key
