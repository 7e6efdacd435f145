#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"

#include <openssl/crypto.h>

#include <new>
#include <utility>

#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/structs/ZyrpStructMessageHeader.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/crypto/SefoCipher.h"
#include "sefo/crypto/SefoMac.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::filter {

using sefo::crypto::SefoCipher;
using sefo::crypto::SefoMac;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::filter::ZyrpMessageDecryptionFilter";

[[noreturn]] void refuse(int line, const char* text) {
    throw _zyr::proto::ZyrpException(CLAZZ, line, text, 0);
}

// The handshake's messages carry the authentication tokens; file data,
// listings and text are not wiped, which keeps the wipe off the transfer
// path.
bool isHandshake(uint8_t type) {
    using Header = _zyr::proto::msg::_struct::header::ZyrpStructMessageHeader;
    return type == Header::CMD_TYPE_WELCOME_ || type == Header::CMD_TYPE_HELLO_ || type == Header::CMD_TYPE_REQ_ ||
           type == Header::CMD_TYPE_RESP_;
}
}  // namespace

ZyrpMessageDecryptionFilter::ZyrpMessageDecryptionFilter(uint8_t cipherId, const uint8_t* key, size_t keyLength,
                                                         uint8_t digestId, bool noDataIntegrity, const uint8_t* aaData,
                                                         size_t aaDataLength)
    : _suite(cipherId, key, keyLength, digestId, noDataIntegrity, aaData, aaDataLength, CLAZZ, "decryption"),
      _reader(CLAZZ) {
    if (_suite.mac() != nullptr) {
        _calculatedMac.reset(static_cast<uint8_t*>(std::calloc(_suite.macLength(), 1)));
        if (!_calculatedMac) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
}

ZyrpMessageDecryptionFilter::~ZyrpMessageDecryptionFilter() {
    _wipePlaintext();
}

void ZyrpMessageDecryptionFilter::_wipePlaintext() noexcept {
    if (_plaintext && _writtenLength != 0) OPENSSL_cleanse(_written, _writtenLength);
    _writtenLength = 0;
}

void ZyrpMessageDecryptionFilter::setEncrypted(ZyrpSecureMessage* secure) {
    if (secure == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _reader.forget();
    const uint32_t sequence = secure->getMessageBodyEncodingSequence();
    const uint8_t type = secure->getMessageBodyEncodingCommandType();
    if (sequence == _last) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "SEQ_DUPLICATION : prev(%u) == in(%u)", _last, sequence);
    } else if (sequence != _last + 1) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "SEQ_JUMP : prev(%u) - in(%u) != 1", _last, sequence);
    }
    _last = sequence;

    const size_t block = _suite.blockSize();
    const uint8_t* encrypted = secure->getEncryptedPtr();
    const size_t length = secure->getEncryptedLength();
    if (encrypted == nullptr || length < block)
        refuse(__LINE__, "Unexpected encryption data received in decryption filter.");
    if (_suite.mac() != nullptr && (secure->getMacPtr() == nullptr || secure->getMacLength() != _suite.macLength())) {
        refuse(__LINE__, "Unexpected MAC data received in decryption filter.");
    }
    const Plaintext plain = _decrypt(encrypted, length, sequence, type, secure->takeBuffer());
    if (_suite.mac() != nullptr &&
        !SefoMac::isEqual(secure->getMacPtr(), secure->getMacLength(), _calculatedMac.get(), _suite.macLength())) {
        refuse(__LINE__, "MAC in secure message is invalid.");
    }
    if (sequence != _expected) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "INVALID SEQ OF SECURE MESSAGE : %u != %u (type=%u, decrypted[len=%u], encrypted[len=%u], "
                     "mac[%p, %u], macCalc[%p, %u]).",
                     _expected, sequence, static_cast<unsigned>(type), static_cast<unsigned>(plain.length),
                     static_cast<unsigned>(length), static_cast<const void*>(secure->getMacPtr()),
                     static_cast<unsigned>(secure->getMacLength()), static_cast<const void*>(_calculatedMac.get()),
                     static_cast<unsigned>(_suite.macLength()));
        refuse(__LINE__, "The received sequence in secure message is invalid.");
    }
    _expected = sequence + 1;
    _reader.start(plain.data, plain.length);
}

