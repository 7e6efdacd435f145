#include "sefo/security/_pki/SefoRawBasePublicKey.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawBasePublicKey";
}

SefoRawBasePublicKey::SefoRawBasePublicKey(const char* signature, int32_t loadMode)
    : SefoPKIRawCredential(signature, loadMode)
{
}

SefoRawBasePublicKey::~SefoRawBasePublicKey()
{
    _releaseBuffer(_publicBlob, _publicBlobLength);
}

const unsigned char* SefoRawBasePublicKey::getDecryptedBinaryPrivateKeyPtr() const
{
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

uint64_t SefoRawBasePublicKey::getDecryptedBinaryPrivateKeyLength() const
{
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

uint64_t SefoRawBasePublicKey::_decodeRawPublicKeyFromBase64()
{
    _decodeBase64(_base64Text, &_publicBlob, _publicBlobLength, CLAZZ);
    return _publicBlobLength;
}

}  // namespace sefo::security::_pki::key
