#include "engine/transfer/session/queues/VuriTransferPreConfirmMessageQueue.h"

#include <memory>

#include "engine/operations/VuriStringConverter.h"
#include "engine/protocol/bodies/file/ZyrpStructDirectoryRequestExtensionBody.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::session::mq {

using _zyr::proto::ZyrpString;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::session::mq::VuriTransferFileRequestMessageQueue";
constexpr uint8_t PRE_CONFIRM_RESUME_REQUEST = 0x80;
}  // namespace

void VuriTransferPreConfirmMessageQueue::_addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                                                     _zyr::driver::transfer::initiator::ZyrdtiFile& file,
                                                     uint64_t length, bool noApplicationIO, bool withModificationTime,
                                                     bool, uint16_t reason) {
    if (_converter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const bool asLink = file.isToPerformAsLink();
    const bool asDevice = file.isToPerformAsDevice();
    const bool asSpecial = file.isToPerformAsSpecial();
    const std::unique_ptr<ZyrpString> path(_converter->convert(file.getSpecifier()));
    std::unique_ptr<ZyrpString> target;
    if (asLink) target.reset(_converter->convert(file.getLinkTargetName()));

    // What lies outside the document roots, or is no more, is offered with
    // no size, time or attributes: none of them are the file's to tell.
    bool found =
        reason != ZyrpReasonCodes::REASON_FILE_NOT_FOUND && reason != ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT;
    SizeAndTime sizeAndTime;
    if (found) {
        try {
            sizeAndTime = _querySizeAndTime(file, length, noApplicationIO, withModificationTime,
                                            asDevice || asSpecial ? sefo::io::SefoFileAttributes::ATTR_DEVICE : 0);
        } catch (const sefo::_rt::SefoException&) {
            // A refused name whose path leads to nothing that can be read (one
            // climbing out through a file, b/../../c) is told as one that is
            // no more: its refusal needs none of them, and failing to read
            // them lost the refusal, the peer told nothing of it.
            if (reason == 0) throw;
            found = false;
            sizeAndTime = SizeAndTime();
        }
    }

    bundle.setFileSequence(file.getSequence());
    bundle.setFileRequestType(REQUEST_TYPE_);
    bundle.setPath(PATH_SEPARATOR, path->getLength(), path->getBytesPtr(), !file.isToPerformAsDirectory(),
                   file.isToPerformAsDirectory(), file.isPathSpecifier(), file.isRelativeSpecifier());
    if (found && file.hasFileAttributes())
        bundle.setFileAttributes(static_cast<uint8_t>(file.getFileAttributesType()),
                                 static_cast<uint16_t>(file.getFileAttributesLength()), file.getFileAttributesPtr());
    bundle.setFileLength(sizeAndTime.length);
    if (sizeAndTime.hasModificationTime) bundle.setLastModified(sizeAndTime.modificationTime);
    if (target) bundle.setLinkTargetName(target->getLength(), target->getBytesPtr());
    if (file.isResumeRequest()) bundle.setResumeRequestFlags(PRE_CONFIRM_RESUME_REQUEST);
    if (_getNumberOfSources() != 0) bundle.setSourceIndex(file.getSourceIndex());

    for (size_t i = 0; i < file.getNumberOfDirectories(); ++i) {
        initiator::ZyrdtiDirectory& directory = file.getDirectory(i);
        if (!noApplicationIO) directory.readFileAttributes();
        const std::unique_ptr<ZyrpString> relative(_converter->convert(directory.getRelative()));
        bundle.setDirectoryRequestFlags(
            _zyr::proto::msg::_struct::body::ZyrpStructDirectoryRequestExtensionBody::FLAGS_IFMADE_);
        bundle.setDirectoryRequestFileAttributes(directory.getFileAttributesType(),
                                                 static_cast<uint16_t>(directory.getFileAttributesLength()),
                                                 directory.getFileAttributesPtr());
        bundle.setDirectoryRequestPath(relative->getLength(), relative->getBytesPtr());
        bundle.fixDirectoryRequest();
    }

    uint16_t extra = 0;
    if (file.isDirectoryEnter()) extra |= ENTERS_DIRECTORY_;
    if (file.isDirectoryExit()) extra |= LEAVES_DIRECTORY_;
    if (file.includesSourceDirectoryNameInSpecifier()) extra |= INCLUDES_SOURCE_DIRECTORY_NAME_;
    if (asDevice) extra |= DEVICE_;
    if (asSpecial) extra |= SPECIAL_;
    if (extra != 0) {
        bundle.setTransferFileRequestExtraOptionsFlags(extra);
        bundle.fixExtraOptions();
    }
    if (reason != 0) bundle.setFileAbortReason(reason);
    bundle.fixFileRequest();
}

}  // namespace _zyr::driver::transfer::session::mq
