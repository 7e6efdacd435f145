#include "sefo/security/_pki/public-keys/SefoRawBasePublicKey.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::security::_pki::key {

SefoRawBasePublicKey::SefoRawBasePublicKey(const char* clazz, const char* signature, int32_t loadMode)
    : SefoPKIRawCredential(signature, loadMode), _clazz(clazz) {}

SefoRawBasePublicKey::~SefoRawBasePublicKey() {
    _releaseBuffer(_publicBlob, _publicBlobLength);
}

const unsigned char* SefoRawBasePublicKey::getDecryptedBinaryPrivateKeyPtr() const {
    throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
}

uint64_t SefoRawBasePublicKey::getDecryptedBinaryPrivateKeyLength() const {
    throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
}

uint64_t SefoRawBasePublicKey::_decodeRawPublicKeyFromBase64() {
    _decodeBase64(_base64Text, &_publicBlob, _publicBlobLength, _clazz);
    return _publicBlobLength;
}

void SefoRawBasePublicKey::_parseBinaryPublicKeyAsRFC4253(const char* expectedKeyType) {
    if (_publicBlob == nullptr || _publicBlobLength == 0) {
        throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    }
    _parseBinaryPublicKeyAsRFC4253(expectedKeyType, _publicBlob, _publicBlobLength);
}

void SefoRawBasePublicKey::_appendBase64Line(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return;
    }
    const size_t last = line.find_last_not_of(" \t");
    _base64Text.append(line, first, last - first + 1);
}

}  // namespace sefo::security::_pki::key
