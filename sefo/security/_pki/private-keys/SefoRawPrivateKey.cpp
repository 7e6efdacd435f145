#include "sefo/security/_pki/private-keys/SefoRawPrivateKey.h"
#include "sefo/security/_pki/credentials/SefoRawLineEnd.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawPrivateKey";
}

SefoRawPrivateKey* SefoRawPrivateKey::createInstance(bool encrypted) {
    try {
        return new SefoRawPrivateKey(encrypted);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawPrivateKey::SefoRawPrivateKey(bool encrypted)
    : SefoRawBasePrivateKey(CLAZZ, BEGIN_LINE, 3), _endLine(encrypted ? END_ENCRYPTED_LINE : END_LINE) {}

SefoRawPrivateKey::~SefoRawPrivateKey() = default;

void SefoRawPrivateKey::loadLine(const std::string& line, bool& finished) {
    if (SefoRawLineEnd::endsWithCR(line)) {
        SefoRawLineEnd::withoutCR(line, [&](const std::string& bare) { loadLine(bare, finished); });
        return;
    }
    _takeLineUntil(line, _endLine, finished, CLAZZ, __LINE__);
}

}  // namespace sefo::security::_pki::key
