/*
 * Encrypts and decrypts AES-GCM messages over one reusable EVP context. init goes through
 * initWithAuth, which checks its arguments, stores the IV, keys the context, feeds the additional
 * data and only then starts the message. While encrypting, _process writes ciphertext at once and
 * _finish appends the tag. While decrypting, _process only collects, and _finish decrypts, checks
 * the tag and wipes the output on a mismatch. The two _max methods must stay in step with what
 * these two paths write.
 */
#include "sefo/crypto/aes/SefoGCM_AESFilter.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <cryptopp/cryptlib.h>
#include <cryptopp/filters.h>
#include <cryptopp/simple.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "sefo/crypto/SefoCipherKeyBytes.h"
#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/crypto/aes/SefoEvpAESCiphers.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchPaddingException.h"

namespace sefo::crypto::_filter::impl {

namespace {

constexpr const char* kClazz = "sefo::crypto::_filter::impl::SefoGCM_AESFilter";
constexpr const char* kBaseClazz = "sefo::crypto::_filter::SefoStreamTransformationFilter";
constexpr const char* kIvSize = "Invalid IV vector size (not 16 in bytes).";
constexpr uint64_t kTagLength = 16;

}  // namespace

// The name only has to resolve to NO_PADDING, so "nopadding" is accepted too, and getAlgorithm
// still reports the one fixed spelling.
SefoGCM_AESFilter::SefoGCM_AESFilter(const std::string& padding) {
    if (SefoFilterUtility::lookupPadding(padding) != CryptoPP::BlockPaddingSchemeDef::NO_PADDING) {
        throw SefoNoSuchPaddingException(kClazz, __LINE__,
                                         "The given padding rather than NoPadding is not supported ont CTR mode.");
    }
    _algorithm = "AES/GCM/NoPadding";
    _setUp();
}

SefoGCM_AESFilter::SefoGCM_AESFilter() {
    _setUp();
}

void SefoGCM_AESFilter::_setUp() {
    _ctx = EVP_CIPHER_CTX_new();
    if (_ctx == nullptr) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, std::bad_alloc());
    }
}

SefoGCM_AESFilter::~SefoGCM_AESFilter() {
    EVP_CIPHER_CTX_free(_ctx);
    OPENSSL_cleanse(_lastKey, sizeof(_lastKey));
    if (_collected != nullptr) {
        // The whole capacity is wiped, not just _collectedLength, because _finish sets that length
        // to 0 while the bytes stay in the buffer.
        OPENSSL_cleanse(_collected, _collectedCapacity);
        std::free(_collected);
    }
}

void SefoGCM_AESFilter::getIV(void* out, uint64_t outLength) {
    if (out == nullptr || outLength < 16) {
        throw SefoShortBufferException(kClazz, __LINE__, kIvSize);
    }
    std::memcpy(out, _iv, 16);
}

uint64_t SefoGCM_AESFilter::getOutputSize(uint64_t inLength) {
    if (!_initialized) {
        _throwNotInitialized(kClazz, __LINE__);
    }
    // Encrypting: the tag counts. Decrypting: the plaintext, which doFinal
    // writes whole once the tag has been verified.
    return _pendingOutput() + _maxFinishOutput(inLength);
}

void SefoGCM_AESFilter::init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv,
                             uint64_t ivLength) {
    initWithAuth(operationMode, key, iv, ivLength, nullptr, 0, nullptr, 0);
}

