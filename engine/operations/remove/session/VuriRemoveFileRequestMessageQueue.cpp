#include "engine/operations/remove/session/VuriRemoveFileRequestMessageQueue.h"

#include <memory>

#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/operations/driver/VuriDriverHalf.h"
#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::remove::session {

using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
using W = VuriRemoveWire;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::remove::session::mq::VuriRemoveFileRequestMessageQueue";
}

VuriRemoveFileRequestMessageQueue::VuriRemoveFileRequestMessageQueue(uint8_t requestType) : _requestType(requestType) {}

VuriRemoveFileRequestMessageQueue::~VuriRemoveFileRequestMessageQueue() = default;

bool VuriRemoveFileRequestMessageQueue::offer(const VuriRemoveFile& file, uint16_t reason) {
    return _offerElement([&](ZyrpMultipleFileRequestMessage& message) { return _addRequest(message, file, reason); });
}

uint32_t VuriRemoveFileRequestMessageQueue::_addRequest(ZyrpMultipleFileRequestMessage& message,
                                                        const VuriRemoveFile& file, uint16_t reason) {
    const uint32_t before = message._length();
    const VuriRemoveFileFacts& facts = file.facts();
    message.setFileSequence(facts.sequence);
    if (facts.targetIndex != 0) message.setSourceIndex(facts.targetIndex);
    message.setRemoveFileRequestType(_requestType);
    if (_requestType == W::REQUEST_CONFIRM_) {
        if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        const std::unique_ptr<_zyr::proto::ZyrpString> path(_half->convert(facts.specifier));
        message.setRemoveFileRequestPath('/', path->getLength(), path->getBytesPtr(), !facts.deleteAsDirectory,
                                         facts.deleteAsDirectory, facts.pathSpecifier, facts.relativeSpecifier);
        if (facts.requireInteractivePermission) message.setRemoveFileRequestFlags(W::FLAG_INTERACTIVE_);
    } else {
        uint8_t flags = facts.deleteAsDirectory ? W::FLAG_AS_DIRECTORY_ : W::FLAG_AS_FILE_;
        if (facts.pathSpecifier) flags |= W::FLAG_PATH_SPECIFIER_;
        if (facts.relativeSpecifier) flags |= W::FLAG_RELATIVE_SPECIFIER_;
        if (file.deleted) flags |= W::FLAG_DELETED_;
        if (file.parentDeleted) flags |= W::FLAG_PARENT_DELETED_;
        message.setRemoveFileRequestFlags(flags);
    }
    uint8_t extension = 0;
    if (facts.directoryEnter) extension |= W::EXTENSION_DIRECTORY_ENTER_;
    if (facts.directoryExit) extension |= W::EXTENSION_DIRECTORY_EXIT_;
    if (facts.writeProtected) extension |= W::EXTENSION_WRITE_PROTECTED_;
    if (extension != 0) message.setRemoveFileRequestFlagsExtension(extension);
    if (reason != 0) message.setFileAbortReason(reason);
    message.fixFileRequest();
    return message._length() - before;
}

}  // namespace _zyr::driver::remove::session
