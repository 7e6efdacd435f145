/*
 * Encrypts or decrypts one short message with RSA and PKCS#1 v1.5 padding. init checks the key's
 * type, decodes its bytes and builds the encryptor or decryptor for the chosen direction. _process
 * then only collects input, and _finish runs the single RSA operation over all of it. The
 * direction flag decides which of the two cipher objects is used, so the size methods check first
 * that this object exists. The collected length returns to zero at every init and every _finish.
 */
#include "sefo/crypto/rsa/SefoECB_RSA_PKCS1Filter.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include <cryptopp/cryptlib.h>
#include <cryptopp/queue.h>
#include <openssl/crypto.h>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/base/SefoKeyUtility.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509PublicKey.h"

namespace sefo::crypto::_filter::impl {

namespace {

constexpr const char* kClazz = "sefo::crypto::_filter::impl::SefoECB_RSA_PKCS1Filter";
constexpr const char* kInvalidCiphertext = "RSA/EME-PKCS1-v1_5: invalid ciphertext";

// Owns the encoded key bytes and wipes them before freeing, on normal exit and on a throw alike.
// The bytes must come from malloc, and an instance must not be copied, or both copies would free
// the same block.
struct KeyCopy {
    uint8_t* bytes = nullptr;
    size_t length = 0;
    ~KeyCopy() {
        if (bytes != nullptr) {
            OPENSSL_cleanse(bytes, length);
            std::free(bytes);
        }
    }
};

// All decryption failures leave through here, which keeps their type and text identical.
[[noreturn]] void throwInvalidCiphertext() {
    throw CryptoPP::Exception(CryptoPP::Exception::INVALID_DATA_FORMAT, kInvalidCiphertext);
}

}  // namespace

SefoECB_RSA_PKCS1Filter::SefoECB_RSA_PKCS1Filter()
    : _algorithm(SefoFilterUtility::toAlgorithmName("RSA", "ECB", std::string("PKCS1Padding"))) {}

SefoECB_RSA_PKCS1Filter::~SefoECB_RSA_PKCS1Filter() {
    _encryptor.reset();
    _decryptor.reset();
    _isPrivate = false;
}

void SefoECB_RSA_PKCS1Filter::_checkCipher() const {
    if (!_initialized) {
        _throwNotInitialized(kClazz, __LINE__);
    }
    if (_encrypting && !_encryptor) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "A cipher for encryption is not found.");
    }
    if (!_encrypting && !_decryptor) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "A cipher for decryption is not found.");
    }
}

// Length of the modulus in bytes, 256 for a 2048-bit key. It dereferences the current direction's
// object without a check, so that object must exist.
uint64_t SefoECB_RSA_PKCS1Filter::_modulusLength() const {
    return _encrypting ? _encryptor->FixedCiphertextLength() : _decryptor->FixedCiphertextLength();
}

// The longest plaintext one operation can carry, in both directions. The padding takes at least 11
// bytes, so a 256-byte modulus leaves 245.
uint32_t SefoECB_RSA_PKCS1Filter::getBlockSize() {
    _checkCipher();
    return static_cast<uint32_t>(_encrypting ? _encryptor->FixedMaxPlaintextLength()
                                             : _decryptor->FixedMaxPlaintextLength());
}

// The input length does not matter: a ciphertext has exactly the modulus length, and a decrypted
// message is shorter than that.
uint64_t SefoECB_RSA_PKCS1Filter::getOutputSize(uint64_t) {
    _checkCipher();
    return _modulusLength();
}

