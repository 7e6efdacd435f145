#include "engine/transfer/session/queues/VuriTransferConfirmMessageQueue.h"

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "sefo/io/SefoFileAttributes.h"

namespace _zyr::driver::transfer::session::mq {

namespace {
constexpr uint8_t RESUME_REQUEST = 0x80;
}

void VuriTransferConfirmMessageQueue::_addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                                                  _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t length,
                                                  bool noApplicationIO, bool withModificationTime, bool byNames,
                                                  uint16_t) {
    using sefo::io::SefoFileAttributes;
    const uint32_t names = byNames ? SefoFileAttributes::ATTR_OWNER_NAME | SefoFileAttributes::ATTR_GROUP_NAME : 0;
    const SizeAndTime sizeAndTime = _querySizeAndTime(file, length, noApplicationIO, withModificationTime, names);
    bundle.setFileSequence(file.getSequence());
    bundle.setFileRequestType(REQUEST_TYPE_);
    if (file.hasFileAttributes())
        bundle.setFileAttributes(static_cast<uint8_t>(file.getFileAttributesType()),
                                 static_cast<uint16_t>(file.getFileAttributesLength()), file.getFileAttributesPtr());
    bundle.setFileLength(sizeAndTime.length);
    if (sizeAndTime.hasModificationTime) bundle.setLastModified(sizeAndTime.modificationTime);
    if (file.hasDigest())
        bundle.setDigest(file.getDigestAlgorithm(), static_cast<uint8_t>(file.getDigestLength() - 1),
                         file.getDigestPtr());
    if (file.isResumeRequest()) bundle.setResumeRequestFlags(RESUME_REQUEST);
    bundle.fixFileRequest();
}

}  // namespace _zyr::driver::transfer::session::mq
