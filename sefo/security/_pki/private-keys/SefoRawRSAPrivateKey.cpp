#include "sefo/security/_pki/private-keys/SefoRawRSAPrivateKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawRSAPrivateKey";
}

SefoRawRSAPrivateKey* SefoRawRSAPrivateKey::createInstance(const std::string& passphrase, int32_t loadMode) {
    try {
        return new SefoRawRSAPrivateKey(passphrase, loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawRSAPrivateKey::SefoRawRSAPrivateKey(const std::string& passphrase, int32_t loadMode)
    : SefoRawOpenSSLPrivateKey(BEGIN_LINE, passphrase, loadMode, END_LINE) {}

SefoRawRSAPrivateKey::~SefoRawRSAPrivateKey() = default;

}  // namespace sefo::security::_pki::key
