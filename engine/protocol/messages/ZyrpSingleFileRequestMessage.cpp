#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"

#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg {

using _struct::body::ZyrpStructAbortExtensionBody;

ZyrpSingleFileRequestMessage::ZyrpSingleFileRequestMessage(ZyrpMessageHeader* header, uint32_t fileSequence)
    : ZyrpSingleFileMessageOn(header, fileSequence, CLAZZ_,
                              "Unknown next message body on ZyrpSingleFileRequestMessage."),
      ZyrpStructSourceIndexMember(CLAZZ_),
      ZyrpStructFileStatMember(CLAZZ_) {
    header->setCommandType(CMD_);
}

void ZyrpSingleFileRequestMessage::nextDirectoryRequest() {
    if (!_directoryRequests.hasNext()) throw ZyrpMessageException(CLAZZ_, __LINE__);
    _directoryRequests.next(CLAZZ_, __LINE__);
}

void ZyrpSingleFileRequestMessage::setDirectoryRequestFileAttributes(uint8_t type, uint16_t length, const void* bytes) {
    if (_dir()) _wrapped(__LINE__, [&] { _dir()->setFileAttributes(type, length, bytes); });
}

void ZyrpSingleFileRequestMessage::setDirectoryRequestPath(uint16_t length, const void* bytes) {
    if (_dir()) _wrapped(__LINE__, [&] { _dir()->setPath(length, bytes); });
}

void ZyrpSingleFileRequestMessage::fixDirectoryRequest() {
    if (_dir() == nullptr) return;
    _directoryRequests.fix();
    _reset_length_cache();
    _length();
}

ZyrpSingleFileRequestMessage::TransferOptions* ZyrpSingleFileRequestMessage::_transferOptions() {
    ExtraOptions& options = _extraOptions.building(CLAZZ_, __LINE__);
    if (!options.hasTransferFileRequestExtraOptions())
        options.setOperationType(_struct::body::ZyrpStructFileRequestExtraOptionsExtensionBody::OPTYPE_TRANSFER_);
    return options.getTransferFileRequestExtraOptions();
}

ZyrpSingleFileRequestMessage::TransferOptions* ZyrpSingleFileRequestMessage::setTransferFileRequestExtraOptionsFlags(
    uint16_t f) {
    TransferOptions* o = _transferOptions();
    o->setFlags(f);
    return o;
}

ZyrpSingleFileRequestMessage::TransferOptions* ZyrpSingleFileRequestMessage::clearTransferFileRequestExtraOptionsFlags(
    uint16_t f) {
    TransferOptions* o = _transferOptions();
    o->clearFlags(f);
    return o;
}

void ZyrpSingleFileRequestMessage::_describe_chain(ZyrpMessageBodyChain& chain) {
    chain.single(_struct::body::ZyrpStructSourceIndicatorExtensionBody::CODE_, _sourceIndicator.slot());
    chain.single(Mode::CODE_, _mode);
    chain.single(FileRequest::CODE_, _fileRequest);
    chain.single(Remove::CODE_, _remove);
    chain.single(MakeDirectory::CODE_, _makeDirectory);
    chain.single(Rename::CODE_, _rename);
    chain.single(Link::CODE_, _link);
    chain.single(ChangeAttributes::CODE_, _changeAttributes);
    chain.single(ZyrpStructAbortExtensionBody::CODE_, _abortSlot());
    chain.single(ResumeRequest::CODE_, _resumeRequest);
    chain.single(Stat::CODE_, _fileStat.slot());
    chain.list(DirectoryRequest::CODE_, _directoryRequests);
    chain.list(ExtraOptions::CODE_, _extraOptions);
}

void ZyrpSingleFileRequestMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ_, 0, __LINE__, "[%02x][%02x][%08x][%p][%p][%p][%p][%p][%p][%p][%p][%p][%p][%p]", _nextBody,
                   _flags.get(), _fileSequence, static_cast<const void*>(_sourceIndicator.ptr()),
                   static_cast<const void*>(_mode.get()), static_cast<const void*>(_fileRequest.get()),
                   static_cast<const void*>(_remove.get()), static_cast<const void*>(_makeDirectory.get()),
                   static_cast<const void*>(_rename.get()), static_cast<const void*>(_link.get()),
                   static_cast<const void*>(_changeAttributes.get()), static_cast<const void*>(_abortBody()),
                   static_cast<const void*>(_resumeRequest.get()), static_cast<const void*>(_fileStat.ptr()));
}

}  // namespace _zyr::proto::msg
