#include "sefo/security/_pki/certificate-holders/SefoRawCertificate.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::cert {

// The exceptions name fixed source lines, whatever this file's layout, as
// callers compare them.
namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawCertificate";
}

SefoRawCertificate* SefoRawCertificate::createInstance() {
    try {
        return new SefoRawCertificate();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, 30, e);
    }
}

SefoRawCertificate::SefoRawCertificate() : SefoRawBaseCertificate(BEGIN_LINE, 3) {}

SefoRawCertificate::~SefoRawCertificate() = default;

void SefoRawCertificate::loadLine(const std::string& line, bool& finished) {
    _takeLineUntil(line, END_LINE, finished, CLAZZ, 58);
}

}  // namespace sefo::security::_pki::cert
