/*
 * Builds a file's request element in two steps: describe() gathers all it needs into an Offer, and
 * _write() puts that Offer into a bundle. _addRequest() joins the two, and describe() also serves
 * callers that need the element without a bundle. The converter has to be set before either is
 * used. An Offer owns its converted paths but borrows the attribute bytes, so it must not outlive
 * the file's and the directories' records, nor a new reading of them.
 */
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

// The length and the by-names flag stay unnamed because this element uses neither: describe()
// works out the length itself through _requestedLength().
void VuriTransferPreConfirmMessageQueue::_addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                                                     _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t,
                                                     bool noApplicationIO, bool withModificationTime, bool,
                                                     uint16_t reason) {
    _write(bundle, describe(file, noApplicationIO, withModificationTime, reason));
}

VuriTransferPreConfirmMessageQueue::Offer VuriTransferPreConfirmMessageQueue::describe(
    _zyr::driver::transfer::initiator::ZyrdtiFile& file, bool noApplicationIO, bool withModificationTime,
    uint16_t reason) const {
    // Checked before the file is asked anything, as the path, the link target and the directory
    // names all go through the converter.
    if (_converter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Each kind is read once and used twice, so the parts of the offer agree: a link decides the
    // target, a device or special file both the attribute type asked for and its extra bit.
    const bool asLink = file.isToPerformAsLink();
    const bool asDevice = file.isToPerformAsDevice();
    const bool asSpecial = file.isToPerformAsSpecial();
    Offer offer;
    offer.path.reset(_converter->convert(file.getSpecifier()));
    // Stays null for anything but a link, which is how _write() knows to send no target.
    if (asLink) offer.target.reset(_converter->convert(file.getLinkTargetName()));

    // What lies outside the document roots, or is no more, is offered with
    // no size, time or attributes: none of them are the file's to tell.
    bool found =
        reason != ZyrpReasonCodes::REASON_FILE_NOT_FOUND && reason != ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT;
    if (found) {
        try {
            // The || binds before the ?:, so a device or a special file asks for ATTR_DEVICE and
            // everything else passes 0.
            offer.sizeAndTime =
                _querySizeAndTime(file, _requestedLength(file), noApplicationIO, withModificationTime,
                                  asDevice || asSpecial ? sefo::io::SefoFileAttributes::ATTR_DEVICE : 0);
        } catch (const sefo::_rt::SefoException&) {
            // A refused name whose path leads to nothing that can be read (one
            // climbing out through a file, b/../../c) is told as one that is
            // no more: its refusal needs none of them, and failing to read
            // them lost the refusal, the peer told nothing of it.
            if (reason == 0) throw;
            // Clearing this also skips the attributes further down, so a refused file whose query
            // failed looks the same as one never queried.
            found = false;
            offer.sizeAndTime = SizeAndTime();
        }
    }

    offer.sequence = file.getSequence();
    offer.isDirectory = file.isToPerformAsDirectory();
    offer.isPath = file.isPathSpecifier();
    offer.isRelative = file.isRelativeSpecifier();
    // Otherwise the default attributes stay, and _write() still passes those on.
    if (found) offer.attributes = _attributesOf(file);
    offer.resumeRequest = file.isResumeRequest();
    // Kept apart from the index itself, because 0 can be a real index and must differ from having
    // no sources.
    offer.hasSourceIndex = _getNumberOfSources() != 0;
    if (offer.hasSourceIndex) offer.sourceIndex = file.getSourceIndex();

    offer.directories.reserve(file.getNumberOfDirectories());
    for (size_t i = 0; i < file.getNumberOfDirectories(); ++i) {
        _zyr::driver::transfer::initiator::ZyrdtiDirectory& directory = file.getDirectory(i);
        // Has to precede the getters below, which take type, length and pointer from what was
        // read. With noApplicationIO the directory's record is used as it stands.
        if (!noApplicationIO) directory.readFileAttributes();
        Offer::Directory& told = offer.directories.emplace_back();
        told.attributesType = directory.getFileAttributesType();
        told.attributesLength = static_cast<uint16_t>(directory.getFileAttributesLength());
        // Borrowed, not copied: the directory's record must stay unchanged until the offer has
        // been written or handed on.
        told.attributes = directory.getFileAttributesPtr();
        told.relative.reset(_converter->convert(directory.getRelative()));
    }

    // The bits combine in one word: entering a directory with a special file gives 0x8000 | 0x0400
    // = 0x8400. If none applies it stays 0 and _write() leaves the extra options out.
    if (file.isDirectoryEnter()) offer.extra |= ENTERS_DIRECTORY_;
    if (file.isDirectoryExit()) offer.extra |= LEAVES_DIRECTORY_;
    if (file.includesSourceDirectoryNameInSpecifier()) offer.extra |= INCLUDES_SOURCE_DIRECTORY_NAME_;
    if (asDevice) offer.extra |= DEVICE_;
    if (asSpecial) offer.extra |= SPECIAL_;
    offer.reason = reason;
    return offer;
}

// Writes from the Offer alone, without going back to the file. Optional parts are left out when
// their flag is false, their pointer null or their value 0, while length and attributes are passed
// on in every case.
void VuriTransferPreConfirmMessageQueue::_write(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                                                const Offer& offer) {
    bundle.setFileSequence(offer.sequence);
    bundle.setFileRequestType(REQUEST_TYPE_);
    // The directory flag goes in twice, once negated, so exactly one of these two arguments is
    // true.
    bundle.setPath(PATH_SEPARATOR, offer.path->getLength(), offer.path->getBytesPtr(), !offer.isDirectory,
                   offer.isDirectory, offer.isPath, offer.isRelative);
    _writeAttributes(bundle, offer.attributes);
    bundle.setFileLength(offer.sizeAndTime.length);
    if (offer.sizeAndTime.hasModificationTime) bundle.setLastModified(offer.sizeAndTime.modificationTime);
    if (offer.target) bundle.setLinkTargetName(offer.target->getLength(), offer.target->getBytesPtr());
    if (offer.resumeRequest) bundle.setResumeRequestFlags(PRE_CONFIRM_RESUME_REQUEST);
    if (offer.hasSourceIndex) bundle.setSourceIndex(offer.sourceIndex);

    // Each directory request is filled and fixed before the next one starts, in the order in which
    // the file lists its directories.
    for (const Offer::Directory& directory : offer.directories) {
        bundle.setDirectoryRequestFlags(
            _zyr::proto::msg::_struct::body::ZyrpStructDirectoryRequestExtensionBody::FLAGS_IFMADE_);
        bundle.setDirectoryRequestFileAttributes(directory.attributesType, directory.attributesLength,
                                                 directory.attributes);
        bundle.setDirectoryRequestPath(directory.relative->getLength(), directory.relative->getBytesPtr());
        bundle.fixDirectoryRequest();
    }

    if (offer.extra != 0) {
        bundle.setTransferFileRequestExtraOptionsFlags(offer.extra);
        bundle.fixExtraOptions();
    }
    if (offer.reason != 0) bundle.setFileAbortReason(offer.reason);
    // Closes the element, so it follows every other part, the abort reason included.
    bundle.fixFileRequest();
}

}  // namespace _zyr::driver::transfer::session::mq
