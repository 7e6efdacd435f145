#include "sefo/security/SefoAuthenticationMessageCode.h"

#include <memory>
#include <new>
#include <typeinfo>

#include <cryptopp/cryptlib.h>
#include <openssl/crypto.h>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace sefo::security::_hash {

namespace {

// The throwing class is named in this word order, not the class's own.
constexpr const char* kClazz = "sefo::security::_hash::SefoMessageAuthenticationCode";

// Key bytes copied out of the key: wiped before they are released, on every path.
class KeyBytes {
public:
    explicit KeyBytes(uint64_t length) : _length(length) {
        if (length != 0) {
            _bytes = new unsigned char[length]();
        }
    }
    ~KeyBytes() {
        if (_bytes != nullptr) {
            OPENSSL_cleanse(_bytes, _length);
            delete[] _bytes;
        }
    }
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;

    unsigned char* data() { return _bytes; }

private:
    unsigned char* _bytes = nullptr;
    uint64_t _length;
};

}  // namespace

SefoAuthenticationMessageCode::SefoAuthenticationMessageCode(CryptoPP::MessageAuthenticationCode* mac)
    : SefoHashTransformation(static_cast<CryptoPP::HashTransformation*>(mac)), _mac(mac) {}

SefoAuthenticationMessageCode::~SefoAuthenticationMessageCode() {
    _destruct();
}

void SefoAuthenticationMessageCode::_destruct() {
    // The base owns the library object; this only forgets its keying view.
    _mac = nullptr;
}

void SefoAuthenticationMessageCode::_checkMac() const {
    if (_mac == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
}

void SefoAuthenticationMessageCode::init(const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength) {
    _checkMac();
    if (typeid(key) != typeid(sefo::crypto::key::SefoSecretKey)) {
        throw sefo::security::SefoInvalidKeyException(kClazz, __LINE__);
    }
    __init(key, iv, ivLength);
}

void SefoAuthenticationMessageCode::__init(const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength) {
    // The key reports its length through the insufficient-buffer exception.
    uint64_t keyLength = 0;
    bool sized = false;
    try {
        key.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        keyLength = e.getRequired();
        sized = true;
    }
    if (!sized) {
        throw sefo::_rt::SefoRuntimeException(kClazz, __LINE__);
    }

    std::unique_ptr<KeyBytes> bytes;
    try {
        bytes = std::make_unique<KeyBytes>(keyLength);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    if (keyLength != 0) {
        keyLength = key.getEncoded(bytes->data(), keyLength);
    }
    static const CryptoPP::byte emptyKey = 0;
    const CryptoPP::byte* keyData = keyLength != 0 ? bytes->data() : &emptyKey;

    try {
        // A MAC that takes no initial vector (HMAC) would leave a passed one
        // unused, which the library reports by aborting the process.
        if (iv != nullptr && _mac->IVRequirement() != CryptoPP::SimpleKeyingInterface::NOT_RESYNCHRONIZABLE) {
            const uint64_t length = ivLength != 0 ? ivLength : keyLength;
            _mac->SetKeyWithIV(keyData, keyLength, static_cast<const CryptoPP::byte*>(iv), length);
        } else {
            _mac->SetKey(keyData, keyLength);
        }
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__,
                                          sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e));
    }
}

}  // namespace sefo::security::_hash
