#include "engine/protocol/messages/ZyrpResponseMessage.h"

#include <new>

#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

using namespace _struct::body;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpResponseMessage";
}  // namespace

ZyrpResponseMessage::ZyrpResponseMessage(ZyrpMessageHeader* header)
    : ZyrpBodyChainMessage(header, CLAZZ, "Unknown next message body on ResponseMessage."),
      ZyrpChallengeMember(CLAZZ),
      ZyrpSourceMember(CLAZZ),
      ZyrpKeyExchangeResponseMembers(CLAZZ),
      ZyrpProtocolVersionMember(CLAZZ),
      ZyrpApplicationAttributeMembers(this, CLAZZ),
      ZyrpOperationExtraOptionsMember(CLAZZ),
      ZyrpOperationModuleControlMember(CLAZZ) {
    header->setCommandType(CMD_);
}

void ZyrpResponseMessage::fixEnvironmentModifier() {
    if (_modifiers.current() == nullptr) return;
    _modifiers.fix();
    _reset_length_cache();
    _length();
}

void ZyrpResponseMessage::nextEnvironmentModifier() {
    try {
        _modifiers.next(CLAZZ, __LINE__);
    } catch (const _struct::ZyrpStructException&) {
        throw ZyrpMessageException(CLAZZ, __LINE__);
    }
}

void ZyrpResponseMessage::_describe_chain(ZyrpMessageBodyChain& chain) {
    chain.single(SessionProperties::CODE_, _properties);
    chain.single(Challenge::CODE_, _challenge);
    chain.single(BlockCipher::CODE_, _cipher);
    chain.single(Compressor::CODE_, _compressor);
    chain.single(MessageDigest::CODE_, _digest);
    chain.pair(KeyExchangeResponse::CODE_, _keyExchange1, _keyExchange2, THIRD_TEXT_);
    chain.single(Error::CODE_, _error);
    chain.single(ZyrpStructAbortExtensionBody::CODE_, _abortSlot());
    chain.single(ProtocolVersion::CODE_, _version);
    chain.list(ApplicationAttribute::CODE_, _attributes);
    chain.list(EnvironmentModifier::CODE_, _modifiers);
    chain.single(ExtraOptions::CODE_, _extraOptions);
    chain.single(ModuleControl::CODE_, _moduleControl);
    chain.single(Source::CODE_, _source);
    chain.single(SecondaryChannelOptions::CODE_, _secondary);
}

void ZyrpResponseMessage::_send_fixed(filter::ZyrpMessageIOFilter* io) {
    const uint8_t fixed[FIXED_BYTES_] = {_nextBody, _flags.get(), 0, 0};
    io->s_send(fixed, 1, 0);
    io->s_send(fixed + 1, 1, 0);
    io->s_send(fixed + 2, 2, 0);
}

void ZyrpResponseMessage::_recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
    uint8_t fixed[FIXED_BYTES_];
    _struct::readFully(io, fixed, sizeof fixed, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).");
    budget.spend(FIXED_BYTES_, __LINE__);
    _nextBody = fixed[0];
    _flags.assign(fixed[1]);
}

void ZyrpResponseMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%02x][%p][%p][%p][%p][%p][%p][%p][%p][%p]", _nextBody, _flags.get(),
                   static_cast<const void*>(_properties.get()), static_cast<const void*>(_challenge.get()),
                   static_cast<const void*>(_cipher.get()), static_cast<const void*>(_compressor.get()),
                   static_cast<const void*>(_digest.get()), static_cast<const void*>(_error.get()),
                   static_cast<const void*>(const_cast<ZyrpResponseMessage*>(this)->_abortSlot().get()),
                   static_cast<const void*>(_version.get()), static_cast<const void*>(_secondary.get()));
}

}  // namespace _zyr::proto::msg