// Decrypts the ciphertext after the IV and, with a MAC, computes it over the
// plaintext into the calculated-MAC buffer; returns where the plaintext
// stands.
// The plaintext takes the place of the ciphertext in the envelope's own
// block (held, when the envelope had one): the bytes just read are still in
// the cache and no second block is touched. Otherwise it goes to the
// plaintext block, kept while no inner message took it and it is large
// enough, else a fresh one from the pool.
ZyrpMessageDecryptionFilter::Plaintext ZyrpMessageDecryptionFilter::_decrypt(const uint8_t* encrypted, size_t length,
                                                                             uint32_t sequence, uint8_t type,
                                                                             ZyrpPooledBytes held) {
    const size_t block = _suite.blockSize();
    const size_t ciphertext = length - block;
    const uint8_t* const start = held.get();
    _wipePlaintext();
    uint8_t* out;
    if (held && encrypted >= start && encrypted + length <= start + held.capacity()) {
        _plaintext = std::move(held);
        out = _plaintext.get() + (encrypted - start) + block;
    } else {
        if (_plaintext.capacity() < ciphertext || !_plaintext) {
            _plaintext.reset();
            _plaintext = ZyrpBlockPool::shared().take(ciphertext, CLAZZ, __LINE__);
        }
        out = _plaintext.get();
    }
    const size_t capacity = _plaintext.capacity() - static_cast<size_t>(out - _plaintext.get());
    _written = out;
    _writtenLength = isHandshake(type) ? ciphertext : 0;
    _suite.begin(SefoCipher::DECRYPT_MODE, encrypted, _expected, sequence, type);
    SefoCipher& cipher = _suite.cipher();
    SefoMac* mac = _suite.mac();
    if (mac == nullptr) {
        // The GCM tag or no integrity at all: the cipher's own failures stand.
        return {out, cipher.doFinal(encrypted + block, ciphertext, out, capacity)};
    }
    size_t produced = 0;
    bool failed = false;
    try {
        produced = cipher.update(encrypted + block, ciphertext, out, capacity);
        produced += cipher.doFinal(nullptr, 0, out + produced, capacity - produced);
    } catch (const sefo::_rt::SefoException&) {
        // Reported as a MAC mismatch below, once the MAC has been computed
        // over what was decrypted: the peer learns nothing of the padding.
        failed = true;
    }
    try {
        mac->doFinal(out, produced, _calculatedMac.get(), _suite.macLength());
    } catch (const sefo::_rt::SefoException& e) {
        throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
    if (failed) refuse(__LINE__, "MAC in secure message is invalid.");
    return {out, produced};
}

size_t ZyrpMessageDecryptionFilter::s_recv(void* data, size_t length, int) {
    return _reader.read(data, length);
}

const uint8_t* ZyrpMessageDecryptionFilter::s_recv_in_place(size_t length, ZyrpPooledBytes& block) {
    if (length == 0 || length != _reader.remaining() || !_plaintext) return nullptr;
    const uint8_t* at = _reader.readInPlace(length);
    block = std::move(_plaintext);
    _writtenLength = 0;
    return at;
}

void ZyrpMessageDecryptionFilter::msg_header_start(ZyrpMessageHeader* header) {
    _reader.keepHeader(header);
}

void ZyrpMessageDecryptionFilter::msg_header_end(bool endOfStream) {
    if (endOfStream) _reader.forget();
}

void ZyrpMessageDecryptionFilter::msg_header_end(const _zyr::_rt::ZyrException&) {
    _reader.forget();
}

void ZyrpMessageDecryptionFilter::msg_payload_start(ZyrpMessage* message) {
    _reader.keepMessage(message);
}

void ZyrpMessageDecryptionFilter::msg_payload_end() {
    if (_reader.remaining() != 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

void ZyrpMessageDecryptionFilter::msg_payload_end(const _zyr::_rt::ZyrException&) {
    _reader.forget();
}

void ZyrpMessageDecryptionFilter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpMessageDecryptionFilter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::msg::filter
