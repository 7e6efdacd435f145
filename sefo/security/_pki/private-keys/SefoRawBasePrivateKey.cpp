#include "sefo/security/_pki/private-keys/SefoRawBasePrivateKey.h"

#include <openssl/crypto.h>

#include <cstdlib>

#include "sefo/_ssh/openssh_marshal.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

SefoRawBasePrivateKey::SefoRawBasePrivateKey(const char* clazz, const char* signature, int32_t loadMode)
    : SefoPKIRawCredential(signature, loadMode), _clazz(clazz) {}

SefoRawBasePrivateKey::SefoRawBasePrivateKey(const char* clazz, const char* signature, const std::string& passphrase,
                                             int32_t loadMode)
    : SefoPKIRawCredential(signature, passphrase, loadMode), _clazz(clazz) {}

SefoRawBasePrivateKey::~SefoRawBasePrivateKey() {
    _releaseBuffer(_binaryPrivateKey, _binaryPrivateKeyLength);
    _wipe(_base64Text);
}

bool SefoRawBasePrivateKey::hasDecryptedBinaryPrivateKey() const {
    return _decrypted && _binaryPrivateKey != nullptr && _binaryPrivateKeyLength != 0;
}

const unsigned char* SefoRawBasePrivateKey::getDecryptedBinaryPrivateKeyPtr() const {
    if (!hasDecryptedBinaryPrivateKey()) {
        throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    }
    return _binaryPrivateKey;
}

uint64_t SefoRawBasePrivateKey::getDecryptedBinaryPrivateKeyLength() const {
    if (!hasDecryptedBinaryPrivateKey()) {
        throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    }
    return _binaryPrivateKeyLength;
}

uint64_t SefoRawBasePrivateKey::_decodeRawPrivateKeyFromBase64() {
    _decodeRawFromBase64(_base64Text, &_binaryPrivateKey, _binaryPrivateKeyLength);
    return _binaryPrivateKeyLength;
}

void SefoRawBasePrivateKey::_decodeRawFromBase64(const std::string& text, unsigned char** buffer,
                                                 uint64_t& length) const {
    _decodeBase64(text, buffer, length, _clazz);
}

void SefoRawBasePrivateKey::_appendBase64Line(std::string& target, const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return;
    }
    const size_t last = line.find_last_not_of(" \t");
    _appendWiping(target, std::string_view(line.data() + first, last - first + 1));
}

SefoRawBasePrivateKey::Field::~Field() {
    if (bytes != nullptr) {
        OPENSSL_cleanse(bytes, length);
        std::free(bytes);
    }
}

void SefoRawBasePrivateKey::_readField(unsigned char*& pos, uint64_t& left, Field& field, const char* clazz) {
    unsigned char* bytes = nullptr;
    uint32_t length = 0;
    unsigned char* next = pos == nullptr ? nullptr : Sefo_openssh_marshal_get_string(pos, &left, &bytes, &length);
    if (next == nullptr) {
        throw sefo::_rt::SefoStdException(clazz, __LINE__);
    }
    if (field.bytes != nullptr) {
        OPENSSL_cleanse(field.bytes, field.length);
        std::free(field.bytes);
    }
    field.bytes = bytes;
    field.length = length;
    pos = next;
}

uint32_t SefoRawBasePrivateKey::_readUint32(unsigned char*& pos, uint64_t& left, const char* clazz) {
    uint32_t value = 0;
    unsigned char* next = pos == nullptr ? nullptr : Sefo_openssh_marshal_get_uint32(pos, &left, &value);
    if (next == nullptr) {
        throw sefo::_rt::SefoStdException(clazz, __LINE__);
    }
    pos = next;
    return value;
}

}  // namespace sefo::security::_pki::key
