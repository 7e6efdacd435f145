#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBundle.h"
#include "engine/protocol/bodies/options/ZyrpStructTransferFileRequestExtraOptions.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileStatElementAccessors.h"
#include "engine/protocol/messages/ZyrpMultipleFileMessage.h"

namespace _zyr::proto::msg {

// FILE REQUEST, multiple form (0x42), the form every sender uses: one
// element per file, each a bundle that opens with the file indicator (68)
// and goes on, in this order and only in it, with a source indicator (78),
// exactly one request body (66, 77, 82, 84, 85 or 86), a resume request
// (75) and a file stat (87) beside a file request, the directory requests
// (70), the extra options (88) and the file's abort (126). The accessors
// act on the current element.
class ZyrpMultipleFileRequestMessage
    : public ZyrpMultipleFileMessageOn<ZyrpFileRequestMessage, _struct::body::ZyrpStructFileRequestExtensionBundle>,
      public ZyrpMessageFactory<ZyrpMultipleFileRequestMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FMREQ_;

    using TransferOptions = _struct::body::ZyrpStructTransferFileRequestExtraOptions;

    // A new, empty message to send.
    static ZyrpMultipleFileRequestMessage* createInstance() { return _create_to_send(false); }
    using ZyrpMessageFactory<ZyrpMultipleFileRequestMessage>::createInstance;

    uint64_t getNumberOfFileRequests() const override { return _count(); }
    // The summed file lengths of the listed elements.
    uint64_t _lengthInFile() override;
    void _reset_length_in_file_cache() { _fileLengthCache = 0; }
    // Lists the current element; its file length joins the cached sum.
    void fixFileRequest();

    // Whether there is a current element.
    bool hasFileRequest() const { return _current() != nullptr; }
    ZYRP_ELEMENT_SET(setFileSequence, setSequence)
    ZYRP_ELEMENT_GET(getFileSequence, getSequence)
    ZYRP_ELEMENT_GET(hasSourceIndex, hasSourceIndex)
    ZYRP_ELEMENT_SET(setSourceIndex, setSourceIndex)
    ZYRP_ELEMENT_GET(getSourceIndex, getSourceIndex)
    ZYRP_ELEMENT_IF_CURRENT(clearSourceIndex, clearSourceIndex)

    // The file request body (66).
    ZYRP_ELEMENT_GET(isFileRequestType, isType)
    ZYRP_ELEMENT_SET(setFileRequestType, setType)
    ZYRP_ELEMENT_IF_CURRENT(clearFileRequestType, clearType)
    ZYRP_ELEMENT_SET_WRAPPED(setDigest, setDigest)
    ZYRP_ELEMENT_GET(getDigestAlgorithm, getDigestAlgorithm)
    ZYRP_ELEMENT_GET(getDigestLength, getDigestLength)
    ZYRP_ELEMENT_GET(getDigestPtr, getDigestPtr)
    ZYRP_ELEMENT_GET(getDigestLengthInBytes, getDigestLengthInBytes)
    ZYRP_ELEMENT_GET(getDigestLengthInBits, getDigestLengthInBits)
    ZYRP_ELEMENT_SET_WRAPPED(setFileAttributes, setFileAttributes)
    ZYRP_ELEMENT_GET(getFileAttributesType, getFileAttributesType)
    ZYRP_ELEMENT_GET(getFileAttributesLength, getFileAttributesLength)
    ZYRP_ELEMENT_GET(getFileAttributesPtr, getFileAttributesPtr)
    ZYRP_ELEMENT_SET_WRAPPED(setPath, setPath)
    ZYRP_ELEMENT_GET(getPathSeparator, getPathSeparator)
    ZYRP_ELEMENT_GET(getPathLength, getPathLength)
    ZYRP_ELEMENT_GET(getPathPtr, getPathPtr)
    bool isPathIndicateFile() const { return _get(&Element::hasFlags, uint8_t{0x80}); }
    bool isPathIndicateDirectory() const { return _get(&Element::hasFlags, uint8_t{0x40}); }
    bool isPathIndicateLink() const { return _get(&Element::hasFlags, uint8_t{0x20}); }
    bool isPathIndicatePath() const { return _get(&Element::hasFlags, uint8_t{0x10}); }
    bool isPathIndicateRelative() const { return _get(&Element::hasFlags, uint8_t{0x08}); }
    ZYRP_ELEMENT_SET_WRAPPED(setLinkTargetName, setLinkTargetName)
    ZYRP_ELEMENT_GET(getLinkTargetNameLength, getLinkTargetNameLength)
    ZYRP_ELEMENT_GET(getLinkTargetNamePtr, getLinkTargetNamePtr)
    ZYRP_ELEMENT_GET(hasFileLength, hasFileLength)
    ZYRP_ELEMENT_SET(setFileLength, setFileLength)
    ZYRP_ELEMENT_GET(getFileLength, getFileLength)
    ZYRP_ELEMENT_IF_CURRENT(clearFileLength, clearFileLength)
    ZYRP_ELEMENT_GET(hasLastModified, hasLastModified)
    ZYRP_ELEMENT_SET(setLastModified, setLastModified)
    ZYRP_ELEMENT_GET(getLastModified, getLastModified)
    ZYRP_ELEMENT_IF_CURRENT(clearLastModified, clearLastModified)

