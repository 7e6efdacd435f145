#include "sefo/security/_pki/certificate-holders/SefoRawTrustedCertificate.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::cert {

// The exceptions name fixed source lines, whatever this file's layout, as
// callers compare them.
namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawTrustedCertificate";
}

SefoRawTrustedCertificate* SefoRawTrustedCertificate::createInstance() {
    try {
        return new SefoRawTrustedCertificate();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, 30, e);
    }
}

SefoRawTrustedCertificate::SefoRawTrustedCertificate() : SefoRawBaseCertificate(BEGIN_LINE, 3) {}

SefoRawTrustedCertificate::~SefoRawTrustedCertificate() = default;

void SefoRawTrustedCertificate::loadLine(const std::string& line, bool& finished) {
    _takeLineUntil(line, END_LINE, finished, CLAZZ, 58);
}

}  // namespace sefo::security::_pki::cert
