#include "sefo/security/_pki/SefoRawOpenSSLPrivateKey.h"

#include "sefo/_std/log.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawOpenSSLPrivateKey";
}

SefoRawOpenSSLPrivateKey::SefoRawOpenSSLPrivateKey(const char* beginLine, const std::string& passphrase,
                                                   int32_t loadMode, const char* endLine)
    : SefoRawBasePrivateKey(beginLine, passphrase, loadMode), _endLine(endLine)
{
}

SefoRawOpenSSLPrivateKey::~SefoRawOpenSSLPrivateKey() = default;

void SefoRawOpenSSLPrivateKey::loadLine(const std::string& line, bool& finished)
{
    const bool last = _takeLineUntil(line, _endLine.c_str(), finished);
    if (_isJustDetectSignatureAsPossible()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line just_detect_sig.");
        if (last) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line skipped [just_detect_sig].");
        }
        return;
    }
    if (last) {
        _throwKeyMaterialUnavailable(CLAZZ, __LINE__);
    }
}

}  // namespace sefo::security::_pki::key
