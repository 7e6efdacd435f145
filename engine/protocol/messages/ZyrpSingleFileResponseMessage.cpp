#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"

#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg {

using _struct::body::ZyrpStructErrorExtensionBody;

ZyrpSingleFileResponseMessage::ZyrpSingleFileResponseMessage(ZyrpMessageHeader* header)
    : ZyrpBodyChainMessageOn(header, CLAZZ_, "Unknown next message body on SingleFileResponseMessage."),
      ZyrpStructErrorMember(CLAZZ_),
      ZyrpStructFileStatMember(CLAZZ_) {
    header->setCommandType(CMD_);
}

ZyrpSingleFileResponseMessage* ZyrpSingleFileResponseMessage::createInstance(uint32_t fileSequence) {
    ZyrpSingleFileResponseMessage* m = _create_to_send(false);
    m->_fileSequence = fileSequence;
    return m;
}

void ZyrpSingleFileResponseMessage::_describe_chain(ZyrpMessageBodyChain& chain) {
    chain.single(ZyrpStructErrorExtensionBody::CODE_, _error.slot());
    chain.single(ResumeSpec::CODE_, _resumeSpec);
    chain.single(Stat::CODE_, _fileStat.slot());
}

void ZyrpSingleFileResponseMessage::_send_fixed(filter::ZyrpMessageIOFilter* io) {
    uint8_t fixed[FIXED_BYTES_] = {_nextBody, _fixedFlags, 0, 0};
    _struct::putU32(fixed + 4, _fileSequence);
    fixed[8] = 0;
    io->s_send(fixed, sizeof fixed, 0);
    _response.s_send(io);
}

void ZyrpSingleFileResponseMessage::_recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
    uint8_t fixed[FIXED_BYTES_];
    budget.spend(FIXED_BYTES_ + _struct::body::ZyrpStructFileResponse::LEN_, __LINE__);
    _struct::readFully(io, fixed, sizeof fixed, CLAZZ_, __LINE__);
    _nextBody = fixed[0];
    _fixedFlags = fixed[1];
    _fileSequence = _struct::getU32(fixed + 4);
    _response.s_recv(io);
}

void ZyrpSingleFileResponseMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ_, 0, __LINE__, "[%02x]", _nextBody);
}

}  // namespace _zyr::proto::msg
