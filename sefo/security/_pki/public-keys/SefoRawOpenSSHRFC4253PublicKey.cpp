#include "sefo/security/_pki/public-keys/SefoRawOpenSSHRFC4253PublicKey.h"
#include "sefo/security/_pki/credentials/SefoRawLineEnd.h"

#include <cstring>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawOpenSSHRFC4253PublicKey";
constexpr const char* KEY_TYPES[] = {"ssh-rsa", "ecdsa-sha2-nistp256", "ecdsa-sha2-nistp384", "ecdsa-sha2-nistp521",
                                     "ssh-ed25519"};
}  // namespace

const char* SefoRawOpenSSHRFC4253PublicKey::findKeyType(const std::string& line) noexcept {
    for (const char* type : KEY_TYPES) {
        if (_startsWith(line, type)) {
            return type;
        }
    }
    return nullptr;
}

SefoRawOpenSSHRFC4253PublicKey* SefoRawOpenSSHRFC4253PublicKey::createInstance(int32_t loadMode) {
    try {
        return new SefoRawOpenSSHRFC4253PublicKey(loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawOpenSSHRFC4253PublicKey::SefoRawOpenSSHRFC4253PublicKey(int32_t loadMode)
    : SefoRawBasePublicKey(CLAZZ, SIGNATURE, loadMode) {}

SefoRawOpenSSHRFC4253PublicKey::~SefoRawOpenSSHRFC4253PublicKey() = default;

void SefoRawOpenSSHRFC4253PublicKey::loadLine(const std::string& line, bool& finished) {
    if (SefoRawLineEnd::endsWithCR(line)) {
        SefoRawLineEnd::withoutCR(line, [&](const std::string& bare) { loadLine(bare, finished); });
        return;
    }
    if (_isFixed()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _loadLineIntoTextEncoded(line);
    const char* keyType = findKeyType(line);
    if (keyType == nullptr) {
        finished = false;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    finished = true;
    _fix();
    if (_isJustDetectSignatureAsPossible()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line skipped [just_detect_sig].");
        return;
    }
    _loadRawPublicKey(line, keyType);
}

void SefoRawOpenSSHRFC4253PublicKey::_loadRawPublicKey(const std::string& line, const char* keyType) {
    _appendBase64Line(line.substr(std::strlen(keyType)));
    _decodeRawPublicKeyFromBase64();
    _parseBinaryPublicKeyAsRFC4253(keyType);
}

}  // namespace sefo::security::_pki::key
