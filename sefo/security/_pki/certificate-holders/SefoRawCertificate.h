#pragma once

#include <string>

#include "sefo/security/_pki/certificate-holders/SefoRawBaseCertificate.h"

namespace sefo::security::_pki::cert {

// Holder of a PEM X.509 certificate block: it collects the block's text up to the end
// line and never decodes it; the classes that parse the block take the text.
// It always works in load mode 3.
class SefoRawCertificate : public SefoRawBaseCertificate {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN CERTIFICATE-----";
    static constexpr const char END_LINE[] = "-----END CERTIFICATE-----";

    // A new holder, owned by the caller; no memory gives SefoStdException.
    static SefoRawCertificate* createInstance();

    ~SefoRawCertificate() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    void loadLine(const std::string& line, bool& finished) override;

private:
    SefoRawCertificate();
};

}  // namespace sefo::security::_pki::cert
