#pragma once
// The single FILE REQUEST (ZyrpSingleFileRequestMessage, described at its
// class), with the macros that make its body accessors.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/file/ZyrpStructChangeFileAttributesRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructDirectoryRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtraOptionsExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResumeRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileStatMember.h"
#include "engine/protocol/bodies/file/ZyrpStructLinkFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructMakeDirectoryRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructRemoveFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructRenameFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructSourceIndexMember.h"
#include "engine/protocol/bodies/options/ZyrpStructTransferFileRequestExtraOptions.h"
#include "engine/protocol/bodies/paths/ZyrpStructModeExtensionBody.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileMessage.h"

namespace _zyr::proto::msg {

// A getter of a body in slot answers the zero of its type without the body;
// a setter makes the body first (_WRAPPED: a body's ZyrpStructException
// becomes the message's ZyrpMessageException); an _IF operation does nothing
// without the body.
#define ZYRP_BODY_GET(name, slot, inner)       \
    template <class... A>                      \
    auto name(A... a) const {                  \
        using R = decltype(slot->inner(a...)); \
        return slot ? slot->inner(a...) : R{}; \
    }
#define ZYRP_BODY_SET(name, slot, inner)                 \
    template <class... A>                                \
    void name(A... a) {                                  \
        ensureOwned(slot, CLAZZ_, __LINE__).inner(a...); \
    }
#define ZYRP_BODY_SET_WRAPPED(name, slot, inner)          \
    template <class... A>                                 \
    void name(A... a) {                                   \
        auto& body = ensureOwned(slot, CLAZZ_, __LINE__); \
        _wrapped(__LINE__, [&] { body.inner(a...); });    \
    }
#define ZYRP_BODY_IF(name, slot, inner) \
    template <class... A>               \
    void name(A... a) {                 \
        if (slot) slot->inner(a...);    \
    }
// The type, flags and path of a remove, make-directory, rename, link or
// change-attributes request; their clear operations make the body too.
#define ZYRP_BODY_REQUEST(Name, slot)                               \
    ZYRP_BODY_GET(is##Name##Type, slot, isType)                     \
    ZYRP_BODY_SET(set##Name##Type, slot, setType)                   \
    ZYRP_BODY_SET(clear##Name##Type, slot, clearType)               \
    ZYRP_BODY_GET(has##Name##Flags, slot, hasFlags)                 \
    ZYRP_BODY_SET(set##Name##Flags, slot, setFlags)                 \
    ZYRP_BODY_SET(clear##Name##Flags, slot, clearFlags)             \
    ZYRP_BODY_SET(set##Name##Path, slot, setPath)                   \
    ZYRP_BODY_GET(get##Name##PathSeparator, slot, getPathSeparator) \
    ZYRP_BODY_GET(get##Name##PathLength, slot, getPathLength)       \
    ZYRP_BODY_GET(get##Name##PathPtr, slot, getPathPtr)
#define ZYRP_BODY_FLAGS_EXTENSION(Name, slot)                         \
    ZYRP_BODY_GET(has##Name##FlagsExtension, slot, hasFlagsExtension) \
    ZYRP_BODY_SET(set##Name##FlagsExtension, slot, setFlagsExtension) \
    ZYRP_BODY_SET(clear##Name##FlagsExtension, slot, clearFlagsExtension)
#define ZYRP_BODY_WHOLE(Name, slot) \
    bool has##Name() const {        \
        return slot != nullptr;     \
    }                               \
    void clear##Name() {            \
        slot.reset();               \
    }

// FILE REQUEST, single form (0x41): one file's request. The fixed part
// holds the file sequence; the bodies follow in the order source indicator
// (78), mode (65), file request (66), remove (77), make-directory (82),
// rename (84), link (85), change-attributes (86), abort (126, the
// message's own), resume request (75), file stat (87), the directory
// requests (70) and the extra options (88), and are taken in any order on
// receipt. Received only: its directory requests are reached through their
// iterator, and no operation starts a new one.
class ZyrpSingleFileRequestMessage : public ZyrpSingleFileMessageOn<ZyrpFileRequestMessage>,
                                     public ZyrpMessageFactory<ZyrpSingleFileRequestMessage>,
                                     public _struct::body::ZyrpStructSourceIndexMember,
                                     public _struct::body::ZyrpStructFileStatMember {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FREQ_;

    using Mode = _struct::body::ZyrpStructModeExtensionBody;
    using FileRequest = _struct::body::ZyrpStructFileRequestExtensionBody;
    using Remove = _struct::body::ZyrpStructRemoveFileRequestExtensionBody;
    using MakeDirectory = _struct::body::ZyrpStructMakeDirectoryRequestExtensionBody;
    using Rename = _struct::body::ZyrpStructRenameFileRequestExtensionBody;
    using Link = _struct::body::ZyrpStructLinkFileRequestExtensionBody;
    using ChangeAttributes = _struct::body::ZyrpStructChangeFileAttributesRequestExtensionBody;
    using ResumeRequest = _struct::body::ZyrpStructFileResumeRequestExtensionBody;
    using DirectoryRequest = _struct::body::ZyrpStructDirectoryRequestExtensionBody;
    using ExtraOptions = _struct::body::ZyrpStructFileRequestExtraOptionsExtensionBody;
    using TransferOptions = _struct::body::ZyrpStructTransferFileRequestExtraOptions;

    // Around a received header, which it owns from then on, or around a
    // new one with the file sequence to send.
    using ZyrpMessageFactory<ZyrpSingleFileRequestMessage>::createInstance;

    uint64_t getNumberOfFileRequests() const override { return 1; }
    uint64_t _lengthInFile() override { return 0; }

    // The fixed part's flags byte.
    using ZyrpStructFlagged::_set_flags;
    using ZyrpStructFlagged::clearFlags;
    using ZyrpStructFlagged::hasFlags;
    using ZyrpStructFlagged::setFlags;

    // The file request (66).
    ZYRP_BODY_WHOLE(FileRequest, _fileRequest)
    ZYRP_BODY_GET(isFileRequestType, _fileRequest, isType)
    ZYRP_BODY_SET(setFileRequestType, _fileRequest, setType)
    ZYRP_BODY_IF(clearFileRequestType, _fileRequest, clearType)
    ZYRP_BODY_SET_WRAPPED(setDigest, _fileRequest, setDigest)
    ZYRP_BODY_GET(getDigestAlgorithm, _fileRequest, getDigestAlgorithm)
    ZYRP_BODY_GET(getDigestLength, _fileRequest, getDigestLength)
    ZYRP_BODY_GET(getDigestPtr, _fileRequest, getDigestPtr)
    ZYRP_BODY_GET(getDigestLengthInBytes, _fileRequest, getDigestLengthInBytes)
    ZYRP_BODY_GET(getDigestLengthInBits, _fileRequest, getDigestLengthInBits)
    ZYRP_BODY_SET_WRAPPED(setFileAttributes, _fileRequest, setFileAttributes)
    ZYRP_BODY_GET(getFileAttributesType, _fileRequest, getFileAttributesType)
    ZYRP_BODY_GET(getFileAttributesLength, _fileRequest, getFileAttributesLength)
    ZYRP_BODY_GET(getFileAttributesPtr, _fileRequest, getFileAttributesPtr)
    ZYRP_BODY_SET_WRAPPED(setPath, _fileRequest, setPath)
    ZYRP_BODY_GET(getPathSeparator, _fileRequest, getPathSeparator)
    ZYRP_BODY_GET(getPathLength, _fileRequest, getPathLength)
    ZYRP_BODY_GET(getPathPtr, _fileRequest, getPathPtr)
    bool isPathIndicateFile() const { return _fileRequest && _fileRequest->hasFlags(0x80); }
    bool isPathIndicateDirectory() const { return _fileRequest && _fileRequest->hasFlags(0x40); }
    bool isPathIndicateLink() const { return _fileRequest && _fileRequest->hasFlags(0x20); }
    bool isPathIndicatePath() const { return _fileRequest && _fileRequest->hasFlags(0x10); }
    bool isPathIndicateRelative() const { return _fileRequest && _fileRequest->hasFlags(0x08); }
    ZYRP_BODY_SET_WRAPPED(setLinkTargetName, _fileRequest, setLinkTargetName)
    ZYRP_BODY_GET(getLinkTargetNameLength, _fileRequest, getLinkTargetNameLength)
    ZYRP_BODY_GET(getLinkTargetNamePtr, _fileRequest, getLinkTargetNamePtr)
    ZYRP_BODY_GET(hasFileLength, _fileRequest, hasFileLength)
    ZYRP_BODY_SET(setFileLength, _fileRequest, setFileLength)
    ZYRP_BODY_GET(getFileLength, _fileRequest, getFileLength)
    ZYRP_BODY_IF(clearFileLength, _fileRequest, clearFileLength)
    ZYRP_BODY_GET(hasLastModified, _fileRequest, hasLastModified)
    ZYRP_BODY_SET(setLastModified, _fileRequest, setLastModified)
    ZYRP_BODY_GET(getLastModified, _fileRequest, getLastModified)
    ZYRP_BODY_IF(clearLastModified, _fileRequest, clearLastModified)

    // The resume request (75).
    ZYRP_BODY_WHOLE(ResumeRequest, _resumeRequest)
    ZYRP_BODY_SET(setResumeRequestFlags, _resumeRequest, setFlags)
    ZYRP_BODY_GET(hasResumeRequestFlags, _resumeRequest, hasFlags)
    ZYRP_BODY_IF(clearResumeRequestFlags, _resumeRequest, clearFlags)

    // The other requests (77, 82, 84, 85, 86).
    ZYRP_BODY_REQUEST(RemoveFileRequest, _remove)
    ZYRP_BODY_FLAGS_EXTENSION(RemoveFileRequest, _remove)
    ZYRP_BODY_REQUEST(MakeDirectoryRequest, _makeDirectory)
    ZYRP_BODY_REQUEST(RenameFileRequest, _rename)
    ZYRP_BODY_FLAGS_EXTENSION(RenameFileRequest, _rename)
    ZYRP_BODY_WHOLE(RenameFileRequest, _rename)
    ZYRP_BODY_REQUEST(LinkFileRequest, _link)
    ZYRP_BODY_FLAGS_EXTENSION(LinkFileRequest, _link)
    ZYRP_BODY_WHOLE(LinkFileRequest, _link)
    ZYRP_BODY_REQUEST(ChangeFileAttributesRequest, _changeAttributes)
    ZYRP_BODY_WHOLE(ChangeFileAttributesRequest, _changeAttributes)

    // The file stat (87) beyond its member's accessors.
    void setFileStatDeleteResultReason(uint16_t reason) { setDeleteResultReason(reason); }
    uint16_t getFileStatDeleteResultReason() const { return getDeleteResultReason(); }

    // The directory requests (70): the iterator makes a listed one current,
    // which the other operations then read and change.
    size_t getNumberOfDirectoryRequests() const { return _directoryRequests.size(); }
    void resetDirectoryRequestIterator() { _directoryRequests.reset(); }
    bool hasNextDirectoryRequest() const { return _directoryRequests.hasNext(); }
    // Past the end: ZyrpMessageException.
    void nextDirectoryRequest();
    bool hasDirectoryRequestFlags(uint8_t f) const { return _dir() && _dir()->hasFlags(f); }
    void setDirectoryRequestFlags(uint8_t f) {
        if (_dir()) _dir()->setFlags(f);
    }
    void clearDirectoryRequestFlags(uint8_t f) {
        if (_dir()) _dir()->clearFlags(f);
    }
    void setDirectoryRequestFileAttributes(uint8_t type, uint16_t length, const void* bytes);
    uint8_t getDirectoryRequestFileAttributesType() const { return _dir() ? _dir()->getFileAttributesType() : 0; }
    uint16_t getDirectoryRequestFileAttributesLength() const { return _dir() ? _dir()->getFileAttributesLength() : 0; }
    const uint8_t* getDirectoryRequestFileAttributesPtr() const {
        return _dir() ? _dir()->getFileAttributesPtr() : nullptr;
    }
    void setDirectoryRequestPath(uint16_t length, const void* bytes);
    uint16_t getDirectoryRequestPathLength() const { return _dir() ? _dir()->getPathLength() : 0; }
    const uint8_t* getDirectoryRequestPathPtr() const { return _dir() ? _dir()->getPathPtr() : nullptr; }
    // Lists a directory request being built and brings the length up to date.
    void fixDirectoryRequest();

    // The extra options (88): the setters fill the current element (made
    // on first use), fixExtraOptions lists it, the iterator makes a listed
    // one current.
    void resetExtraOptionsIterator() { _extraOptions.reset(); }
    bool hasNextExtraOptions() const { return _extraOptions.hasNext(); }
    // Past the end: ZyrpStructException.
    void nextExtraOptions() { _extraOptions.next(CLAZZ_, __LINE__); }
    bool hasTransferFileRequestExtraOptions() const {
        return _extraOptions.current() && _extraOptions.current()->hasTransferFileRequestExtraOptions();
    }
    // The current transfer options' flags; 0 without them.
    uint16_t getTransferFileRequestExtraOptionsFlags() const {
        return hasTransferFileRequestExtraOptions()
                   ? _extraOptions.current()->getTransferFileRequestExtraOptions()->getFlags()
                   : 0;
    }
    // Each makes the current extra options and their transfer options
    // (operation type 1) as needed, and returns the latter.
    TransferOptions* setTransferFileRequestExtraOptionsFlags(uint16_t f);
    TransferOptions* clearTransferFileRequestExtraOptionsFlags(uint16_t f);
    void fixExtraOptions() { _extraOptions.fix(); }

private:
    friend ZyrpMessageFactory<ZyrpSingleFileRequestMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpSingleFileRequestMessage";

    explicit ZyrpSingleFileRequestMessage(ZyrpMessageHeader* header, uint32_t fileSequence = 0);
    DirectoryRequest* _dir() const { return _directoryRequests.current(); }
    TransferOptions* _transferOptions();

    void _describe_chain(ZyrpMessageBodyChain& chain) override;
    void _trace() const override;

    std::unique_ptr<Mode> _mode;
    std::unique_ptr<FileRequest> _fileRequest;
    std::unique_ptr<Remove> _remove;
    std::unique_ptr<MakeDirectory> _makeDirectory;
    std::unique_ptr<Rename> _rename;
    std::unique_ptr<Link> _link;
    std::unique_ptr<ChangeAttributes> _changeAttributes;
    std::unique_ptr<ResumeRequest> _resumeRequest;
    _struct::body::ZyrpStructBuildList<DirectoryRequest> _directoryRequests;
    _struct::body::ZyrpStructBuildList<ExtraOptions> _extraOptions;
};

#undef ZYRP_BODY_GET
#undef ZYRP_BODY_SET
#undef ZYRP_BODY_SET_WRAPPED
#undef ZYRP_BODY_IF
#undef ZYRP_BODY_REQUEST
#undef ZYRP_BODY_FLAGS_EXTENSION
#undef ZYRP_BODY_WHOLE

}  // namespace _zyr::proto::msg
