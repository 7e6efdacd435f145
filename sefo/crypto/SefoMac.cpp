/*
 * Computes message authentication codes by one of three routes, fixed at creation: an HMAC built
 * here from two digests, an HMAC object from the factory, or a Crypto++ VMAC wrapped in the same
 * interface. A null _mac marks the two-digest route, and a non-null _vmac marks VMAC. The order of
 * calls is init, any number of update calls, then doFinal; update and doFinal refuse to run before
 * init. On the two-digest route init keeps the padded key in _innerPad and _outerPad, so reset can
 * begin another message without the key.
 */
#include "sefo/crypto/SefoMac.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

#include <cryptopp/aes.h>
#include <cryptopp/cryptlib.h>
#include <cryptopp/vmac.h>
#include <openssl/crypto.h>

#include "sefo/_std/log.h"
#include "sefo/crypto/SefoCipherKeyBytes.h"
#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/io/SefoByteArrayUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoAuthenticationMessageCode.h"
#include "sefo/security/SefoHashTransformationFactory.h"
#include "sefo/security/SefoKeyRequiredMac.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoSecretKey.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::crypto {

namespace {

constexpr const char* kClazz = "sefo::crypto::SefoMac";

struct Entry {
    const std::string* name;
    const char* digest;  // null for VMAC
    uint32_t block;
};

// Ignores case, so "hmacsha256" names the same algorithm as "HmacSHA256".
bool same(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

const std::string SefoMac::HmacMD5("HmacMD5");
const std::string SefoMac::HmacSHA1("HmacSHA1");
const std::string SefoMac::HmacSHA224("HmacSHA224");
const std::string SefoMac::HmacSHA256("HmacSHA256");
const std::string SefoMac::HmacSHA384("HmacSHA384");
const std::string SefoMac::HmacSHA512("HmacSHA512");
const std::string SefoMac::VmacAES("VmacAES");
const std::string SefoMac::VmacAES64("VmacAES64");

namespace {

// Returns a pointer into a static table, valid for the life of the program, or null for an unknown
// name.
const Entry* lookup(const std::string& name) {
    static const Entry table[] = {
        {&SefoMac::HmacMD5, "MD5", 64},         {&SefoMac::HmacSHA1, "SHA-1", 64},
        {&SefoMac::HmacSHA224, "SHA-224", 64},  {&SefoMac::HmacSHA256, "SHA-256", 64},
        {&SefoMac::HmacSHA384, "SHA-384", 128}, {&SefoMac::HmacSHA512, "SHA-512", 128},
        {&SefoMac::VmacAES, nullptr, 0},        {&SefoMac::VmacAES64, nullptr, 0},
    };
    for (const Entry& e : table) {
        if (same(name, *e.name)) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

bool SefoMac::isSupported(const std::string& name) {
    return lookup(name) != nullptr;
}

// An unknown name is neither HMAC nor VMAC, so both this and isVmac return false for it.
bool SefoMac::isHmac(const std::string& name) {
    const Entry* e = lookup(name);
    return e != nullptr && e->digest != nullptr;
}

bool SefoMac::isVmac(const std::string& name) {
    const Entry* e = lookup(name);
    return e != nullptr && e->digest == nullptr;
}

bool SefoMac::isEqual(const void* a, uint64_t aLength, const void* b, uint64_t bLength) {
    return sefo::io::_util::SefoByteArrayUtility::isEqual(static_cast<const uint8_t*>(a), aLength,
                                                          static_cast<const uint8_t*>(b), bLength);
}

// useHashMac matters only for HMAC names: false selects the two digests made here, true the
// factory's object. A VMAC name gives the same object either way.
SefoMac* SefoMac::createInstance(const std::string& name, bool useHashMac) {
    const Entry* entry = lookup(name);
    if (entry == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    try {
        if (entry->digest != nullptr) {
            if (!useHashMac) {
                return new SefoMac(name, nullptr);
            }
            std::unique_ptr<sefo::security::_hash::SefoAuthenticationMessageCode> mac(
                sefo::security::_hash::SefoHashTransformationFactory::makeMac(name));
            SefoMac* result = new SefoMac(name, mac.get());
            mac.release();
            return result;
        }
        // The VMAC object is made here rather than by the factory so that
        // its nonce can be changed without keying it again.
        CryptoPP::MessageAuthenticationCode* vmac = nullptr;
        // The template argument is the tag size in bits: 8 bytes for VmacAES64, 16 for VmacAES.
        if (same(name, VmacAES64)) {
            vmac = new CryptoPP::VMAC<CryptoPP::AES, 64>();
        } else {
            vmac = new CryptoPP::VMAC<CryptoPP::AES, 128>();
        }
        std::unique_ptr<sefo::security::_hash::SefoAuthenticationMessageCode> mac;
        {
            // Until the wrapper exists nobody else owns vmac; once the guard is dismissed, the
            // wrapper does.
            sefo::_rt::SefoScopeGuard undo([&] { delete vmac; });
            mac = std::make_unique<sefo::security::_hash::SefoAuthenticationMessageCode>(
                new sefo::security::_hash::SefoKeyRequiredMac(vmac));
            undo.dismiss();
        }
        SefoMac* result = new SefoMac(name, mac.get());
        mac.release();
        // A second, non-owning pointer to the object inside _mac. The destructor must not delete
        // it.
        result->_vmac = vmac;
        return result;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

SefoMac::SefoMac(const std::string& name, sefo::security::_hash::SefoAuthenticationMessageCode* mac)
    : _algorithm(name), _mac(mac) {
    if (_mac == nullptr) {
        // A constructor that throws does not run its destructor, so if the second digest cannot be
        // made, the guard frees the first.
        sefo::_rt::SefoScopeGuard undo([&] {
            delete _outer;
            delete _inner;
        });
        _createDigests();
        undo.dismiss();
    }
}

SefoMac::~SefoMac() {
    delete _mac;
    delete _outer;
    delete _inner;
    // The pads are the key XORed with a constant, so they reveal the key and are wiped like it.
    OPENSSL_cleanse(_outerPad, sizeof(_outerPad));
    OPENSSL_cleanse(_innerPad, sizeof(_innerPad));
    _forgetVmacKey();
}

void SefoMac::_createDigests() {
    const Entry* entry = lookup(_algorithm);
    // VMAC names have no digest, so they cannot take the two-digest route.
    if (entry == nullptr || entry->digest == nullptr) {
        throw sefo::security::SefoNoSuchAlgorithmException(kClazz, __LINE__);
    }
    _outer = sefo::security::SefoMessageDigest::createInstance(entry->digest);
    _inner = sefo::security::SefoMessageDigest::createInstance(entry->digest);
}

void SefoMac::_checkDigests() const {
    if (_outer == nullptr || _inner == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
}

void SefoMac::_forgetVmacKey() noexcept {
    if (_vmacKey != nullptr) {
        OPENSSL_cleanse(_vmacKey, _vmacKeyLength);
        std::free(_vmacKey);
    }
    // Cleared along with the length, so a second call finds nothing to free and the key comparison
    // in _initVmac cannot match.
    _vmacKey = nullptr;
    _vmacKeyLength = 0;
}

uint32_t SefoMac::getMacLength() {
    if (_mac != nullptr) {
        return _mac->getDigestLength();
    }
    if (_outer != nullptr) {
        return _outer->getDigestLength();
    }
    throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
}

// The iv and its length matter only to the routes with a _mac; the two-digest HMAC ignores them.
void SefoMac::init(const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength) {
    if (_mac != nullptr) {
        if (_vmac != nullptr) {
            _initVmac(key, iv, ivLength);
        } else {
            _mac->init(key, iv, ivLength);
        }
        _initialized = true;
        return;
    }
    _initHmac(key);
}

// Keying VMAC again is avoided when only the nonce changes: the last key is kept in _vmacKey, and
// a match leads to Resynchronize instead of a full init.
void SefoMac::_initVmac(const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength) {
    if (typeid(key) != typeid(sefo::crypto::key::SefoSecretKey)) {
        _mac->init(key, iv, ivLength);  // refuses the key with its own exception
        return;
    }
    const _filter::impl::SefoCipherKeyBytes bytes(key, kClazz, __LINE__);
    // A null iv takes the full init even with the same key, since there is no nonce to
    // resynchronise with. The bytes are compared in constant time, after the lengths have matched.
    if (_initialized && iv != nullptr && _vmacKey != nullptr && _vmacKeyLength == bytes.size() &&
        CRYPTO_memcmp(_vmacKey, bytes.data(), bytes.size()) == 0) {
        // Same key, new nonce: resynchronise.
        const uint64_t nonceLength = ivLength != 0 ? ivLength : bytes.size();
        try {
            _vmac->Resynchronize(static_cast<const CryptoPP::byte*>(iv), static_cast<int>(nonceLength));
        } catch (const CryptoPP::Exception& e) {
            throw sefo::_rt::SefoStdException(kClazz, __LINE__,
                                              _filter::impl::SefoFilterUtility::toExceptionMessage(e));
        }
        _mac->reset();
        return;
    }
    // Forgotten before the new keying, so that if init throws, a later call cannot match a key the
    // object no longer holds.
    _forgetVmacKey();
    _mac->init(key, iv, ivLength);
    if (bytes.size() != 0) {
        _vmacKey = static_cast<uint8_t*>(std::malloc(bytes.size()));
        // A failed allocation is no error here: without the copy, the next init simply keys in
        // full.
        if (_vmacKey != nullptr) {
            std::memcpy(_vmacKey, bytes.data(), bytes.size());
            _vmacKeyLength = bytes.size();
        }
    }
}

void SefoMac::_initHmac(const sefo::security::key::SefoKey& key) {
    // Cleared first, so an init that throws leaves an object that refuses update and doFinal until
    // a later init succeeds.
    _initialized = false;
    if (typeid(key) != typeid(sefo::crypto::key::SefoSecretKey)) {
        throw sefo::security::SefoInvalidKeyException(kClazz, __LINE__);
    }
    _checkDigests();
    _blockSize = (same(_algorithm, HmacSHA384) || same(_algorithm, HmacSHA512)) ? 128 : 64;

    const _filter::impl::SefoCipherKeyBytes bytes(key, kClazz, __LINE__);

    // Starts as zeros, which is the padding HMAC wants behind a short key.
    uint8_t block[kMaxBlock] = {};
    const uint8_t* material = bytes.data();
    uint64_t materialLength = bytes.size();
    uint8_t hashed[64] = {};
    // Runs at most once, since a digest has at most 64 bytes and the block at least 64. A 100-byte
    // key becomes 32 digest bytes and 32 zeros for HmacSHA256, but stays as it is, with 28 zeros
    // behind it, for HmacSHA512.
    while (materialLength > _blockSize) {
        // A key longer than the block is replaced by its digest.
        _outer->reset();
        _outer->update(material, materialLength);
        materialLength = _outer->digest(hashed, sizeof(hashed));
        material = hashed;
    }
    if (materialLength != 0) {
        std::memcpy(block, material, materialLength);
    }
    OPENSSL_cleanse(hashed, sizeof(hashed));
    for (uint32_t i = 0; i < _blockSize; ++i) {
        _outerPad[i] = block[i] ^ 0x5c;
        _innerPad[i] = block[i] ^ 0x36;
    }
    OPENSSL_cleanse(block, sizeof(block));
    // Clears what hashing a long key did to _outer, and feeds the new inner pad to _inner.
    reset();
    _initialized = true;
}

void SefoMac::reset() {
    if (_mac != nullptr) {
        _mac->reset();
        return;
    }
    _checkDigests();
    _outer->reset();
    _inner->reset();
    // The block size is 0 until a key is set, so there is no pad to feed yet. _outer stays empty
    // here; its pad goes in at doFinal.
    if (_blockSize != 0) {
        _inner->update(_innerPad, _blockSize);
    }
}

void SefoMac::update(const void* data, uint64_t length) {
    if (!_initialized) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    if (_mac != nullptr) {
        _mac->update(data, length);
        return;
    }
    _checkDigests();
    if (length != 0) {
        _inner->update(data, length);
    }
}

// Yields the digest of the outer pad followed by the digest of the inner pad and the message. The
// two-digest route does not feed the inner pad again afterwards, so call reset or init before the
// next message.
uint64_t SefoMac::doFinal(const void* data, uint64_t length, void* out, uint64_t outLength) {
    if (!_initialized) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    if (out == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    }
    if (_mac != nullptr) {
        if (outLength < _mac->getDigestLength()) {
            // Checked before the last bytes go in, so that nothing is fed twice on a retry.
            return _mac->digest(out, outLength);
        }
        if (length != 0) {
            _mac->update(data, length);
        }
        return _mac->digest(out, outLength);
    }
    _checkDigests();
    const uint32_t macLength = _outer->getDigestLength();
    // Tested before the last bytes go in, so the caller can repeat the call with a larger buffer
    // and the same data.
    if (outLength < macLength) {
        throw SefoShortBufferException(kClazz, __LINE__);
    }
    if (length != 0) {
        _inner->update(data, length);
    }
    // Holds the longest digest in the table, the 64 bytes of SHA-512.
    uint8_t innerResult[64] = {};
    const uint64_t innerLength = _inner->digest(innerResult, sizeof(innerResult));
    // The pad must come before the inner digest: for HmacSHA256 the outer digest covers 64 + 32 =
    // 96 bytes.
    _outer->update(_outerPad, _blockSize);
    _outer->update(innerResult, innerLength);
    OPENSSL_cleanse(innerResult, sizeof(innerResult));
    return _outer->digest(out, outLength);
}

}  // namespace sefo::crypto
