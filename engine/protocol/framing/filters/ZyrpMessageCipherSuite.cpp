/*
 * Turns negotiated ids into a ready cipher, key and integrity method, then rearms them for each
 * message. The constructor settles once which of three cases holds: an authenticating cipher, a
 * separate MAC, or no integrity. begin() follows that choice and must run before a message's data
 * goes through cipher() or mac(), since it sets the IV and the sequence number for both.
 */
#include "engine/protocol/framing/filters/ZyrpMessageCipherSuite.h"

#include <algorithm>
#include <cstring>

#include "engine/protocol/framing/filters/ZyrpMessageFilterUtility.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"
#include "sefo/crypto/SefoCipher.h"
#include "sefo/crypto/SefoMac.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace _zyr::proto::msg::filter {

using sefo::crypto::SefoCipher;
using sefo::crypto::SefoMac;

ZyrpMessageCipherSuite::ZyrpMessageCipherSuite(uint8_t cipherId, const uint8_t* key, size_t keyLength, uint8_t digestId,
                                               bool noDataIntegrity, const uint8_t* aaData, size_t aaDataLength,
                                               const char* clazz, const char* direction)
    : _clazz(clazz) {
    _cipher.reset(SefoCipher::createInstance(ZyrpMessageFilterUtility::toSefoCipherTransformation(cipherId)));
    const size_t keyBytes = ZyrpMessageFilterUtility::toSefoCipherKeyLength(cipherId);
    // A longer key is accepted, but only its first keyBytes bytes are used.
    if (key == nullptr || keyLength < keyBytes) throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__);
    _key = std::make_unique<sefo::crypto::key::SefoSecretKey>(
        key, keyBytes, ZyrpMessageFilterUtility::toSefoCipherKeyAlgorithm(cipherId));
    _blockSize = _cipher->getBlockSize();
    _authenticates = _cipher->canAuthenticateMessage();
    // An authenticating cipher takes the other branch whatever noDataIntegrity says. _mac then
    // stays null and macLength() is 0, although hasMac() is true.
    if (!noDataIntegrity && !_authenticates) {
        _mac.reset(SefoMac::createInstance(ZyrpMessageFilterUtility::toSefoMacAlgorithm(cipherId, digestId), false));
        if (SefoMac::isHmac(_mac->getAlgorithm())) {
            _mac->init(*_key, nullptr, 0);
        } else {
            // Keyed again with each message's IV; keyed here so that its
            // length is known.
            _macTakesIV = true;
            const uint8_t nonce[16] = {};
            _mac->init(*_key, nonce, std::min<uint32_t>(_blockSize, sizeof nonce));
        }
        _macLength = static_cast<uint16_t>(_mac->getMacLength());
    } else if (_authenticates) {
        // Layout of the 16 bytes: 0 to 7 the caller's data, 8 the cipher id, 9 the key length in
        // bytes, 10 and 11 from the IV, 12 to 15 the sequence. Caller data shorter than 8 bytes
        // leaves zeros behind it; longer data is cut.
        if (aaData != nullptr) std::memcpy(_aad, aaData, std::min<size_t>(aaDataLength, 8));
        _aad[8] = cipherId;
        _aad[9] = static_cast<uint8_t>(keyBytes);
    } else {
        // Integrity off is the peers' negotiated choice (off unless asked
        // for); each filter says so as a warning.
        _SEFOLogWarn(clazz, 0, __LINE__, "Disabling MAC for data integrity checking on this security channel for %s.",
                     direction);
    }
}

ZyrpMessageCipherSuite::~ZyrpMessageCipherSuite() = default;

const std::string& ZyrpMessageCipherSuite::getCipherAlgorithm() const {
    return _cipher->getAlgorithm();
}

std::string ZyrpMessageCipherSuite::getMacAlgorithm() const {
    if (_authenticates) return "AEAD";
    if (!_mac) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    return _mac->getAlgorithm();
}

void ZyrpMessageCipherSuite::begin(int mode, const uint8_t* iv, uint32_t aadSequence, uint32_t macSequence,
                                   uint8_t type) {
    if (_authenticates) {
        // Bytes 10 to 15 change with each message and must be in place before initWithAuth
        // receives the additional data; bytes 0 to 9 stay as the constructor left them.
        _aad[10] = iv[0];
        _aad[11] = iv[1];
        _struct::putU32(_aad + 12, aadSequence);
        _cipher->initWithAuth(mode, *_key, iv, _blockSize, _aad, AAD_BYTES_, nullptr, 0);
        return;
    }
    if (_mac) {
        // An HMAC keeps its key from the constructor and only needs the reset; a MAC that takes an
        // IV must be keyed anew first.
        if (_macTakesIV) _mac->init(*_key, iv, _blockSize);
        _mac->reset();
        // For macSequence 0x01020304 the MAC starts with 04 03 02 01, then the type. Both peers
        // must feed these five bytes ahead of the plaintext to get the same result.
        const uint8_t head[5] = {static_cast<uint8_t>(macSequence), static_cast<uint8_t>(macSequence >> 8),
                                 static_cast<uint8_t>(macSequence >> 16), static_cast<uint8_t>(macSequence >> 24),
                                 type};
        _mac->update(head, sizeof head);
    }
    _cipher->init(mode, *_key, iv, _blockSize);
}

}  // namespace _zyr::proto::msg::filter
