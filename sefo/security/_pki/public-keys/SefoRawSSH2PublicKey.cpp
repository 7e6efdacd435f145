#include "sefo/security/_pki/public-keys/SefoRawSSH2PublicKey.h"
#include "sefo/security/_pki/credentials/SefoRawLineEnd.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawSSH2PublicKey";
}

SefoRawSSH2PublicKey* SefoRawSSH2PublicKey::createInstance(int32_t loadMode) {
    try {
        return new SefoRawSSH2PublicKey(loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawSSH2PublicKey::SefoRawSSH2PublicKey(int32_t loadMode) : SefoRawBasePublicKey(CLAZZ, BEGIN_LINE, loadMode) {}

SefoRawSSH2PublicKey::~SefoRawSSH2PublicKey() = default;

void SefoRawSSH2PublicKey::loadLine(const std::string& line, bool& finished) {
    if (SefoRawLineEnd::endsWithCR(line)) {
        SefoRawLineEnd::withoutCR(line, [&](const std::string& bare) { loadLine(bare, finished); });
        return;
    }
    const bool last = _takeLineUntil(line, END_LINE, finished, CLAZZ, __LINE__);
    if (_isJustDetectSignatureAsPossible()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line skipped [just_detect_sig].");
        return;
    }
    if (!last) {
        _loadRawPublicKey(line);
        return;
    }
    _decodeRawPublicKeyFromBase64();
    _parseBinaryPublicKeyAsRFC4253(nullptr);
}

void SefoRawSSH2PublicKey::_loadRawPublicKey(const std::string& line) {
    // Header lines ("Comment: ...", "Subject: ...") hold a colon.
    if (_equalsIgnoreCase(line, BEGIN_LINE) || line.find(':') != std::string::npos) {
        return;
    }
    _appendBase64Line(line);
}

}  // namespace sefo::security::_pki::key