    // The resume request (75).
    ZYRP_ELEMENT_GET(hasResumeRequest, hasResumeRequest)
    ZYRP_ELEMENT_SET(setResumeRequestFlags, setResumeRequestFlags)
    ZYRP_ELEMENT_GET(hasResumeRequestFlags, hasResumeRequestFlags)
    ZYRP_ELEMENT_SET(clearResumeRequestFlags, clearResumeRequestFlags)
    ZYRP_ELEMENT_IF_CURRENT(clearResumeRequest, clearResumeRequest)

    // The element's directory requests (70): the setters fill its current
    // one, fixDirectoryRequest lists it, the iterator makes one current.
    ZYRP_ELEMENT_GET(getNumberOfDirectoryRequests, getNumberOfDirectoryRequests)
    ZYRP_ELEMENT_IF_CURRENT(fixDirectoryRequest, fixDirectoryRequest)
    ZYRP_ELEMENT_IF_CURRENT(resetDirectoryRequestIterator, resetDirectoryRequestIterator)
    ZYRP_ELEMENT_GET(hasNextDirectoryRequest, hasNextDirectoryRequest)
    // Past the end: ZyrpMessageException with the element's refusal.
    void nextDirectoryRequest() {
        if (Element* e = _current()) _wrapped(__LINE__, [&] { e->nextDirectoryRequest(); });
    }
    ZYRP_ELEMENT_GET(hasDirectoryRequestFlags, hasDirectoryRequestFlags)
    ZYRP_ELEMENT_SET(setDirectoryRequestFlags, setDirectoryRequestFlags)
    ZYRP_ELEMENT_SET(clearDirectoryRequestFlags, clearDirectoryRequestFlags)
    ZYRP_ELEMENT_SET_WRAPPED(setDirectoryRequestFileAttributes, setDirectoryRequestFileAttributes)
    ZYRP_ELEMENT_GET(getDirectoryRequestFileAttributesType, getDirectoryRequestFileAttributesType)
    ZYRP_ELEMENT_GET(getDirectoryRequestFileAttributesLength, getDirectoryRequestFileAttributesLength)
    ZYRP_ELEMENT_GET(getDirectoryRequestFileAttributesPtr, getDirectoryRequestFileAttributesPtr)
    ZYRP_ELEMENT_SET_WRAPPED(setDirectoryRequestPath, setDirectoryRequestPath)
    ZYRP_ELEMENT_GET(getDirectoryRequestPathLength, getDirectoryRequestPathLength)
    ZYRP_ELEMENT_GET(getDirectoryRequestPathPtr, getDirectoryRequestPathPtr)

