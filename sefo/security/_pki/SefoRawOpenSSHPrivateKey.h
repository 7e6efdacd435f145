#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/SefoRawBasePrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of an OpenSSH "openssh-key-v1" private key block. It collects the block's lines up to the end
// line. In load mode 3 that is all it does; decoding the key material
// (load modes 0 to 2) is not available in this build and is refused at the
// end line with SefoStdException.
class SefoRawOpenSSHPrivateKey : public SefoRawBasePrivateKey {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN OPENSSH PRIVATE KEY-----";
    static constexpr const char END_LINE[] = "-----END OPENSSH PRIVATE KEY-----";

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawOpenSSHPrivateKey* createInstance(const std::string& passphrase, int32_t loadMode);

    ~SefoRawOpenSSHPrivateKey() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    // A further line gives SefoIllegalStateException.
    void loadLine(const std::string& line, bool& finished) override;

private:
    SefoRawOpenSSHPrivateKey(const std::string& passphrase, int32_t loadMode);
};

}  // namespace sefo::security::_pki::key
