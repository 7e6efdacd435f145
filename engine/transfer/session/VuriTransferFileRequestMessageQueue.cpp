#include "engine/transfer/session/VuriTransferFileRequestMessageQueue.h"

#include <time.h>

#include <memory>

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/transfer/initiator/ZyrdtiFile.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::session::mq {

using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::session::mq::VuriTransferFileRequestMessageQueue";
}

VuriTransferFileRequestMessageQueue::~VuriTransferFileRequestMessageQueue() {
    delete _bundle;
}

bool VuriTransferFileRequestMessageQueue::_hasRoom(uint64_t fileLength) {
    return _bundle->_length() < _maximumSize() && _bundle->getNumberOfFileRequests() < _maximumNumber() &&
           _bundle->_lengthInFile() + fileLength < _maximumFileSize;
}

bool VuriTransferFileRequestMessageQueue::offer(ZyrdtiFile* file, bool noApplicationIO, bool withModificationTime,
                                                bool byNames, uint16_t reason) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (isFull()) return false;
    const uint64_t fileLength = _requestedLength(*file);
    if (_bundle != nullptr && _hasRoom(fileLength)) {
        const uint32_t before = _bundle->_length();
        _addRequest(*_bundle, *file, noApplicationIO, withModificationTime, byNames, reason);
        const uint32_t after = _bundle->_length();
        _addBytes(after > before ? after - before : 0);
        if (!_hasRoom(fileLength)) _flushBuffered();
        return true;
    }
    _flushBuffered();
    if (_bundle != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrpMultipleFileRequestMessage> bundle(ZyrpMultipleFileRequestMessage::createInstance());
    bundle->setAfterSignal(_isSignaled());
    _addRequest(*bundle, *file, noApplicationIO, withModificationTime, byNames, reason);
    _addBytes(bundle->_length());
    _bundle = bundle.release();
    return true;
}

void VuriTransferFileRequestMessageQueue::_flushBuffered() {
    if (_bundle == nullptr) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "flush_buffered %zu bytes/%zu requests ...",
                  static_cast<size_t>(_bundle->_length()), static_cast<size_t>(_bundle->getNumberOfFileRequests()));
    _push(_bundle);
    _bundle = nullptr;
}

uint64_t VuriTransferFileRequestMessageQueue::_requestedLength(const ZyrdtiFile& file) {
    return file.isToPerformAsRegularFile() ? file.length() : 0;
}

VuriTransferFileRequestMessageQueue::SizeAndTime VuriTransferFileRequestMessageQueue::_querySizeAndTime(
    ZyrdtiFile& file, bool noApplicationIO, bool withModificationTime, uint32_t extraParts) {
    SizeAndTime result;
    result.length = _requestedLength(file);
    if (noApplicationIO) return result;
    file.readFileAttributes(extraParts);
    if (withModificationTime) {
        result.hasModificationTime = true;
        struct timespec time {};
        result.modificationTime = file.getMTime(&time);
    }
    return result;
}

}  // namespace _zyr::driver::transfer::session::mq
