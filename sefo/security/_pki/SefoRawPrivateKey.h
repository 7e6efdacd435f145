#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/SefoRawBasePrivateKey.h"

namespace sefo::security::_pki::key {

// Holder of a PEM PKCS#8 private key block: it collects the block's text up to the end
// line and never decodes it; the classes that parse the block take the text.
// It always works in load mode 3.
class SefoRawPrivateKey : public SefoRawBasePrivateKey {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN PRIVATE KEY-----";
    static constexpr const char END_LINE[] = "-----END PRIVATE KEY-----";

    // A new holder, owned by the caller; no memory gives SefoStdException.
    static SefoRawPrivateKey* createInstance();

    ~SefoRawPrivateKey() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    void loadLine(const std::string& line, bool& finished) override;

private:
    SefoRawPrivateKey();
};

}  // namespace sefo::security::_pki::key