void SefoECB_RSA_PKCS1Filter::init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv,
                                   uint64_t ivLength) {
    using namespace sefo::security::key;
    // Either a pointer or a length alone is enough for refusal, because RSA has no use for an IV.
    if (iv != nullptr || ivLength != 0) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__,
                                                      "Invalid IV vector size (neither null nor zero).");
    }
    std::unique_ptr<SefoKey> clone(key.createClone());
    const SefoKey* cloned = clone.get();
    // typeid compares exact types, so a subclass of an accepted key is refused. A null clone
    // becomes typeid(void), which matches none of them and ends in the same refusal.
    const std::type_info& type = cloned != nullptr ? typeid(*cloned) : typeid(void);
    bool isPrivate = false;
    if (type == typeid(SefoPrivateKey) || type == typeid(_factory::SefoPKCS8PrivateKey)) {
        isPrivate = true;
    } else if (type != typeid(SefoPublicKey) && type != typeid(_factory::SefoX509PublicKey)) {
        throw sefo::security::SefoInvalidKeyException(kClazz, __LINE__,
                                                      "The given key is neither a private key nor public key.");
    }
    // Declared before the decoding, so the destructor wipes the encoding even when a later step
    // throws.
    KeyCopy bytes;
    bytes.bytes = _factory::SefoKeyUtility::getEncoded(*clone, &bytes.length);
    clone.reset();
    _isPrivate = isPrivate;

    try {
        CryptoPP::ByteQueue queue;
        queue.Put(bytes.bytes, bytes.length);
        queue.MessageEnd();
        if (isPrivate) {
            _privateKey.BERDecode(queue);
        } else {
            _publicKey.BERDecode(queue);
        }
    } catch (const CryptoPP::Exception& e) {
        throw sefo::security::SefoInvalidKeyException(kClazz, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    // Checked after the key has been decoded, so a malformed key is reported ahead of an unknown
    // mode.
    if (operationMode != ENCRYPT_MODE && operationMode != DECRYPT_MODE) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "Unknown mode for block cipher.");
    }
    const bool encrypt = operationMode == ENCRYPT_MODE;
    // The open message may run on the object replaced here.
    _dropMessage();
    _inputLength = 0;
    // The reference keeps the key's real type behind it. AssignFrom can therefore fetch the
    // private values for a decryptor, while an encryptor takes just the modulus and public
    // exponent. A public key lacks the private values, so building a decryptor from it throws.
    const CryptoPP::RSAFunction& source =
        isPrivate ? static_cast<const CryptoPP::RSAFunction&>(_privateKey) : _publicKey;
    try {
        if (encrypt) {
            _encryptor.reset();
            _encryptor = std::make_unique<CryptoPP::RSAES<CryptoPP::PKCS1v15>::Encryptor>();
            _encryptor->AccessKey().AssignFrom(source);
        } else {
            _decryptor.reset();
            _decryptor = std::make_unique<CryptoPP::RSAES<CryptoPP::PKCS1v15>::Decryptor>();
            _decryptor->AccessKey().AssignFrom(source);
        }
    } catch (const CryptoPP::Exception& e) {
        // Drops the object whose key was not fully assigned, so that no later call can use it.
        if (encrypt) {
            _encryptor.reset();
        } else {
            _decryptor.reset();
        }
        throw sefo::security::SefoInvalidKeyException(kClazz, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    // Comes last, so a message starts only once its cipher object holds a complete key.
    _startMessage(encrypt);
}

void SefoECB_RSA_PKCS1Filter::initWithAuth(int, const sefo::security::key::SefoKey&, const void*, uint64_t, const void*,
                                           uint64_t, const void*, uint64_t) {
    throw sefo::_rt::SefoUnsupportedOperationException(kClazz, __LINE__);
}

uint64_t SefoECB_RSA_PKCS1Filter::_process(const uint8_t* in, uint64_t length, uint8_t*) {
    if (length == 0) {
        return 0;
    }
    // One RSA block is all a message may hold; more is refused at the end
    // without collecting it.
    const uint64_t cap = _modulusLength() + 1;
    // Keeps at most one byte more than the modulus. With a 256-byte modulus cap is 257: after 200
    // bytes, a chunk of 100 keeps 57 and the length stands at 257, which _finish refuses in both
    // directions.
    const uint64_t keep = _inputLength >= cap ? 0 : (length < cap - _inputLength ? length : cap - _inputLength);
    if (_input.size() < cap) {
        _input.CleanGrow(static_cast<size_t>(cap));
    }
    std::memcpy(_input.data() + _inputLength, in, keep);
    _inputLength += keep;
    if (keep < length) {
        _inputLength = cap;  // marks the message as too long
    }
    return 0;
}

// _finish wipes this many bytes of the output when a decryption fails, so the bound must not be
// smaller than the modulus.
uint64_t SefoECB_RSA_PKCS1Filter::_maxFinishOutput(uint64_t) const {
    return _modulusLength();
}

uint64_t SefoECB_RSA_PKCS1Filter::_finish(const uint8_t* in, uint64_t length, uint8_t* out) {
    // Adds the last piece to the collected input; _process does not write output, so null is fine
    // here.
    _process(in, length, nullptr);
    const uint64_t total = _inputLength;
    // Reset before anything below can throw, so a refused message leaves no length behind for the
    // next one.
    _inputLength = 0;
    if (_encrypting) {
        // The library refuses a message longer than one block with its own text.
        const uint64_t max = _encryptor->FixedMaxPlaintextLength();
        if (total > max) {
            throw CryptoPP::InvalidArgument(_encryptor->AlgorithmName() + ": message length of " +
                                            std::to_string(total) + " exceeds the maximum of " + std::to_string(max) +
                                            " for this public key");
        }
        _encryptor->Encrypt(_random, _input.data(), static_cast<size_t>(total), out);
        // The buffer held plaintext and stays allocated for later messages, so it is wiped once
        // the encryption has read it.
        OPENSSL_cleanse(_input.data(), _input.size());
        return _encryptor->FixedCiphertextLength();
    }
    const uint64_t modulus = _decryptor->FixedCiphertextLength();
    // A ciphertext is exactly as long as the modulus. Shorter, empty and overlong input stops
    // here, before any RSA work.
    if (total != modulus) {
        throwInvalidCiphertext();
    }
    CryptoPP::DecodingResult result;
    try {
        result = _decryptor->Decrypt(_random, _input.data(), static_cast<size_t>(total), out);
    } catch (const CryptoPP::Exception&) {
        OPENSSL_cleanse(out, modulus);
        throwInvalidCiphertext();
    }
    // Bad padding is reported through this flag, not by an exception. The output is wiped first
    // because it may already hold part of a decoded block.
    if (!result.isValidCoding) {
        OPENSSL_cleanse(out, modulus);
        throwInvalidCiphertext();
    }
    return result.messageLength;
}

}  // namespace sefo::crypto::_filter::impl
