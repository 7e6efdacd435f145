#pragma once

#include <string>

#include "sefo/security/_pki/certificate-holders/SefoRawBaseCRL.h"

namespace sefo::security::_pki::cert {

// Holder of a PEM X.509 certificate revocation list block: it collects the block's text up to the end
// line and never decodes it; the classes that parse the block take the text.
// It always works in load mode 3.
class SefoRawX509CRL : public SefoRawBaseCRL {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN X509 CRL-----";
    static constexpr const char END_LINE[] = "-----END X509 CRL-----";

    // A new holder, owned by the caller; no memory gives SefoStdException.
    static SefoRawX509CRL* createInstance();

    ~SefoRawX509CRL() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    void loadLine(const std::string& line, bool& finished) override;

private:
    SefoRawX509CRL();
};

}  // namespace sefo::security::_pki::cert
