#include "sefo/security/_pki/SefoRawTrustedCertificate.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::cert {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawTrustedCertificate";
}

SefoRawTrustedCertificate* SefoRawTrustedCertificate::createInstance() {
    try {
        return new SefoRawTrustedCertificate();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawTrustedCertificate::SefoRawTrustedCertificate() : SefoRawBaseCertificate(BEGIN_LINE, 3) {}

SefoRawTrustedCertificate::~SefoRawTrustedCertificate() = default;

void SefoRawTrustedCertificate::loadLine(const std::string& line, bool& finished) {
    _takeLineUntil(line, END_LINE, finished, CLAZZ);
}

}  // namespace sefo::security::_pki::cert
