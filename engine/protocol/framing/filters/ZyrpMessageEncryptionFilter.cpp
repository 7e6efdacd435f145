#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/crypto/SefoCipher.h"
#include "sefo/crypto/SefoMac.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::filter {

using sefo::crypto::SefoCipher;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::filter::ZyrpMessageEncryptionFilter";

// Pieces of plaintext shorter than this are encrypted through a block of the
// filter's own in sendNextTo's message: room that the transport lends is
// worth its calls for the bulk of a message only.
constexpr size_t IN_PLACE_LEAST = 4096;
// Room for an IV, the cipher's last bytes (a pad block, a GCM tag) and a MAC.
constexpr size_t SMALL_MOST = 128;

uint8_t* allocate(size_t length, int line) {
    auto* p = static_cast<uint8_t*>(std::malloc(length == 0 ? 1 : length));
    if (p == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, line, std::bad_alloc());
    return p;
}
}  // namespace

ZyrpMessageEncryptionFilter::ZyrpMessageEncryptionFilter(uint8_t cipherId, const uint8_t* key, size_t keyLength,
                                                         uint8_t digestId, bool noDataIntegrity, const uint8_t* aaData,
                                                         size_t aaDataLength)
    : _suite(cipherId, key, keyLength, digestId, noDataIntegrity, aaData, aaDataLength, CLAZZ, "encryption") {}

ZyrpMessageEncryptionFilter::~ZyrpMessageEncryptionFilter() = default;

void ZyrpMessageEncryptionFilter::_discard() {
    _secureHeader.reset();
    _secure.reset();
    _encrypted.reset();
    _capacity = _written = 0;
}

void ZyrpMessageEncryptionFilter::msg_header_start(ZyrpMessageHeader* header) {
    if (header == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _discard();
    _secureHeader.reset(ZyrpMessageHeader::createInstance(true));
    const size_t block = _suite.blockSize();
    _declared = header->getLength();
    uint8_t ivBytes[SMALL_MOST];
    uint8_t* iv = ivBytes;
    if (_out == nullptr) {
        _capacity = static_cast<size_t>(_declared) + 2 * block;
        _encrypted = ZyrpBlockPool::shared().take(_capacity, CLAZZ, __LINE__);
        iv = _encrypted.get();
    } else if (block > sizeof ivBytes) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_ivs.take(iv, block)) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    }
    _secureHeader->addMessageBodyEncodingFlags(ZyrpSecureMessage::BODY_ENCODING_FLAG_);
    const uint32_t sequence = _sequence++;
    _secureHeader->setMessageBodyEncodingSequence(sequence);
    if (header->isSecure()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _plainType = header->getCommandType();
    _secureHeader->setMessageBodyEncodingCommandType(_plainType);
    _secureHeader->setNonEncodedCommandType(header->isCompressed() ? header->getNonEncodedCommandType() : _plainType);
    _suite.begin(SefoCipher::ENCRYPT_MODE, iv, sequence, sequence, _plainType);
    _written = block;
    _plaintextBytes = 0;
    if (_out != nullptr) _sendHead(iv, block);
}

void ZyrpMessageEncryptionFilter::_sendHead(const uint8_t* iv, size_t block) {
    // The headers go first, so the encrypted data's length is declared
    // before the cipher has written it: the cipher tells it exactly from
    // the plaintext's, which the plain header declared.
    _declaredEncrypted = block + static_cast<size_t>(_suite.cipher().getOutputSize(_declared));
    _secure.reset(ZyrpSecureMessage::createInstance(_secureHeader.release(), nullptr));
    _secure->_set_encrypted(_declaredEncrypted, nullptr);
    _secure->_set_mac(_suite.mac() != nullptr ? _suite.macLength() : 0, nullptr);
    _secure->_fix2send();
    _secure->s_send_head(_out);
    _out->s_send(iv, block, 0);
}

void ZyrpMessageEncryptionFilter::_sendEncrypted(const uint8_t* data, size_t length) {
    const size_t block = _suite.blockSize();
    while (length > 0) {
        size_t room = 0;
        uint8_t* at = length >= IN_PLACE_LEAST ? _out->s_reserve(length + block, room) : nullptr;
        if (at != nullptr && room <= 2 * block) {
            _out->s_commit(0);
            at = nullptr;
        }
        size_t taken = 0;
        size_t produced = 0;
        if (at != nullptr) {
            // What the cipher may hold back of earlier pieces comes out with
            // this one: a block's room is left for it.
            taken = std::min(length, room - block);
            // Not a scope guard: giving the room back may itself fail on
            // the socket, and that must not throw out of a destructor.
            try {
                produced = static_cast<size_t>(_suite.cipher().update(data, taken, at, room));
            } catch (...) {
                _out->s_commit(0);
                throw;
            }
            _out->s_commit(produced);
        } else {
            uint8_t piece[IN_PLACE_LEAST + SMALL_MOST];
            taken = std::min(length, IN_PLACE_LEAST);
            produced = static_cast<size_t>(_suite.cipher().update(data, taken, piece, sizeof piece));
            _out->s_send(piece, produced, 0);
        }
        _written += produced;
        data += taken;
        length -= taken;
    }
}

