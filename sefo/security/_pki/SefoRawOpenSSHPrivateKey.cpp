#include "sefo/security/_pki/SefoRawOpenSSHPrivateKey.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawOpenSSHPrivateKey";
}

SefoRawOpenSSHPrivateKey* SefoRawOpenSSHPrivateKey::createInstance(const std::string& passphrase, int32_t loadMode)
{
    try {
        return new SefoRawOpenSSHPrivateKey(passphrase, loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawOpenSSHPrivateKey::SefoRawOpenSSHPrivateKey(const std::string& passphrase, int32_t loadMode) : SefoRawBasePrivateKey(BEGIN_LINE, passphrase, loadMode)
{
}

SefoRawOpenSSHPrivateKey::~SefoRawOpenSSHPrivateKey() = default;

void SefoRawOpenSSHPrivateKey::loadLine(const std::string& line, bool& finished)
{
    const bool last = _takeLineUntil(line, END_LINE, finished);
    if (_isJustDetectSignatureAsPossible()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line skipped [just_detect_sig].");
        return;
    }
    if (last) {
        _throwKeyMaterialUnavailable(CLAZZ, __LINE__);
    }
}

}  // namespace sefo::security::_pki::key
