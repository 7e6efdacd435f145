#include "sefo/security/_pki/SefoRawCertificate.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::cert {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawCertificate";
}

SefoRawCertificate* SefoRawCertificate::createInstance() {
    try {
        return new SefoRawCertificate();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawCertificate::SefoRawCertificate() : SefoRawBaseCertificate(BEGIN_LINE, 3) {}

SefoRawCertificate::~SefoRawCertificate() = default;

void SefoRawCertificate::loadLine(const std::string& line, bool& finished) {
    _takeLineUntil(line, END_LINE, finished, CLAZZ);
}

}  // namespace sefo::security::_pki::cert
