#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"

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
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::filter {

using sefo::crypto::SefoCipher;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::filter::ZyrpMessageEncryptionFilter";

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
    _capacity = static_cast<size_t>(_declared) + 2 * block;
    _encrypted = ZyrpBlockPool::shared().take(_capacity, CLAZZ, __LINE__);
    uint8_t* iv = _encrypted.get();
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
}

void ZyrpMessageEncryptionFilter::s_send(const void* data, size_t length, int) {
    if (!_encrypted) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The buffer holds what the header declared: more is refused before
    // the cipher could write past it.
    if (length > _declared - _plaintextBytes) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _written += _suite.cipher().update(data, length, _encrypted.get() + _written, _capacity - _written);
    _plaintextBytes += length;
    if (_suite.mac() != nullptr) _suite.mac()->update(data, length);
}

void ZyrpMessageEncryptionFilter::msg_header_end(bool endOfStream) {
    if (endOfStream) _discard();
}

void ZyrpMessageEncryptionFilter::msg_header_end(const _zyr::_rt::ZyrException&) {
    _discard();
}

void ZyrpMessageEncryptionFilter::msg_payload_start(ZyrpMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (message->isSecure()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (!_secureHeader) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrpMessage* source = message;
    if (message->isCompressed()) source = static_cast<ZyrpCompressedMessage*>(message)->takeSource();
    _secure.reset(ZyrpSecureMessage::createInstance(_secureHeader.get(), source));
    _secureHeader.release();
}

void ZyrpMessageEncryptionFilter::msg_payload_end() {
    if (!_secure) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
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