void ZyrpMessageEncryptionFilter::_sendEnd() {
    uint8_t last[SMALL_MOST];
    if (_suite.cipher().getOutputSize(0) > sizeof last) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const size_t produced = static_cast<size_t>(_suite.cipher().doFinal(nullptr, 0, last, sizeof last));
    _out->s_send(last, produced, 0);
    _written += produced;
    if (_written != _declaredEncrypted) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Unexpected length of encrypted data (seq=%u, written=%zu, declared=%zu, msg_type=%u).",
                     _sequence - 1, _written, _declaredEncrypted, static_cast<unsigned>(_plainType));
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    if (sefo::crypto::SefoMac* mac = _suite.mac()) {
        uint8_t code[SMALL_MOST];
        if (_suite.macLength() > sizeof code) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        mac->doFinal(nullptr, 0, code, _suite.macLength());
        _out->s_send(code, _suite.macLength(), 0);
    }
    _out->msg_payload_end();
}

void ZyrpMessageEncryptionFilter::s_send(const void* data, size_t length, int) {
    if (_out != nullptr ? !_secure : !_encrypted) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The buffer holds what the header declared: more is refused before
    // the cipher could write past it.
    if (length > _declared - _plaintextBytes) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (_out != nullptr) {
        _sendEncrypted(static_cast<const uint8_t*>(data), length);
    } else {
        _written += _suite.cipher().update(data, length, _encrypted.get() + _written, _capacity - _written);
    }
    _plaintextBytes += length;
    if (_suite.mac() != nullptr) _suite.mac()->update(data, length);
}

void ZyrpMessageEncryptionFilter::msg_header_end(bool endOfStream) {
    if (endOfStream) _discard();
}

void ZyrpMessageEncryptionFilter::msg_header_end(const _zyr::_rt::ZyrException&) {
    _discard();
    _out = nullptr;
}

void ZyrpMessageEncryptionFilter::msg_payload_start(ZyrpMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (message->isSecure()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (_out != nullptr) {
        // The headers went out as the message started; the message stays
        // its writer's.
        if (!_secure) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        return;
    }
    if (!_secureHeader) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrpMessage* source = message;
    if (message->isCompressed()) source = static_cast<ZyrpCompressedMessage*>(message)->takeSource();
    _secure.reset(ZyrpSecureMessage::createInstance(_secureHeader.get(), source));
    _secureHeader.release();
}

void ZyrpMessageEncryptionFilter::msg_payload_end() {
    if (!_secure) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (_out != nullptr) {
        sefo::_rt::SefoScopeGuard done([this] {
            _discard();
            _out = nullptr;
        });
        _sendEnd();
        return;
    }
    _written += _suite.cipher().doFinal(nullptr, 0, _encrypted.get() + _written, _capacity - _written);
    const size_t block = _suite.blockSize();
    const size_t unused = _capacity - _written;
    if (unused > block) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Unexpected remaining length of encrypted data (seq=%u, remaining=%zu[proc=%zu, supp=%zu], "
                     "block_size=%zu, msg_type=%u, msg_get_length=%u).",
                     _sequence - 1, unused, _written, static_cast<size_t>(_plaintextBytes), block,
                     static_cast<unsigned>(_plainType), _declared);
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    if (sefo::crypto::SefoMac* mac = _suite.mac()) {
        ZyrpMallocBytes code(allocate(_suite.macLength(), __LINE__));
        mac->doFinal(nullptr, 0, code.get(), _suite.macLength());
        _secure->setMacBufferPtr(_suite.macLength(), code.release());
    }
    _secure->setEncryptedBuffer(_written, std::move(_encrypted));
    _capacity = _written = 0;
}

void ZyrpMessageEncryptionFilter::msg_payload_end(const _zyr::_rt::ZyrException&) {
    _discard();
    _out = nullptr;
}

ZyrpSecureMessage* ZyrpMessageEncryptionFilter::takeEncrypted() {
    return _secure.release();
}

void ZyrpMessageEncryptionFilter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpMessageEncryptionFilter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::msg::filter
