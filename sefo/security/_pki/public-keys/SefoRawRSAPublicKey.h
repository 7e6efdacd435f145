#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/public-keys/SefoRawBasePublicKey.h"

namespace sefo::security::_pki::key {

// Holder of a PEM PKCS#1 RSA public key block: it collects the block's text up to the end
// line and never decodes it; the classes that parse the block take the text.
// It always works in load mode 3.
class SefoRawRSAPublicKey : public SefoRawBasePublicKey {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN RSA PUBLIC KEY-----";
    static constexpr const char END_LINE[] = "-----END RSA PUBLIC KEY-----";

    // A new holder, owned by the caller; no memory gives SefoStdException.
    static SefoRawRSAPublicKey* createInstance();

    ~SefoRawRSAPublicKey() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    void loadLine(const std::string& line, bool& finished) override;

private:
    SefoRawRSAPublicKey();
};

}  // namespace sefo::security::_pki::key
