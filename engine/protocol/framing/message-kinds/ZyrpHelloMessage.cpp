#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"

#include <new>
#include <string>
#include <utility>

#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

using namespace _struct::body;
using _struct::getU16;
using _struct::getU32;
using _struct::putU16;
using _struct::putU32;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpHelloMessage";
constexpr uint8_t ABORT_ = ZyrpStructAbortExtensionBody::CODE_;

// f(), with a structure's refusal passed on as the message's.
template <class F>
auto wrapped(int line, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, line, &e);
    }
}
}  // namespace

ZyrpHelloMessage::ZyrpHelloMessage(ZyrpMessageHeader* header)
    : ZyrpBodyChainMessage(header, CLAZZ, "Unknown next message body on HelloMessage."),
      ZyrpApplicationAttributeMembers(this, CLAZZ),
      ZyrpProtocolVersionMember(CLAZZ),
      ZyrpChallengeResponseMember(CLAZZ),
      ZyrpKeyExchangeResponseMembers(CLAZZ) {
    header->setCommandType(CMD_);
}

void ZyrpHelloMessage::_set_modes(uint8_t copy, uint8_t overwrite, uint8_t faultAction) {
    _modeCopy = copy;
    _modeOverwrite = overwrite;
    _modeFaultAction = faultAction;
}

void ZyrpHelloMessage::setEncoding(uint16_t codePage) {
    if (!ZyrpStructEncoding::supportedEncoding(codePage)) {
        throw ZyrpMessageException(CLAZZ, __LINE__, std::string("Unsupported transport encoding."));
    }
    _encodings.addEncoding(codePage);
}

uint16_t ZyrpHelloMessage::getEncoding() const {
    return wrapped(__LINE__, [&] { return _encodings.getEncoding(0); });
}

void ZyrpHelloMessage::setDestinationPath(uint16_t length, const void* bytes) {
    if (_source) {
        throw ZyrpMessageException(CLAZZ, __LINE__,
                                   std::string("A source was already loaded though specifying a destination."));
    }
    wrapped(__LINE__, [&] { _body(_destination, __LINE__).setPath(length, bytes); });
}

uint16_t ZyrpHelloMessage::addSourcePath(uint16_t length, const void* bytes) {
    if (_destination) {
        throw ZyrpMessageException(CLAZZ, __LINE__,
                                   std::string("A destination was already loaded though specifying a source."));
    }
    return wrapped(__LINE__, [&] { return _body(_source, __LINE__).addPath(length, bytes); });
}

uint16_t ZyrpHelloMessage::getSourcePathLength(uint16_t index) const {
    if (!_source) return 0;
    return wrapped(__LINE__, [&] { return _source->getPathLength(index); });
}

uint16_t ZyrpHelloMessage::addBlockCipherTransformation(uint8_t id) {
    return wrapped(__LINE__, [&] { return _body(_cipher, __LINE__).addTransformation(id); });
}

uint8_t ZyrpHelloMessage::getBlockCipherTransformation(uint16_t index) const {
    if (!_cipher) return 0;
    return wrapped(__LINE__, [&] { return _cipher->getTransformation(index); });
}

uint8_t ZyrpHelloMessage::getMessageDigestAlgorithm(uint16_t index) const {
    if (!_digest) return 0;
    return wrapped(__LINE__, [&] { return _digest->getAlgorithm(index); });
}

void ZyrpHelloMessage::_describe_chain(ZyrpMessageBodyChain& chain) {
    chain.single(Destination::CODE_, _destination);
    chain.single(Source::CODE_, _source);
    chain.single(NoApplicationIO::CODE_, _noAppIO);
    chain.single(ChallengeResponse::CODE_, _response);
    chain.single(BlockCipher::CODE_, _cipher);
    chain.single(Compressor::CODE_, _compressor);
    chain.single(MessageDigest::CODE_, _digest);
    chain.pair(KeyExchangeResponse::CODE_, _keyExchange1, _keyExchange2, THIRD_TEXT_);
    chain.single(ABORT_, _abortSlot());
    chain.single(ProtocolVersion::CODE_, _version);
    chain.list(ApplicationAttribute::CODE_, _attributes);
    chain.single(SecondaryChannelRequest::CODE_, _secondary);
}

uint32_t ZyrpHelloMessage::_fixed_length() const {
    return FIXED_BYTES_ + _properties._length() + _encodings._length();
}

void ZyrpHelloMessage::_fix_fixed() {
    _properties._fix2send();
    _encodings._fix2send();
}

void ZyrpHelloMessage::_send_fixed(filter::ZyrpMessageIOFilter* io) {
    uint8_t fixed[FIXED_BYTES_] = {_nextBody, _flags.get(), 0, _appType};
    putU16(fixed + 4,
           static_cast<uint16_t>((_modeCopy << 10) | ((_modeOverwrite & 0x3F) << 4) | (_modeFaultAction & 0x0F)));
    putU32(fixed + 8, _options);
    io->s_send(fixed, sizeof fixed, 0);
    _properties.s_send(io);
    _encodings.s_send(io);
}

void ZyrpHelloMessage::_recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
    uint8_t fixed[FIXED_BYTES_];
    _struct::readFully(io, fixed, sizeof fixed, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).");
    budget.spend(FIXED_BYTES_, __LINE__);
    _nextBody = fixed[0];
    _flags.assign(fixed[1]);
    _appType = fixed[3];
    const uint16_t modes = getU16(fixed + 4);
    _set_modes(static_cast<uint8_t>(modes >> 10), (modes >> 4) & 0x3F, modes & 0x0F);
    _options = getU32(fixed + 8);
    budget.spend(_properties.s_recv(io, budget.left()), __LINE__);
    budget.spend(_encodings.s_recv(io, budget.left()), __LINE__);
}

void ZyrpHelloMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%02x][%02x][%02x][%02x][%02x][%08x]", _nextBody, _flags.get(), _appType,
                   _modeCopy, _modeOverwrite, _modeFaultAction, _options);
}

}  // namespace _zyr::proto::msg
