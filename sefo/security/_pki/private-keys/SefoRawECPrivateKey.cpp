#include "sefo/security/_pki/private-keys/SefoRawECPrivateKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawECPrivateKey";
}

SefoRawECPrivateKey* SefoRawECPrivateKey::createInstance(const std::string& passphrase, int32_t loadMode) {
    try {
        return new SefoRawECPrivateKey(passphrase, loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawECPrivateKey::SefoRawECPrivateKey(const std::string& passphrase, int32_t loadMode)
    : SefoRawOpenSSLPrivateKey(BEGIN_LINE, passphrase, loadMode, END_LINE) {}

SefoRawECPrivateKey::~SefoRawECPrivateKey() = default;

}  // namespace sefo::security::_pki::key
