#include "engine/transfer/session/queues/VuriTransferFileRequestMessageQueue.h"

#include <time.h>

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::session::mq {

using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::session::mq::VuriTransferFileRequestMessageQueue";
}

VuriTransferFileRequestMessageQueue::VuriTransferFileRequestMessageQueue() : VuriTransferBundlingMessageQueue(CLAZZ) {}

bool VuriTransferFileRequestMessageQueue::offer(ZyrdtiFile* file, bool noApplicationIO, bool withModificationTime,
                                                bool byNames, uint16_t reason) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const uint64_t fileLength = _requestedLength(*file);
    return _offerElement(
        [&](ZyrpMultipleFileRequestMessage& bundle) {
            return _withinLimits(bundle) && bundle._lengthInFile() + fileLength < _maximumFileSize;
        },
        [&](ZyrpMultipleFileRequestMessage& bundle) {
            _addRequest(bundle, *file, fileLength, noApplicationIO, withModificationTime, byNames, reason);
        });
}

uint64_t VuriTransferFileRequestMessageQueue::_requestedLength(const ZyrdtiFile& file) {
    return file.isToPerformAsRegularFile() ? file.length() : 0;
}

VuriTransferFileRequestMessageQueue::Attributes VuriTransferFileRequestMessageQueue::_attributesOf(
    const ZyrdtiFile& file) {
    Attributes attributes;
    attributes.present = file.hasFileAttributes();
    if (!attributes.present) return attributes;
    attributes.type = static_cast<uint8_t>(file.getFileAttributesType());
    attributes.length = static_cast<uint16_t>(file.getFileAttributesLength());
    attributes.bytes = file.getFileAttributesPtr();
    return attributes;
}

void VuriTransferFileRequestMessageQueue::_writeAttributes(ZyrpMultipleFileRequestMessage& bundle,
                                                           const Attributes& attributes) {
    if (attributes.present) bundle.setFileAttributes(attributes.type, attributes.length, attributes.bytes);
}

VuriTransferFileRequestMessageQueue::SizeAndTime VuriTransferFileRequestMessageQueue::_querySizeAndTime(
    ZyrdtiFile& file, uint64_t length, bool noApplicationIO, bool withModificationTime, uint32_t extraParts) {
    SizeAndTime result;
    result.length = length;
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
