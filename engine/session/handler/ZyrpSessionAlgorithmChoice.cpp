#include "engine/session/handler/ZyrpSessionAlgorithmChoice.h"

#include <algorithm>
#include <bit>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"

namespace _zyr::proto {

namespace {
constexpr const char* kClazz = "_zyr::proto::ZyrpSessionHandler";

using BlockCipher = msg::_struct::body::ZyrpStructBlockCipherExtensionBody;
using MessageDigest = msg::_struct::body::ZyrpStructMessageDigestExtensionBody;

constexpr uint8_t FLAG_HEADER_MESSAGES_ = 0x80;
constexpr uint8_t FLAG_CONTENT_MESSAGES_ = 0x40;
constexpr uint8_t FLAG_CONTENTS_ = 0x01;
constexpr uint8_t FLAG_EXT_NO_DATA_INTEGRITY_ = 0x80;

template <typename List, typename Code>
bool contains(const List& list, Code code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}
}  // namespace

void ZyrpSessionAlgorithmChoice::_recordOffers(const msg::ZyrpHelloMessage& hello) {
    const uint16_t ciphers = hello.getBlockCipherNumberOfTransformations();
    if (ciphers > 0) {
        _cipherFlagsNotified = hello.getBlockCipherFlags();
        _cipherFlagsExtensionNotified = hello.getBlockCipherFlagsExtension();
        for (uint16_t i = 0; i < ciphers; ++i) {
            const uint8_t code = hello.getBlockCipherTransformation(i);
            _transformationsNotified.push_back(code);
            _SEFOLogDebug(kClazz, 0, __LINE__, "notify_hello_msg cipher=%u", code);
        }
    }
    const uint16_t digests = hello.getNumberOfMessageDigestAlgorithms();
    for (uint16_t i = 0; i < digests; ++i) {
        const uint8_t code = hello.getMessageDigestAlgorithm(i);
        _digestsNotified.push_back(code);
        _SEFOLogDebug(kClazz, 0, __LINE__, "notify_hello_msg digest_alg=%u", code);
    }
    if (hello.getCompressorFlagsAlgorithm() != 0) {
        _compressorAlgorithmNotified = hello.getCompressorFlagsAlgorithm();
        _compressorLevelsNotified = hello.getCompressorFlagsLevel();
        _compressorFlagsNotified = hello.getCompressorFlags();
        _SEFOLogDebug(kClazz, 0, __LINE__, "notify_hello_msg compress %u, %u, %02x", _compressorAlgorithmNotified,
                      _compressorLevelsNotified, _compressorFlagsNotified);
    }
}

void ZyrpSessionAlgorithmChoice::notifyHello(const msg::ZyrpHelloMessage& hello, ZyrpSessionProperties& properties,
                                             const Circumstances& circumstances) {
    _recordOffers(hello);

    decideCipherTransformation(properties, circumstances);
    if (BlockCipher::isDefined(_decidedTransformation)) {
        properties.setBlockCipherTransformation(
            _decidedTransformation, (_decidedCipherFlags & FLAG_HEADER_MESSAGES_) != 0,
            (_decidedCipherFlags & FLAG_CONTENT_MESSAGES_) != 0, (_decidedCipherFlags & FLAG_CONTENTS_) != 0);
        properties.setNoDataIntegrityChecking((_decidedCipherFlagsExtension & FLAG_EXT_NO_DATA_INTEGRITY_) != 0);
        _SEFOLogDebug(kClazz, 0, __LINE__, "notify_hello_msg cipher_spec[%u, %02x, %02x]", _decidedTransformation,
                      _decidedCipherFlags, _decidedCipherFlagsExtension);
    }

    decideDigest(properties);
    if (MessageDigest::isDefined(_decidedDigest)) {
        properties.setMessageDigset(_decidedDigest, _decidedDigestLength);
        _SEFOLogDebug(kClazz, 0, __LINE__, "notify_hello_msg digest_spec[%u, %u]", _decidedDigest,
                      _decidedDigestLength);
    }

    if (decideCompressor() != 0) {
        properties.setCompressor(_decidedCompressorAlgorithm, _decidedCompressorLevel,
                                 (_decidedCompressorFlags & FLAG_HEADER_MESSAGES_) != 0,
                                 (_decidedCompressorFlags & FLAG_CONTENT_MESSAGES_) != 0, false);
        _SEFOLogDebug(kClazz, 0, __LINE__, "notify_hello_msg compress_spec[%u, %u, %02x]", _decidedCompressorAlgorithm,
                      _decidedCompressorLevel, _decidedCompressorFlags);
    }

    const uint64_t size = decideBufferSize(hello.getBufferSize(), properties.getBufferSizeToNotify());
    properties.setBufferSize(size);
    _SEFOLogDebug(kClazz, 0, __LINE__, "notify_hello_msg sess_buffer_size (%llu).",
                  static_cast<unsigned long long>(size));

    properties.setCharacterTransferEncoding(hello.getEncoding());
}

void ZyrpSessionAlgorithmChoice::decideCipherTransformation(const ZyrpSessionProperties& properties,
                                                            const Circumstances& circumstances) {
    if (properties.isNoBlockCipherTransformation()) {
        _decidedTransformation = TRANSFORMATION_PLAIN_;
        _decidedCipherFlags = 0;
        _decidedCipherFlagsExtension = 0;
        _SEFOLogDebug(kClazz, 0, __LINE__, "decided_cipher skipped [force_plain].");
        return;
    }
    const bool skipCryptographic = circumstances.skipsCryptographic();
    bool skipReported = false;
    const uint64_t configured = properties.getNumberOfBlockCipherTransformations();
    for (uint64_t i = 0; i < configured; ++i) {
        const uint8_t code = properties.getBlockCipherTransformation(i);
        _SEFOLogDebug(kClazz, 0, __LINE__, "decide_cipher transform=%u", code);
        if (skipCryptographic && BlockCipher::isCryptographicTransformation(code)) {
            if (!skipReported) {
                _SEFOLogInfo(kClazz, 0, __LINE__,
                             "Cryptographic transformation was skipped since server certificate security is not "
                             "required and a key exchange is not performed.");
                skipReported = true;
            }
            continue;
        }
        if (!findInTransformationsNotified(code)) continue;
        _decidedTransformation = code;
        _decidedCipherFlags = static_cast<uint8_t>(_cipherFlagsNotified & ~FLAG_CONTENTS_);
        _decidedCipherFlagsExtension = _cipherFlagsExtensionNotified;
        if (properties.isRequireDataIntegrityChecking() &&
            (_decidedCipherFlagsExtension & FLAG_EXT_NO_DATA_INTEGRITY_) != 0) {
            _SEFOLogInfo(kClazz, 0, __LINE__,
                         "Rejecting a request from the client to disable data integrity checking.");
            _decidedCipherFlagsExtension =
                static_cast<uint8_t>(_decidedCipherFlagsExtension & ~FLAG_EXT_NO_DATA_INTEGRITY_);
        }
        return;
    }
}

uint16_t ZyrpSessionAlgorithmChoice::decideDigest(const ZyrpSessionProperties& properties) {
    const bool needsSafe =
        BlockCipher::isCryptographicTransformationRequiringCryptographicDigest(_decidedTransformation);
    bool skipReported = false;
    const uint64_t configured = properties.getNumberOfMessageDigestAlgorithms();
    for (uint64_t i = 0; i < configured; ++i) {
        const uint8_t code = properties.getMessageDigestAlgorithm(i);
        _SEFOLogDebug(kClazz, 0, __LINE__, "decide_digest alg=%u", code);
        if (needsSafe && !MessageDigest::isSafeCryptographic(code)) {
            if (!skipReported) {
                _SEFOLogInfo(kClazz, 0, __LINE__,
                             "Non-cryptographic hash was skipped since a cipher transformation was chosen for "
                             "transport.");
                skipReported = true;
            }
            continue;
        }
        if (!findInDigestsNotified(code)) continue;
        _decidedDigest = code;
        _decidedDigestLength = MessageDigest::lengthInBits(code);
        return _decidedDigestLength;
    }
    _decidedDigest = DIGEST_NONE_;
    _decidedDigestLength = 0;
    return 0;
}

uint8_t ZyrpSessionAlgorithmChoice::decideCompressor() {
    if (std::popcount(_compressorLevelsNotified) == 1) {
        _decidedCompressorAlgorithm = _compressorAlgorithmNotified;
        _decidedCompressorLevel = _compressorLevelsNotified;
        _decidedCompressorFlags = static_cast<uint8_t>(_compressorFlagsNotified & ~FLAG_CONTENTS_);
        return _decidedCompressorAlgorithm;
    }
    _decidedCompressorAlgorithm = 0;
    _decidedCompressorLevel = 0;
    return 0;
}

uint64_t ZyrpSessionAlgorithmChoice::decideBufferSize(uint64_t a, uint64_t b) {
    return std::min(a == 0 ? BUFFER_SIZE_UNLIMITED_ : a, b == 0 ? BUFFER_SIZE_UNLIMITED_ : b);
}

bool ZyrpSessionAlgorithmChoice::findInTransformationsNotified(uint8_t code) const {
    return contains(_transformationsNotified, code);
}

bool ZyrpSessionAlgorithmChoice::findInDigestsNotified(uint8_t code) const {
    return contains(_digestsNotified, code);
}

bool ZyrpSessionAlgorithmChoice::findInEncodingsNotified(uint16_t codePage) const {
    return contains(_encodingsNotified, codePage);
}

}  // namespace _zyr::proto