void SefoGCM_AESFilter::initWithAuth(int operationMode, const sefo::security::key::SefoKey& key, const void* iv,
                                     uint64_t ivLength, const void* aad, uint64_t aadLength, const void* tag,
                                     uint64_t tagLength) {
    if (ivLength != 16) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, kIvSize);
    }
    const SefoCipherKeyBytes bytes(key, kClazz, __LINE__);
    if (iv == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, kIvSize);
    }
    // The IV is stored before the mode and the key are judged, so after a refusal of either getIV
    // already returns the new one. _key reads it from _iv.
    std::memcpy(_iv, iv, 16);
    if (operationMode != ENCRYPT_MODE && operationMode != DECRYPT_MODE) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "Unknown mode for block cipher.");
    }
    const bool encrypt = operationMode == ENCRYPT_MODE;
    _dropMessage();
    _collectedLength = 0;
    try {
        _key(encrypt, bytes.data(), bytes.size());
    } catch (const CryptoPP::Exception& e) {
        throw sefo::security::SefoInvalidKeyException(kClazz, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    _channelMode = aad != nullptr && aadLength != 0;
    const bool tagGiven = tag != nullptr && tagLength != 0;
    // A tag given up front counts only together with additional data;
    // otherwise the tag is the end of the ciphertext.
    _tagInStream = encrypt || !(_channelMode && tagGiven);
    _tagGivenValid = false;
    if (!_tagInStream) {
        // A tag of another length, such as 12 bytes, is not refused here: the flag stays false and
        // _finish reports a failed verification.
        _tagGivenValid = tagLength == kTagLength;
        if (_tagGivenValid) {
            std::memcpy(_tag, tag, kTagLength);
        }
    }
    try {
        if (_channelMode) {
            // The null output marks these bytes as additional data for EVP. GCM takes them only
            // ahead of the message itself, hence this place before _startMessage.
            _cipherUpdate(static_cast<const uint8_t*>(aad), aadLength, nullptr);
        }
    } catch (const CryptoPP::Exception& e) {
        // The context may have taken part of the data, so the next _key must do a full set-up.
        _keyedDirection = -1;
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    _startMessage(encrypt);
}

// Prepares the context for one message. Key lengths other than 16, 24 and 32 stop at the null
// cipher, which keeps the copy into the 32-byte _lastKey within bounds.
void SefoGCM_AESFilter::_key(bool encrypt, const uint8_t* key, uint64_t keyLength) {
    const EVP_CIPHER* cipher = SefoEvpAESCiphers::get(SefoEvpAESCiphers::GCM, keyLength);
    if (cipher == nullptr) {
        _keyedDirection = -1;
        throw CryptoPP::InvalidKeyLength("AES", static_cast<size_t>(keyLength));
    }
    const int direction = encrypt ? 1 : 0;
    const bool sameKey =
        _keyedDirection == direction && _keyLength == keyLength && CRYPTO_memcmp(_lastKey, key, keyLength) == 0;
    bool ok = true;
    if (sameKey) {
        ok = EVP_CipherInit_ex(_ctx, nullptr, nullptr, nullptr, _iv, direction) == 1;
    } else {
        _keyedDirection = -1;
        // The order is fixed: the cipher is chosen first, then the IV length is raised from GCM's
        // default of 12 to 16, and only then are the key and all 16 IV bytes read.
        ok = EVP_CipherInit_ex(_ctx, cipher, nullptr, nullptr, nullptr, direction) == 1 &&
             EVP_CIPHER_CTX_ctrl(_ctx, EVP_CTRL_GCM_SET_IVLEN, 16, nullptr) == 1 &&
             EVP_CipherInit_ex(_ctx, nullptr, nullptr, key, _iv, direction) == 1;
        if (ok) {
            std::memcpy(_lastKey, key, keyLength);
            _keyLength = keyLength;
            _keyedDirection = direction;
        }
    }
    if (!ok) {
        _keyedDirection = -1;
        throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, "EVP: cipher set-up failed");
    }
}

// EVP counts in int, so long input goes in slices of at most 2147483632 bytes. A null output stays
// null from slice to slice, and a length of 0 makes no EVP call.
void SefoGCM_AESFilter::_cipherUpdate(const uint8_t* in, uint64_t length, uint8_t* out) {
    while (length != 0) {
        const int slice = length > (INT_MAX & ~15) ? (INT_MAX & ~15) : static_cast<int>(length);
        int written = 0;
        if (EVP_CipherUpdate(_ctx, out, &written, in, slice) != 1) {
            throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, "EVP: cipher update failed");
        }
        in += slice;
        if (out != nullptr) {
            out += slice;
        }
        length -= static_cast<uint64_t>(slice);
    }
}

