#include "sefo/security/_pki/SefoRawPuTTYVersion2PrivateKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawPuTTYVersion2PrivateKey";
}

SefoRawPuTTYVersion2PrivateKey* SefoRawPuTTYVersion2PrivateKey::createInstance(const std::string& passphrase,
                                                                               int32_t loadMode)
{
    try {
        return new SefoRawPuTTYVersion2PrivateKey(passphrase, loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawPuTTYVersion2PrivateKey::SefoRawPuTTYVersion2PrivateKey(const std::string& passphrase, int32_t loadMode)
    : SefoRawPuTTYPrivateKey(passphrase, loadMode, HEADER_NAME)
{
}

SefoRawPuTTYVersion2PrivateKey::~SefoRawPuTTYVersion2PrivateKey() = default;

}  // namespace sefo::security::_pki::key
