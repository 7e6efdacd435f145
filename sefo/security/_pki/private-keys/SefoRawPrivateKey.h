#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/private-keys/SefoRawBasePrivateKey.h"

namespace sefo::security::_pki::key {

// Holder of a PEM PKCS#8 private key block, plain ("PRIVATE KEY") or
// encrypted ("ENCRYPTED PRIVATE KEY", as the PEM writer makes it): it collects
// the block's text up to the matching end line and never decodes it; the
// classes that parse the block take the text (and the passphrase). Both have
// the signature of the plain block. It always works in load mode 3.
class SefoRawPrivateKey : public SefoRawBasePrivateKey {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN PRIVATE KEY-----";
    static constexpr const char END_LINE[] = "-----END PRIVATE KEY-----";
    static constexpr const char BEGIN_ENCRYPTED_LINE[] = "-----BEGIN ENCRYPTED PRIVATE KEY-----";
    static constexpr const char END_ENCRYPTED_LINE[] = "-----END ENCRYPTED PRIVATE KEY-----";

    // A new holder, owned by the caller; no memory gives SefoStdException.
    static SefoRawPrivateKey* createInstance(bool encrypted = false);

    ~SefoRawPrivateKey() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    void loadLine(const std::string& line, bool& finished) override;

private:
    explicit SefoRawPrivateKey(bool encrypted);

    const char* _endLine;
};

}  // namespace sefo::security::_pki::key
