#include "engine/protocol/messages/ZyrpRequestMessage.h"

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
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpRequestMessage";

// f(), with a body's refusal passed on as the message's.
template <class F>
auto wrapped(int line, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, line, &e);
    }
}
}  // namespace

ZyrpRequestMessage::ZyrpRequestMessage(ZyrpMessageHeader* header)
    : ZyrpBodyChainMessage(header, CLAZZ, "Unknown next message body on RequestMessage."),
      ZyrpSourceMember(CLAZZ),
      ZyrpChallengeResponseMember(CLAZZ),
      ZyrpProtocolVersionMember(CLAZZ),
      ZyrpApplicationAttributeMembers(this, CLAZZ),
      ZyrpOperationExtraOptionsMember(CLAZZ),
      ZyrpOperationModuleControlMember(CLAZZ) {
    header->setCommandType(CMD_);
}

void ZyrpRequestMessage::setDestinationPath(uint16_t length, const void* bytes) {
    wrapped(__LINE__, [&] { _body(_destination, __LINE__).setPath(length, bytes); });
}

void ZyrpRequestMessage::setDestinationListFlags(uint8_t f) {
    wrapped(__LINE__, [&] { _body(_destinationList, __LINE__).setFlags(f); });
}

uint16_t ZyrpRequestMessage::addDestinationListPath(uint16_t length, const void* bytes) {
    return wrapped(__LINE__, [&] { return _body(_destinationList, __LINE__).addPath(length, bytes); });
}

uint16_t ZyrpRequestMessage::getDestinationListPathLength(uint16_t index) const {
    if (!_destinationList) return 0;
    return wrapped(__LINE__, [&] { return _destinationList->getPathLength(index); });
}

void ZyrpRequestMessage::_describe_chain(ZyrpMessageBodyChain& chain) {
    chain.single(Destination::CODE_, _destination);
    chain.single(DestinationList::CODE_, _destinationList);
    chain.single(Source::CODE_, _source);
    chain.single(ChallengeResponse::CODE_, _response);
    chain.single(X509Credentials::CODE_, _credentials);
    chain.single(KeyExchange::CODE_, _keyExchange);
    chain.single(ZyrpStructAbortExtensionBody::CODE_, _abortSlot());
    chain.single(ProtocolVersion::CODE_, _version);
    chain.single(TextBlock::CODE_, _textBlock);
    chain.single(OperationIndicator::CODE_, _indicator);
    chain.single(Mode::CODE_, _mode);
    chain.single(Path::CODE_, _path);
    chain.single(Fin::CODE_, _fin);
    chain.single(OperationOptions::CODE_, _options);
    chain.list(ApplicationAttribute::CODE_, _attributes);
    chain.single(ExtraOptions::CODE_, _extraOptions);
    chain.single(ModuleControl::CODE_, _moduleControl);
}

void ZyrpRequestMessage::_send_fixed(filter::ZyrpMessageIOFilter* io) {
    const uint8_t fixed[FIXED_BYTES_] = {_nextBody, _flags.get(), 0, 0};
    io->s_send(fixed, 1, 0);
    io->s_send(fixed + 1, 1, 0);
    io->s_send(fixed + 2, 2, 0);
}

void ZyrpRequestMessage::_recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
    uint8_t fixed[FIXED_BYTES_];
    _struct::readFully(io, fixed, sizeof fixed, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).");
    budget.spend(FIXED_BYTES_, __LINE__);
    _nextBody = fixed[0];
    _flags.assign(fixed[1]);
}

void ZyrpRequestMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%02x]", _nextBody, _flags.get());
}

}  // namespace _zyr::proto::msg
