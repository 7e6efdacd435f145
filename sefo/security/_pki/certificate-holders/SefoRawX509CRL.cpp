#include "sefo/security/_pki/certificate-holders/SefoRawX509CRL.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::cert {

// The exceptions name fixed source lines, whatever this file's layout, as
// callers compare them.
namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawX509CRL";
}

SefoRawX509CRL* SefoRawX509CRL::createInstance() {
    try {
        return new SefoRawX509CRL();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, 30, e);
    }
}

SefoRawX509CRL::SefoRawX509CRL() : SefoRawBaseCRL(BEGIN_LINE, 3) {}

SefoRawX509CRL::~SefoRawX509CRL() = default;

void SefoRawX509CRL::loadLine(const std::string& line, bool& finished) {
    _takeLineUntil(line, END_LINE, finished, CLAZZ, 58);
}

}  // namespace sefo::security::_pki::cert
