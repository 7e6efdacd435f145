#include "sefo/security/_pki/SefoRawBasePrivateKey.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawBasePrivateKey";
}

SefoRawBasePrivateKey::SefoRawBasePrivateKey(const char* signature, int32_t loadMode)
    : SefoPKIRawCredential(signature, loadMode)
{
}

SefoRawBasePrivateKey::SefoRawBasePrivateKey(const char* signature, const std::string& passphrase, int32_t loadMode)
    : SefoPKIRawCredential(signature, passphrase, loadMode)
{
}

SefoRawBasePrivateKey::~SefoRawBasePrivateKey()
{
    _releaseBuffer(_binaryPrivateKey, _binaryPrivateKeyLength);
    _wipe(_base64Text);
}

bool SefoRawBasePrivateKey::hasDecryptedBinaryPrivateKey() const
{
    return _decrypted && _binaryPrivateKey != nullptr && _binaryPrivateKeyLength != 0;
}

const unsigned char* SefoRawBasePrivateKey::getDecryptedBinaryPrivateKeyPtr() const
{
    if (!hasDecryptedBinaryPrivateKey()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return _binaryPrivateKey;
}

uint64_t SefoRawBasePrivateKey::getDecryptedBinaryPrivateKeyLength() const
{
    if (!hasDecryptedBinaryPrivateKey()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return _binaryPrivateKeyLength;
}

uint64_t SefoRawBasePrivateKey::_decodeRawPrivateKeyFromBase64()
{
    _decodeRawFromBase64(_base64Text, &_binaryPrivateKey, _binaryPrivateKeyLength);
    return _binaryPrivateKeyLength;
}

void SefoRawBasePrivateKey::_decodeRawFromBase64(const std::string& text, unsigned char** buffer,
                                                 uint64_t& length) const
{
    _decodeBase64(text, buffer, length, CLAZZ);
}

void SefoRawBasePrivateKey::_appendBase64Line(std::string& target, const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return;
    }
    const size_t last = line.find_last_not_of(" \t");
    _appendWiping(target, std::string_view(line.data() + first, last - first + 1));
}

}  // namespace sefo::security::_pki::key
