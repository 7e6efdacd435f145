#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBundle.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"

#include "engine/protocol/bodies/file/ZyrpStructFileStatExtensionBody.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileRequestExtensionBundle";
}

ZyrpStructFileRequestExtensionBundle::ZyrpStructFileRequestExtensionBundle()
    : ZyrpStructOrderedBundle(CLAZZ),
      ZyrpStructSourceIndexMember(CLAZZ),
      ZyrpStructFileStatMember(CLAZZ),
      ZyrpStructAbortMember(CLAZZ) {}

uint8_t ZyrpStructFileRequestExtensionBundle::getOperationType() const {
    const ExtraOptions* current = _extraOptions.current();
    return current != nullptr ? current->getOperationType() : 0;
}

bool ZyrpStructFileRequestExtensionBundle::hasTransferFileRequestExtraOptions() const {
    const ExtraOptions* current = _extraOptions.current();
    return current != nullptr && current->hasTransferFileRequestExtraOptions();
}

ZyrpStructTransferFileRequestExtraOptions* ZyrpStructFileRequestExtensionBundle::getTransferFileRequestExtraOptions()
    const {
    if (!hasTransferFileRequestExtraOptions()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _extraOptions.current()->getTransferFileRequestExtraOptions();
}

ZyrpStructExtensionBody* ZyrpStructFileRequestExtensionBundle::_operation() const {
    ZyrpStructExtensionBody* const bodies[] = {_fileRequest.ptr(), _remove.ptr(), _makeDirectory.ptr(),
                                               _rename.ptr(),      _link.ptr(),   _changeFileAttributes.ptr()};
    for (ZyrpStructExtensionBody* b : bodies) {
        if (b != nullptr) return b;
    }
    return nullptr;
}

void ZyrpStructFileRequestExtensionBundle::_check_sendable() const {
    if (_operation() == nullptr) throw ZyrpStructException(CLAZZ, __LINE__);
    if ((_resumeRequest.has() || _fileStat.has()) && !_fileRequest.has()) throw ZyrpStructException(CLAZZ, __LINE__);
}

void ZyrpStructFileRequestExtensionBundle::_members(Members& out) {
    _add(out, &_fileIndicator);
    _add(out, _sourceIndicator);
    _add(out, _fileRequest);
    _add(out, _remove);
    _add(out, _makeDirectory);
    _add(out, _rename);
    _add(out, _link);
    _add(out, _changeFileAttributes);
    _add(out, _resumeRequest);
    _add(out, _fileStat);
    for (const auto& d : _directoryRequests.items()) _add(out, d.get());
    for (const auto& e : _extraOptions.items()) _add(out, e.get());
    _add(out, _abort);
}

bool ZyrpStructFileRequestExtensionBundle::_receive_operation(uint8_t code, filter::ZyrpMessageIOFilter* io,
                                                              size_t& read, uint8_t& next) {
    switch (code) {
        case FileRequest::CODE_:
            next = _receive(_fileRequest, io, read);
            return true;
        case ZyrpStructRemoveFileRequestExtensionBody::CODE_:
            next = _receive(_remove, io, read);
            return true;
        case ZyrpStructMakeDirectoryRequestExtensionBody::CODE_:
            next = _receive(_makeDirectory, io, read);
            return true;
        case ZyrpStructRenameFileRequestExtensionBody::CODE_:
            next = _receive(_rename, io, read);
            return true;
        case ZyrpStructLinkFileRequestExtensionBody::CODE_:
            next = _receive(_link, io, read);
            return true;
        case ZyrpStructChangeFileAttributesRequestExtensionBody::CODE_:
            next = _receive(_changeFileAttributes, io, read);
            return true;
        default:
            return false;
    }
}

size_t ZyrpStructFileRequestExtensionBundle::s_recv(filter::ZyrpMessageIOFilter* io) {
    size_t read = 0;
    uint8_t code = _receive(_fileIndicator, io, read);
    if (code == SourceIndicator::CODE_) code = _receive(_sourceIndicator, io, read);
    if (!_receive_operation(code, io, read, code)) throw ZyrpStructException(CLAZZ, __LINE__);
    if (code == ResumeRequest::CODE_) code = _receive(_resumeRequest, io, read);
    if (code == ZyrpStructFileStatExtensionBody::CODE_) code = _receive(_fileStat, io, read);
    while (code == DirectoryRequest::CODE_) {
        auto d = createOwned<DirectoryRequest>(CLAZZ, __LINE__);
        code = _receive(*d, io, read);
        _directoryRequests.append(std::move(d));
    }
    while (code == ExtraOptions::CODE_) {
        auto e = createOwned<ExtraOptions>(CLAZZ, __LINE__);
        code = _receive(*e, io, read);
        _extraOptions.append(std::move(e));
    }
    if (code == ZyrpStructAbortExtensionBody::CODE_) code = _receive(_abort, io, read);
    _set_received_next(code);
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
