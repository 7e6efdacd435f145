#include "sefo/security/_pki/SefoRawX509CRL.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::cert {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawX509CRL";
}

SefoRawX509CRL* SefoRawX509CRL::createInstance() {
    try {
        return new SefoRawX509CRL();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawX509CRL::SefoRawX509CRL() : SefoRawBaseCRL(BEGIN_LINE, 3) {}

SefoRawX509CRL::~SefoRawX509CRL() = default;

void SefoRawX509CRL::loadLine(const std::string& line, bool& finished) {
    _takeLineUntil(line, END_LINE, finished, CLAZZ);
}

}  // namespace sefo::security::_pki::cert
