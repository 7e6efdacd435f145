#include "sefo/security/_pki/public-keys/SefoRawRSAPublicKey.h"
#include "sefo/security/_pki/credentials/SefoRawLineEnd.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawRSAPublicKey";
}

SefoRawRSAPublicKey* SefoRawRSAPublicKey::createInstance() {
    try {
        return new SefoRawRSAPublicKey();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawRSAPublicKey::SefoRawRSAPublicKey() : SefoRawBasePublicKey(CLAZZ, BEGIN_LINE, 3) {}

SefoRawRSAPublicKey::~SefoRawRSAPublicKey() = default;

void SefoRawRSAPublicKey::loadLine(const std::string& line, bool& finished) {
    if (SefoRawLineEnd::endsWithCR(line)) {
        SefoRawLineEnd::withoutCR(line, [&](const std::string& bare) { loadLine(bare, finished); });
        return;
    }
    _takeLineUntil(line, END_LINE, finished, CLAZZ, __LINE__);
}

}  // namespace sefo::security::_pki::key
