#include "engine/operations/rename-link/session/VuriRenameLinkFileRequestMessageQueue.h"

#include <memory>

#include "engine/operations/driver/VuriDriverHalf.h"
#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/operations/rename-link/VuriRenameLinkFile.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::renamelink::session::mq {

using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
using W = VuriRenameLinkWire;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::renamelink::session::mq::VuriRenameLinkFileRequestMessageQueue";

// The element's body is the rename or the link file request, by kind.
struct Body {
    VuriRenameLinkKind kind;
    ZyrpMultipleFileRequestMessage& m;
    void type(uint8_t t) const {
        kind == VuriRenameLinkKind::RENAME ? m.setRenameFileRequestType(t) : m.setLinkFileRequestType(t);
    }
    void flags(uint8_t f) const {
        kind == VuriRenameLinkKind::RENAME ? m.setRenameFileRequestFlags(f) : m.setLinkFileRequestFlags(f);
    }
    void extension(uint8_t f) const {
        kind == VuriRenameLinkKind::RENAME ? m.setRenameFileRequestFlagsExtension(f)
                                           : m.setLinkFileRequestFlagsExtension(f);
    }
    void path(uint16_t length, const uint8_t* bytes) const {
        kind == VuriRenameLinkKind::RENAME ? m.setRenameFileRequestPath('/', length, bytes)
                                           : m.setLinkFileRequestPath('/', length, bytes);
    }
};
}  // namespace

bool VuriRenameLinkFileRequestMessageQueue::offer(const VuriRenameLinkFile& file, uint16_t reason) {
    return _offerElement([&](ZyrpMultipleFileRequestMessage& message) { return _addRequest(message, file, reason); });
}

uint32_t VuriRenameLinkFileRequestMessageQueue::_addRequest(ZyrpMultipleFileRequestMessage& message,
                                                            const VuriRenameLinkFile& file, uint16_t reason) {
    const uint32_t before = message._length();
    const Body body{_kind, message};
    const auto& facts = file.facts();
    message.setFileSequence(facts.sequence);
    if (_requestType == W::REQUEST_CONFIRM_) {
        if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        message.setSourceIndex(facts.sourceIndex);
        body.type(W::REQUEST_CONFIRM_);
        const std::unique_ptr<_zyr::proto::ZyrpString> path(_half->convert(facts.specifier));
        body.path(path->getLength(), path->getBytesPtr());
        if (facts.requireInteractivePermission) body.flags(W::FLAG_INTERACTIVE_);
        body.flags(facts.asDirectory ? W::FLAG_AS_DIRECTORY_ : W::FLAG_NOT_AS_DIRECTORY_);
        // A link marks a destination that is a directory with the
        // not-as-a-directory bit; the peer reads it both ways.
        if (facts.destinationAsDirectory)
            body.flags(_kind == VuriRenameLinkKind::RENAME ? W::FLAG_DESTINATION_AS_DIRECTORY_
                                                           : W::FLAG_NOT_AS_DIRECTORY_);
        if (facts.targetExists) body.extension(W::FLAG_EXTENSION_TARGET_EXISTS_);
    } else {
        body.type(W::REQUEST_NOTIFY_);
        body.flags(facts.asDirectory ? W::FLAG_AS_DIRECTORY_ : W::FLAG_NOT_AS_DIRECTORY_);
        if (file.done) body.flags(W::FLAG_DONE_);
    }
    if (reason != 0) message.setFileAbortReason(reason);
    message.fixFileRequest();
    return message._length() - before;
}

}  // namespace _zyr::driver::renamelink::session::mq