    // The other request bodies (77, 82, 84, 85, 86).
#define ZYRP_ELEMENT_REQUEST_BODY(Name)                                  \
    ZYRP_ELEMENT_GET(is##Name##Type, is##Name##Type)                     \
    ZYRP_ELEMENT_SET(set##Name##Type, set##Name##Type)                   \
    ZYRP_ELEMENT_SET(clear##Name##Type, clear##Name##Type)               \
    ZYRP_ELEMENT_GET(has##Name##Flags, has##Name##Flags)                 \
    ZYRP_ELEMENT_SET(set##Name##Flags, set##Name##Flags)                 \
    ZYRP_ELEMENT_SET(clear##Name##Flags, clear##Name##Flags)             \
    ZYRP_ELEMENT_GET(get##Name##PathSeparator, get##Name##PathSeparator) \
    ZYRP_ELEMENT_GET(get##Name##PathLength, get##Name##PathLength)       \
    ZYRP_ELEMENT_GET(get##Name##PathPtr, get##Name##PathPtr)
#define ZYRP_ELEMENT_FLAGS_EXTENSION(Name)                                 \
    ZYRP_ELEMENT_GET(has##Name##FlagsExtension, has##Name##FlagsExtension) \
    ZYRP_ELEMENT_SET(set##Name##FlagsExtension, set##Name##FlagsExtension) \
    ZYRP_ELEMENT_SET(clear##Name##FlagsExtension, clear##Name##FlagsExtension)
#define ZYRP_ELEMENT_WHOLE_BODY(Name)      \
    ZYRP_ELEMENT_GET(has##Name, has##Name) \
    ZYRP_ELEMENT_IF_CURRENT(clear##Name, clear##Name)
    ZYRP_ELEMENT_REQUEST_BODY(RemoveFileRequest)
    ZYRP_ELEMENT_FLAGS_EXTENSION(RemoveFileRequest)
    ZYRP_ELEMENT_SET_WRAPPED(setRemoveFileRequestPath, setRemoveFileRequestPath)
    ZYRP_ELEMENT_REQUEST_BODY(MakeDirectoryRequest)
    ZYRP_ELEMENT_SET_WRAPPED(setMakeDirectoryRequestPath, setMakeDirectoryRequestPath)
    ZYRP_ELEMENT_REQUEST_BODY(RenameFileRequest)
    ZYRP_ELEMENT_FLAGS_EXTENSION(RenameFileRequest)
    ZYRP_ELEMENT_WHOLE_BODY(RenameFileRequest)
    ZYRP_ELEMENT_SET(setRenameFileRequestPath, setRenameFileRequestPath)
    ZYRP_ELEMENT_REQUEST_BODY(LinkFileRequest)
    ZYRP_ELEMENT_FLAGS_EXTENSION(LinkFileRequest)
    ZYRP_ELEMENT_WHOLE_BODY(LinkFileRequest)
    ZYRP_ELEMENT_SET(setLinkFileRequestPath, setLinkFileRequestPath)
    ZYRP_ELEMENT_REQUEST_BODY(ChangeFileAttributesRequest)
    ZYRP_ELEMENT_WHOLE_BODY(ChangeFileAttributesRequest)
    ZYRP_ELEMENT_SET(setChangeFileAttributesRequestPath, setChangeFileAttributesRequestPath)
#undef ZYRP_ELEMENT_REQUEST_BODY
#undef ZYRP_ELEMENT_FLAGS_EXTENSION
#undef ZYRP_ELEMENT_WHOLE_BODY

    // The file stat (87).
    ZYRP_ELEMENT_FILE_STAT_ACCESSORS

    // The element's extra options (88), a list as the directory requests.
    ZYRP_ELEMENT_IF_CURRENT(resetExtraOptionsIterator, resetExtraOptionsIterator)
    ZYRP_ELEMENT_GET(hasNextExtraOptions, hasNextExtraOptions)
    // Past the end: the element's ZyrpStructException.
    ZYRP_ELEMENT_IF_CURRENT(nextExtraOptions, nextExtraOptions)
    ZYRP_ELEMENT_IF_CURRENT(fixExtraOptions, fixExtraOptions)
    ZYRP_ELEMENT_GET(hasTransferFileRequestExtraOptions, hasTransferFileRequestExtraOptions)
    // The current transfer options' flags; 0 without them.
    uint16_t getTransferFileRequestExtraOptionsFlags() const;
    // Each makes the element, its current extra options and their transfer
    // options (operation type 1) as needed, and returns the latter.
    TransferOptions* setTransferFileRequestExtraOptionsFlags(uint16_t f);
    TransferOptions* clearTransferFileRequestExtraOptionsFlags(uint16_t f);

    // The file's abort (126).
    ZYRP_ELEMENT_GET(hasFileAbort, hasAbort)
    ZYRP_ELEMENT_SET(setFileAbortReason, setAbortReason)
    ZYRP_ELEMENT_GET(getFileAbortReason, getAbortReason)
    ZYRP_ELEMENT_IF_CURRENT(clearFileAbort, clearAbort)

private:
    friend ZyrpMessageFactory<ZyrpMultipleFileRequestMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpMultipleFileRequestMessage";
    using Element = ElementType;

    explicit ZyrpMultipleFileRequestMessage(ZyrpMessageHeader* header);
    template <class R, class C, class... P, class... A>
    R _get(R (C::*getter)(P...) const, A... args) const {
        const Element* e = _current();
        return e != nullptr ? (e->*getter)(args...) : R{};
    }
    TransferOptions* _transferOptions();

    uint64_t _fileLengthCache = 0;
};

}  // namespace _zyr::proto::msg