void SefoGCM_AESFilter::_collect(const uint8_t* in, uint64_t length) {
    if (length == 0) {
        return;
    }
    if (_collectedCapacity - _collectedLength < length) {
        // Keeps the sum below 2^63, so the doubling ends at 2^63 at the latest and cannot wrap.
        if (length > UINT64_MAX / 2 - _collectedLength) {
            throw sefo::_rt::SefoStdException(kClazz, __LINE__, std::bad_alloc());
        }
        // With 1000 bytes held and 1100 to add, the capacity goes from 1024 past 2048 to 4096, the
        // first step that holds 2100.
        uint64_t capacity = _collectedCapacity < 1024 ? 1024 : _collectedCapacity;
        while (capacity < _collectedLength + length) {
            capacity *= 2;
        }
        uint8_t* grown = static_cast<uint8_t*>(std::malloc(capacity));
        if (grown == nullptr) {
            throw sefo::_rt::SefoStdException(kClazz, __LINE__, std::bad_alloc());
        }
        if (_collectedLength != 0) {
            std::memcpy(grown, _collected, _collectedLength);
        }
        std::free(_collected);
        _collected = grown;
        _collectedCapacity = capacity;
    }
    std::memcpy(_collected + _collectedLength, in, length);
    _collectedLength += length;
}

// Serves a tag that does not match, an up-front tag of the wrong length, and input shorter than a
// tag without additional data, so these look alike to the caller.
void SefoGCM_AESFilter::_throwVerificationFailed() {
    throw CryptoPP::HashVerificationFilter::HashVerificationFailed();
}

uint64_t SefoGCM_AESFilter::_maxProcessOutput(uint64_t length) const {
    return _encrypting ? length : 0;
}

uint64_t SefoGCM_AESFilter::_process(const uint8_t* in, uint64_t length, uint8_t* out) {
    if (_encrypting) {
        _cipherUpdate(in, length, out);
        return length;
    }
    _collect(in, length);
    return 0;
}

// While decrypting, 110 collected and 6 final bytes give 116 - 16 = 100 with the tag in the
// stream, but 116 with a tag given up front. Fewer than 16 bytes give 0 instead of wrapping.
uint64_t SefoGCM_AESFilter::_maxFinishOutput(uint64_t length) const {
    if (_encrypting) {
        return length + kTagLength;
    }
    const uint64_t total = _collectedLength + length;
    if (!_tagInStream) {
        return total;
    }
    return total > kTagLength ? total - kTagLength : 0;
}

uint64_t SefoGCM_AESFilter::_finish(const uint8_t* in, uint64_t length, uint8_t* out) {
    int written = 0;
    if (_encrypting) {
        _cipherUpdate(in, length, out);
        // The final call completes the tag and writes no data of its own in GCM; the tag can be
        // fetched only after it. The tag lands right behind the last ciphertext byte.
        if (EVP_EncryptFinal_ex(_ctx, out + length, &written) != 1 ||
            EVP_CIPHER_CTX_ctrl(_ctx, EVP_CTRL_GCM_GET_TAG, kTagLength, out + length) != 1) {
            throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, "EVP: cipher final failed");
        }
        return length + kTagLength;
    }
    const uint8_t* data = in;
    uint64_t total = length;
    // If update collected nothing, the input is decrypted straight from the caller's buffer.
    // Otherwise the last piece is joined on first, because the tag may straddle both.
    if (_collectedLength != 0) {
        _collect(in, length);
        data = _collected;
        total = _collectedLength;
    }
    const uint8_t* tag = _tag;
    if (_tagInStream) {
        if (total < kTagLength) {
            if (_channelMode) {
                throw sefo::_rt::SefoIllegalStateException(kBaseClazz, __LINE__,
                                                           "Invalid length of authentication tag data is input.");
            }
            _throwVerificationFailed();
        }
        // From here total is the ciphertext length: 116 bytes in give 100, and the tag starts at
        // data + 100.
        total -= kTagLength;
        tag = data + total;
    } else if (!_tagGivenValid) {
        _throwVerificationFailed();
    }
    _cipherUpdate(data, total, out);
    uint8_t expected[16];
    std::memcpy(expected, tag, kTagLength);
    const bool verified = EVP_CIPHER_CTX_ctrl(_ctx, EVP_CTRL_GCM_SET_TAG, kTagLength, expected) == 1 &&
                          EVP_DecryptFinal_ex(_ctx, out + total, &written) == 1;
    // Reset before the verdict is acted on, so a message that fails verification leaves nothing
    // for the next one.
    _collectedLength = 0;
    if (!verified) {
        // Nothing of an unauthenticated message may reach the caller.
        OPENSSL_cleanse(out, total);
        _throwVerificationFailed();
    }
    return total;
}

}  // namespace sefo::crypto::_filter::impl
