#pragma once

#include <string>

#include "sefo/security/_pki/certificate-holders/SefoRawBaseCertificate.h"

namespace sefo::security::_pki::cert {

// Holder of a PEM trusted X.509 certificate block: it collects the block's text up to the end
// line and never decodes it; the classes that parse the block take the text.
// It always works in load mode 3.
class SefoRawTrustedCertificate : public SefoRawBaseCertificate {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN TRUSTED CERTIFICATE-----";
    static constexpr const char END_LINE[] = "-----END TRUSTED CERTIFICATE-----";

    // A new holder, owned by the caller; no memory gives SefoStdException.
    static SefoRawTrustedCertificate* createInstance();

    ~SefoRawTrustedCertificate() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    void loadLine(const std::string& line, bool& finished) override;

private:
    SefoRawTrustedCertificate();
};

}  // namespace sefo::security::_pki::cert
