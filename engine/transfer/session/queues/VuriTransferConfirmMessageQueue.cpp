#include "engine/transfer/session/queues/VuriTransferConfirmMessageQueue.h"

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "sefo/io/SefoFileAttributes.h"

namespace _zyr::driver::transfer::session::mq {

namespace {
constexpr uint8_t RESUME_REQUEST = 0x80;
}

VuriTransferConfirmMessageQueue::Confirm VuriTransferConfirmMessageQueue::describe(
    _zyr::driver::transfer::initiator::ZyrdtiFile& file, bool noApplicationIO, bool withModificationTime,
    bool byNames) {
    using sefo::io::SefoFileAttributes;
    const uint32_t names = byNames ? SefoFileAttributes::ATTR_OWNER_NAME | SefoFileAttributes::ATTR_GROUP_NAME : 0;
    Confirm confirm;
    confirm.sequence = file.getSequence();
    // Read before the attributes: it reads them again.
    confirm.sizeAndTime = _querySizeAndTime(file, _requestedLength(file), noApplicationIO, withModificationTime, names);
    confirm.attributes = _attributesOf(file);
    confirm.hasDigest = file.hasDigest();
    if (confirm.hasDigest) {
        confirm.digestAlgorithm = file.getDigestAlgorithm();
        confirm.digestLength = file.getDigestLength();
        confirm.digest = file.getDigestPtr();
    }
    confirm.resumeRequest = file.isResumeRequest();
    return confirm;
}

void VuriTransferConfirmMessageQueue::_addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                                                  _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t,
                                                  bool noApplicationIO, bool withModificationTime, bool byNames,
                                                  uint16_t) {
    const Confirm confirm = describe(file, noApplicationIO, withModificationTime, byNames);
    bundle.setFileSequence(confirm.sequence);
    bundle.setFileRequestType(REQUEST_TYPE_);
    _writeAttributes(bundle, confirm.attributes);
    bundle.setFileLength(confirm.sizeAndTime.length);
    if (confirm.sizeAndTime.hasModificationTime) bundle.setLastModified(confirm.sizeAndTime.modificationTime);
    if (confirm.hasDigest)
        bundle.setDigest(confirm.digestAlgorithm, static_cast<uint8_t>(confirm.digestLength - 1), confirm.digest);
    if (confirm.resumeRequest) bundle.setResumeRequestFlags(RESUME_REQUEST);
    bundle.fixFileRequest();
}

}  // namespace _zyr::driver::transfer::session::mq
