/*
 * Turns a byte stream cut at arbitrary points into the whole blocks that ECB and CBC need, and
 * adds or strips the padding at the end. init checks the IV and the key, drops an open message,
 * keys the cipher through _key and then starts a new message. _process and _finish pass blocks to
 * _transform and keep input that does not fill a block in _partial, while the two _max functions
 * work out from the same _partialLength how much room the output may need. CTR bypasses the buffer
 * and gives back as many bytes as it gets.
 */
#include "sefo/crypto/SefoBlockCipherFilter.h"

#include <cstring>

#include <cryptopp/cryptlib.h>
#include <openssl/crypto.h>

#include "sefo/crypto/SefoCipherKeyBytes.h"
#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchPaddingException.h"

namespace sefo::crypto::_filter::impl {

namespace {

const char* modeName(SefoBlockCipherFilter::Mode mode) {
    switch (mode) {
        case SefoBlockCipherFilter::Mode::ECB:
            return "ECB";
        case SefoBlockCipherFilter::Mode::CBC:
            return "CBC";
        default:
            return "CTR";
    }
}

// An IV is exactly one block long, so the block size alone picks the text.
const char* ivSizeMessage(uint32_t blockSize) {
    return blockSize == 16 ? "Invalid IV vector size (not 16 in bytes)." : "Invalid IV vector size (not 8 in bytes).";
}

}  // namespace

SefoBlockCipherFilter::SefoBlockCipherFilter(const char* clazzName, const char* cipherName, Mode mode,
                                             uint32_t blockSize, const std::string* padding)
    : _clazzName(clazzName), _mode(mode), _blockSize(blockSize) {
    if (padding == nullptr) {
        return;
    }
    _padding = SefoFilterUtility::lookupPadding(*padding);
    // CTR has no last block to fill, so a padding scheme is refused before an algorithm name is
    // built for the combination.
    if (mode == Mode::CTR && _padding != CryptoPP::BlockPaddingSchemeDef::NO_PADDING) {
        throw SefoNoSuchPaddingException(clazzName, __LINE__,
                                         "The given padding rather than NoPadding is not supported ont CTR mode.");
    }
    _algorithm = SefoFilterUtility::toAlgorithmName(cipherName, modeName(mode), _padding);
}

// The buffer may still hold plaintext of a message that was never finished, hence the wipe.
SefoBlockCipherFilter::~SefoBlockCipherFilter() {
    OPENSSL_cleanse(_partial, sizeof(_partial));
    _partialLength = 0;
}

void SefoBlockCipherFilter::getIV(void* out, uint64_t outLength) {
    // ECB has no IV, so the call returns without touching out, even when out is null.
    if (_mode == Mode::ECB) {
        return;
    }
    if (out == nullptr || outLength < _blockSize) {
        throw SefoShortBufferException(_clazzName, __LINE__, ivSizeMessage(_blockSize));
    }
    std::memcpy(out, _iv, _blockSize);
}

uint64_t SefoBlockCipherFilter::getOutputSize(uint64_t inLength) {
    if (!_initialized) {
        _throwNotInitialized(_clazzName, __LINE__);
    }
    // What earlier updates left undelivered, and what the end of the message
    // adds: PKCS #5 padding always adds bytes (a whole block when the input
    // fills whole blocks), so the size is exact and doFinal cannot run out
    // of room after it has consumed the message.
    return _pendingOutput() + _maxFinishOutput(inLength);
}

void SefoBlockCipherFilter::init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv,
                                 uint64_t ivLength) {
    if (_mode == Mode::ECB) {
        // Only the length is tested here: a non-null iv with length 0 is accepted and ignored.
        if (ivLength != 0) {
            throw sefo::_rt::SefoIllegalArgumentException(_clazzName, __LINE__, "ECB dose not use IV.");
        }
    } else if (ivLength != _blockSize) {
        throw sefo::_rt::SefoIllegalArgumentException(_clazzName, __LINE__, ivSizeMessage(_blockSize));
    }

    // Refuses a key that is not a secret key, and wipes the encoded bytes when init returns or
    // throws.
    const SefoCipherKeyBytes bytes(key, _clazzName, __LINE__);

    if (_mode != Mode::ECB) {
        if (iv == nullptr) {
            throw sefo::_rt::SefoIllegalArgumentException(_clazzName, __LINE__, ivSizeMessage(_blockSize));
        }
        std::memcpy(_iv, iv, _blockSize);
        _hasIV = true;
    }
    if (operationMode != ENCRYPT_MODE && operationMode != DECRYPT_MODE) {
        throw sefo::_rt::SefoIllegalArgumentException(_clazzName, __LINE__, "Unknown mode for block cipher.");
    }
    const bool encrypt = operationMode == ENCRYPT_MODE;
    // The keyed object may be the one the open message runs on.
    _dropMessage();
    OPENSSL_cleanse(_partial, sizeof(_partial));
    _partialLength = 0;
    try {
        _key(encrypt, bytes.data(), bytes.size(), _mode == Mode::ECB ? nullptr : _iv);
    } catch (const CryptoPP::Exception& e) {
        throw sefo::security::SefoInvalidKeyException(_clazzName, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    // Reached only after keying has succeeded, so a refused key starts no message.
    _startMessage(encrypt);
}

void SefoBlockCipherFilter::initWithAuth(int, const sefo::security::key::SefoKey&, const void*, uint64_t, const void*,
                                         uint64_t, const void*, uint64_t) {
    throw sefo::_rt::SefoUnsupportedOperationException(_clazzName, __LINE__);
}

// An upper bound, not the exact count. With 16-byte blocks, 10 bytes held and 25 more coming, 35 /
// 16 * 16 gives 32. When padded input is decrypted, a held full block is counted although _process
// may keep it back.
uint64_t SefoBlockCipherFilter::_maxProcessOutput(uint64_t length) const {
    if (_mode == Mode::CTR) {
        return length;
    }
    return (_partialLength + length) / _blockSize * _blockSize;
}

// Completes the held block first, then transforms the whole blocks straight from the input, and
// keeps the rest. Encrypting 40 bytes with 16-byte blocks and nothing held writes 32 and keeps 8.
uint64_t SefoBlockCipherFilter::_process(const uint8_t* in, uint64_t length, uint8_t* out) {
    if (_mode == Mode::CTR) {
        if (length != 0) {
            _transform(in, out, length);
        }
        return length;
    }
    const uint32_t b = _blockSize;
    const bool holdLast = _holdsLastBlock();
    uint64_t written = 0;
    if (_partialLength != 0) {
        // The held block can already be full when padded input is decrypted; take is then 0 and
        // the block goes out below, now that more input shows it was not the last.
        const uint64_t take = length < b - _partialLength ? length : b - _partialLength;
        if (take != 0) std::memcpy(_partial + _partialLength, in, take);
        _partialLength += static_cast<uint32_t>(take);
        in += take;
        length -= take;
        // A block just filled by the very end of the input may be the last one, so it waits when
        // padding has to be stripped.
        if (_partialLength < b || (holdLast && length == 0)) {
            return 0;
        }
        _transform(_partial, out, b);
        OPENSSL_cleanse(_partial, b);
        _partialLength = 0;
        written = b;
    }
    uint64_t bulk = length / b * b;
    if (holdLast && bulk == length && bulk != 0) {
        bulk -= b;  // the last block may carry the padding: keep it for the end
    }
    if (bulk != 0) {
        _transform(in, out + written, bulk);
        written += bulk;
    }
    // Between 0 and a full block: decrypting 32 padded bytes with 16-byte blocks leaves bulk at 16
    // and holds the other 16.
    _partialLength = static_cast<uint32_t>(length - bulk);
    if (_partialLength != 0) {
        std::memcpy(_partial, in + bulk, _partialLength);
    }
    return written;
}

uint64_t SefoBlockCipherFilter::_maxFinishOutput(uint64_t length) const {
    if (_mode == Mode::CTR) {
        return length;
    }
    const uint64_t total = _partialLength + length;
    if (_encrypting && _padding == CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING) {
        // One block more than the whole blocks in total: with 16-byte blocks, 20 bytes need 32 and
        // 32 bytes need 48.
        return (total / _blockSize + 1) * _blockSize;
    }
    return SefoFilterUtility::getOutputSize(_partialLength, length, _blockSize);
}

// Feeds the last input through _process, then settles what is left in _partial. Blocks that
// _process wrote are already in out if a length or padding error is thrown afterwards.
uint64_t SefoBlockCipherFilter::_finish(const uint8_t* in, uint64_t length, uint8_t* out) {
    uint64_t written = _process(in, length, out);
    if (_mode == Mode::CTR) {
        return written;
    }
    const uint32_t b = _blockSize;
    if (_padding == CryptoPP::BlockPaddingSchemeDef::NO_PADDING) {
        if (_partialLength != 0) {
            throw CryptoPP::Exception(CryptoPP::Exception::INVALID_DATA_FORMAT,
                                      _encrypting ? "StreamTransformationFilter: plaintext length is not a multiple "
                                                    "of block size and NO_PADDING is specified"
                                                  : "StreamTransformationFilter: ciphertext length is not a multiple "
                                                    "of block size");
        }
        return written;
    }
    if (_encrypting) {
        // Encryption never holds a full block after _process, so pad lies between 1 and b. With 5
        // bytes held in a 16-byte block, eleven bytes of value 11 follow; with none held, a whole
        // block of 16s is written.
        const uint8_t pad = static_cast<uint8_t>(b - _partialLength);
        std::memset(_partial + _partialLength, pad, pad);
        _transform(_partial, out + written, b);
        OPENSSL_cleanse(_partial, b);
        _partialLength = 0;
        return written + b;
    }
    // _process has kept the last full block back, so any other count means a broken length. An
    // empty ciphertext fails here too, since padded output has at least one block.
    if (_partialLength != b) {
        throw CryptoPP::Exception(CryptoPP::Exception::INVALID_DATA_FORMAT,
                                  "StreamTransformationFilter: ciphertext length is not a multiple of block size");
    }
    // Decrypted into a local block, so that neither the padding nor a block with bad padding
    // reaches out.
    uint8_t last[16];
    _transform(_partial, last, b);
    OPENSSL_cleanse(_partial, b);
    _partialLength = 0;
    const uint8_t pad = last[b - 1];
    // The range is tested first, which keeps the index in the loop from going below 0. If the last
    // of 16 bytes is 4, the last four must all be 4 and 12 bytes are delivered; a pad of 16
    // delivers none.
    bool valid = pad >= 1 && pad <= b;
    for (uint32_t i = 0; valid && i < pad; ++i) {
        valid = last[b - 1 - i] == pad;
    }
    if (!valid) {
        OPENSSL_cleanse(last, sizeof(last));
        throw CryptoPP::Exception(CryptoPP::Exception::INVALID_DATA_FORMAT,
                                  "StreamTransformationFilter: invalid PKCS #7 block padding found");
    }
    std::memcpy(out + written, last, b - pad);
    OPENSSL_cleanse(last, sizeof(last));
    return written + b - pad;
}

}  // namespace sefo::crypto::_filter::impl
