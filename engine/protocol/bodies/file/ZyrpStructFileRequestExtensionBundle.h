/*
 * Puts one flat set of setters and getters over the separate bodies that describe a file
 * operation, so that callers need not handle the bodies themselves. Setters of an operation body
 * pass through _op, which makes the body on demand and keeps a second kind out; getters are const
 * and make nothing. Directory requests and extra options are lists with a current element: setters
 * and fix build them, reset and next walk them. The resume request is not guarded by _op; its
 * pairing with the operation is a matter for _check_sendable. The macros spell out the accessors
 * that repeat between operations and are undefined at the end, so their names do not reach
 * includers.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileIndicatorExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOrderedBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructChangeFileAttributesRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructDirectoryRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtraOptionsExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResumeRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructAbortMember.h"
#include "engine/protocol/bodies/file/ZyrpStructFileStatMember.h"
#include "engine/protocol/bodies/file/ZyrpStructLinkFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructMakeDirectoryRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructRemoveFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructRenameFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructSourceIndexMember.h"

namespace _zyr::proto::msg::_struct::body {

// The accessors of one file-operation body of the bundle, named after it.
#define ZYRP_FILE_OPERATION_ACCESSORS(Name, member)                            \
    bool has##Name() const {                                                   \
        return member.has();                                                   \
    }                                                                          \
    void clear##Name() {                                                       \
        member.clear();                                                        \
    }                                                                          \
    bool is##Name##Type(uint8_t type) const {                                  \
        return member.get(&ZyrpStruct##Name##ExtensionBody::isType, type);     \
    }                                                                          \
    void set##Name##Type(uint8_t type) {                                       \
        _op(member).setType(type);                                             \
    }                                                                          \
    void clear##Name##Type() {                                                 \
        _op(member).clearType();                                               \
    }                                                                          \
    bool has##Name##Flags(uint8_t f) const {                                   \
        return member.get(&ZyrpStruct##Name##ExtensionBody::hasFlags, f);      \
    }                                                                          \
    void set##Name##Flags(uint8_t f) {                                         \
        _op(member).setFlags(f);                                               \
    }                                                                          \
    void clear##Name##Flags(uint8_t f) {                                       \
        _op(member).clearFlags(f);                                             \
    }                                                                          \
    signed char get##Name##PathSeparator() const {                             \
        return member.get(&ZyrpStruct##Name##ExtensionBody::getPathSeparator); \
    }                                                                          \
    uint16_t get##Name##PathLength() const {                                   \
        return member.get(&ZyrpStruct##Name##ExtensionBody::getPathLength);    \
    }                                                                          \
    const uint8_t* get##Name##PathPtr() const {                                \
        return member.get(&ZyrpStruct##Name##ExtensionBody::getPathPtr);       \
    }
// Make-directory, rename, link and change-attributes take a path as separator, length and bytes
// alone. Remove needs four more arguments to say what its path names, so it declares its own
// setter below and does not use this macro.
#define ZYRP_FILE_OPERATION_PLAIN_PATH(Name, member)                           \
    void set##Name##Path(char separator, uint16_t length, const void* bytes) { \
        _op(member).setPath(separator, length, bytes);                         \
    }
// For operation bodies with an extension flags byte beside the ordinary one; remove, rename and
// link use it. Expanding it for a body without hasFlagsExtension does not compile, even if nobody
// calls the accessors, because the members of a class that is no template are compiled in any
// case.
#define ZYRP_FILE_OPERATION_FLAGS_EXTENSION_ACCESSORS(Name, member)                \
    bool has##Name##FlagsExtension(uint8_t f) const {                              \
        return member.get(&ZyrpStruct##Name##ExtensionBody::hasFlagsExtension, f); \
    }                                                                              \
    void set##Name##FlagsExtension(uint8_t f) {                                    \
        _op(member).setFlagsExtension(f);                                          \
    }                                                                              \
    void clear##Name##FlagsExtension(uint8_t f) {                                  \
        _op(member).clearFlagsExtension(f);                                        \
    }

// One file's request in a multiple FILE REQUEST: the file indicator (68),
// a source indicator (78), exactly one operation body (66 file request, 77
// remove, 82 make-directory, 84 rename, 85 link or 86 change-attributes), a
// resume request (75) and a file stat (87) with a file request only, the
// directory requests (70) and extra options (88) in list order, an abort
// (126). Setters make their member on first use; a setter of a second
// operation body is refused with ZyrpStructException, so that the bundle
// always sends what it counts.
class ZyrpStructFileRequestExtensionBundle : public ZyrpStructOrderedBundle,
                                             public ZyrpStructSourceIndexMember,
                                             public ZyrpStructFileStatMember,
                                             public ZyrpStructAbortMember {
public:
    // The bundle has no code of its own: it is recognised by the file indicator that opens it, so
    // a reader that meets this code starts a new bundle.
    static constexpr uint8_t CODE_ = ZyrpStructFileIndicatorExtensionBody::CODE_;

    ZyrpStructFileRequestExtensionBundle();

    // The indicator is a plain member and not an optional slot, so the sequence can be set before
    // or after the operation is chosen and has no influence on that choice.
    void setSequence(uint32_t sequence) { _fileIndicator.setSequence(sequence); }
    uint32_t getSequence() const { return _fileIndicator.getSequence(); }

    // The file request body.
    bool isType(uint8_t type) const { return _fileRequest.get(&FileRequest::isType, type); }
    // The operation is chosen implicitly: the first file request setter to run makes the body. On
    // a bundle that already holds a remove body, for example, setType throws from _op before
    // anything is stored, and the remove body stays as it was.
    void setType(uint8_t type) { _op(_fileRequest).setType(type); }
    // Clearing runs through _op just as setting does. On an empty bundle clearType therefore makes
    // a file request, and beside another operation body it throws, so call it only when the file
    // request is the intended operation. The same holds for clearFlags, clearFileLength and
    // clearLastModified.
    void clearType() { _op(_fileRequest).clearType(); }
    bool hasFlags(uint8_t f) const { return _fileRequest.get(&FileRequest::hasFlags, f); }
    void setFlags(uint8_t f) { _op(_fileRequest).setFlags(f); }
    void clearFlags(uint8_t f) { _op(_fileRequest).clearFlags(f); }
    void setDigest(uint8_t algorithm, uint8_t lengthByte, const void* bytes) {
        _op(_fileRequest).setDigest(algorithm, lengthByte, bytes);
    }
    uint8_t getDigestAlgorithm() const { return _fileRequest.get(&FileRequest::getDigestAlgorithm); }
    uint8_t getDigestLength() const { return _fileRequest.get(&FileRequest::getDigestLength); }
    const uint8_t* getDigestPtr() const { return _fileRequest.get(&FileRequest::getDigestPtr); }
    uint16_t getDigestLengthInBytes() const { return _fileRequest.get(&FileRequest::getDigestLengthInBytes); }
    uint16_t getDigestLengthInBits() const { return _fileRequest.get(&FileRequest::getDigestLengthInBits); }
    void setFileAttributes(uint8_t type, uint16_t length, const void* bytes) {
        _op(_fileRequest).setFileAttributes(type, length, bytes);
    }
    uint8_t getFileAttributesType() const { return _fileRequest.get(&FileRequest::getFileAttributesType); }
    uint16_t getFileAttributesLength() const { return _fileRequest.get(&FileRequest::getFileAttributesLength); }
    const uint8_t* getFileAttributesPtr() const { return _fileRequest.get(&FileRequest::getFileAttributesPtr); }
    // The four adjacent bools are passed on by position. Swapping two of them still compiles, so
    // check a call against this order: file, directory, path, relative.
    void setPath(char separator, uint16_t length, const void* bytes, bool isFile, bool isDirectory, bool isPath,
                 bool isRelative) {
        _op(_fileRequest).setPath(separator, length, bytes, isFile, isDirectory, isPath, isRelative);
    }
    // The setter takes char but this returns signed char. Where plain char is unsigned, a
    // separator byte of 0x80 or more reads back as a negative number here; cast before comparing.
    // ASCII separators such as '/' (47) are equal in both types.
    signed char getPathSeparator() const { return _fileRequest.get(&FileRequest::getPathSeparator); }
    uint16_t getPathLength() const { return _fileRequest.get(&FileRequest::getPathLength); }
    const uint8_t* getPathPtr() const { return _fileRequest.get(&FileRequest::getPathPtr); }
    void setLinkTargetName(uint16_t length, const void* bytes) { _op(_fileRequest).setLinkTargetName(length, bytes); }
    uint16_t getLinkTargetNameLength() const { return _fileRequest.get(&FileRequest::getLinkTargetNameLength); }
    const uint8_t* getLinkTargetNamePtr() const { return _fileRequest.get(&FileRequest::getLinkTargetNamePtr); }
    bool hasFileLength() const { return _fileRequest.get(&FileRequest::hasFileLength); }
    void setFileLength(uint64_t length) { _op(_fileRequest).setFileLength(length); }
    uint64_t getFileLength() const { return _fileRequest.get(&FileRequest::getFileLength); }
    void clearFileLength() { _op(_fileRequest).clearFileLength(); }
    bool hasLastModified() const { return _fileRequest.get(&FileRequest::hasLastModified); }
    // Signed, unlike the file length, so a negative time reaches the body unchanged.
    void setLastModified(int64_t time) { _op(_fileRequest).setLastModified(time); }
    int64_t getLastModified() const { return _fileRequest.get(&FileRequest::getLastModified); }
    void clearLastModified() { _op(_fileRequest).clearLastModified(); }

    bool hasResumeRequest() const { return _resumeRequest.has(); }
    // Makes the resume request without asking _op, so this call succeeds whatever operation is
    // present, or before there is one. A resume request beside, say, a rename is noticed only when
    // _check_sendable runs, far from the call that caused it.
    void setResumeRequestFlags(uint8_t f) { _resumeRequest.make(_clazz, __LINE__).setFlags(f); }
    bool hasResumeRequestFlags(uint8_t f) const { return _resumeRequest.get(&ResumeRequest::hasFlags, f); }
    // The test keeps a clear from making the body. Merely having a resume request matters, since
    // beside an operation other than the file request it stops the bundle from being sent.
    void clearResumeRequestFlags(uint8_t f) {
        if (_resumeRequest.has()) _resumeRequest.ptr()->clearFlags(f);
    }
    // Removes the body itself. Clearing each flag with clearResumeRequestFlags is not the same:
    // the body stays present with no flags set, and hasResumeRequest still answers true.
    void clearResumeRequest() { _resumeRequest.clear(); }

    // The directory requests: the setters fill the current one (made on
    // first use), fix appends it; the iterator makes a listed one current.
    size_t getNumberOfDirectoryRequests() const { return _directoryRequests.size(); }
    // Must follow the setters of each directory request. Two of them are built as setters, fix,
    // setters, fix; without the first fix the second group of setters would overwrite the fields
    // of the first request.
    void fixDirectoryRequest() { _directoryRequests.fix(); }
    // Reading goes reset, then, while hasNextDirectoryRequest is true, nextDirectoryRequest
    // followed by the getters. The getters look at the current element, so calling them before the
    // first next does not read the first listed request.
    void resetDirectoryRequestIterator() { _directoryRequests.reset(); }
    bool hasNextDirectoryRequest() const { return _directoryRequests.hasNext(); }
    // Past the end: ZyrpStructException.
    void nextDirectoryRequest() { _directoryRequests.next(_clazz, __LINE__); }
    // With no current directory request this is false, and the getters below give 0 or null,
    // through _dirGet. A zero length may thus mean an empty field or no current element.
    bool hasDirectoryRequestFlags(uint8_t f) const { return _dirGet(&DirectoryRequest::hasFlags, f); }
    void setDirectoryRequestFlags(uint8_t f) { _dir().setFlags(f); }
    // Unlike clearResumeRequestFlags this has no presence test: _dir asks the list for the element
    // being built, so a clear can begin a directory request just as a setter does.
    void clearDirectoryRequestFlags(uint8_t f) { _dir().clearFlags(f); }
    void setDirectoryRequestFileAttributes(uint8_t type, uint16_t length, const void* bytes) {
        _dir().setFileAttributes(type, length, bytes);
    }
    uint8_t getDirectoryRequestFileAttributesType() const { return _dirGet(&DirectoryRequest::getFileAttributesType); }
    uint16_t getDirectoryRequestFileAttributesLength() const {
        return _dirGet(&DirectoryRequest::getFileAttributesLength);
    }
    const uint8_t* getDirectoryRequestFileAttributesPtr() const {
        return _dirGet(&DirectoryRequest::getFileAttributesPtr);
    }
    // No separator is passed here, in contrast to the paths of the operation bodies.
    void setDirectoryRequestPath(uint16_t length, const void* bytes) { _dir().setPath(length, bytes); }
    uint16_t getDirectoryRequestPathLength() const { return _dirGet(&DirectoryRequest::getPathLength); }
    const uint8_t* getDirectoryRequestPathPtr() const { return _dirGet(&DirectoryRequest::getPathPtr); }

    // The other operation bodies.
    ZYRP_FILE_OPERATION_ACCESSORS(RemoveFileRequest, _remove)
    void setRemoveFileRequestPath(char separator, uint16_t length, const void* bytes, bool isFile, bool isDirectory,
                                  bool isPath, bool isRelative) {
        _op(_remove).setPath(separator, length, bytes, isFile, isDirectory, isPath, isRelative);
    }
    // The generated clears differ in reach. clearRemoveFileRequest empties the slot and so frees
    // the bundle for another operation, while clearRemoveFileRequestType,
    // clearRemoveFileRequestFlags and clearRemoveFileRequestFlagsExtension go through _op and need
    // this operation to be present or possible.
    ZYRP_FILE_OPERATION_FLAGS_EXTENSION_ACCESSORS(RemoveFileRequest, _remove)
    ZYRP_FILE_OPERATION_ACCESSORS(MakeDirectoryRequest, _makeDirectory)
    ZYRP_FILE_OPERATION_PLAIN_PATH(MakeDirectoryRequest, _makeDirectory)
    ZYRP_FILE_OPERATION_ACCESSORS(RenameFileRequest, _rename)
    ZYRP_FILE_OPERATION_PLAIN_PATH(RenameFileRequest, _rename)
    ZYRP_FILE_OPERATION_FLAGS_EXTENSION_ACCESSORS(RenameFileRequest, _rename)
    ZYRP_FILE_OPERATION_ACCESSORS(LinkFileRequest, _link)
    ZYRP_FILE_OPERATION_PLAIN_PATH(LinkFileRequest, _link)
    ZYRP_FILE_OPERATION_FLAGS_EXTENSION_ACCESSORS(LinkFileRequest, _link)
    ZYRP_FILE_OPERATION_ACCESSORS(ChangeFileAttributesRequest, _changeFileAttributes)
    ZYRP_FILE_OPERATION_PLAIN_PATH(ChangeFileAttributesRequest, _changeFileAttributes)

    // The extra options, a list as the directory requests.
    void fixExtraOptions() { _extraOptions.fix(); }
    // This list keeps its own position, apart from that of the directory requests, so walking one
    // does not move the other.
    void resetExtraOptionsIterator() { _extraOptions.reset(); }
    bool hasNextExtraOptions() const { return _extraOptions.hasNext(); }
    // Past the end: ZyrpStructException.
    void nextExtraOptions() { _extraOptions.next(_clazz, __LINE__); }
    // One element takes one type: a second call on the same element throws
    // SefoIllegalStateException, even with the same type, so call fixExtraOptions in between. The
    // type must be 1, which also makes the transfer options that
    // getTransferFileRequestExtraOptions hands out for filling.
    void setOperationType(uint8_t type) { _extraOptions.building(_clazz, __LINE__).setOperationType(type); }
    uint8_t getOperationType() const;
    bool hasTransferFileRequestExtraOptions() const;
    // Without a current extra options body holding them:
    // SefoIllegalStateException.
    ZyrpStructTransferFileRequestExtraOptions* getTransferFileRequestExtraOptions() const;

    // Reads the members while their codes come in the order of the wire;
    // the first code out of place ends the bundle and becomes its next
    // code. A code other than an operation body's after the indicators is
    // ZyrpStructException. The count read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    using SourceIndicator = ZyrpStructSourceIndicatorExtensionBody;
    using FileRequest = ZyrpStructFileRequestExtensionBody;
    using ResumeRequest = ZyrpStructFileResumeRequestExtensionBody;
    using DirectoryRequest = ZyrpStructDirectoryRequestExtensionBody;
    using ExtraOptions = ZyrpStructFileRequestExtraOptionsExtensionBody;

    void _members(Members& out) override;
    // No operation body, or a resume request or file stat beside another
    // operation body than the file request: ZyrpStructException.
    void _check_sendable() const override;
    // The operation body present, or null.
    ZyrpStructExtensionBody* _operation() const;
    // The operation body of slot, made on first use; another one present is
    // ZyrpStructException.
    template <class T>
    T& _op(ZyrpStructOptionalBody<T>& slot) {
        // The slot's own presence is tested first, so repeated setters of the chosen body pass and
        // only an empty slot looks at the others. Traced: setRenameFileRequestType on an empty
        // bundle finds no operation and makes the rename body; setRenameFileRequestPath finds its
        // slot filled and goes on; setLinkFileRequestType finds its slot empty but the rename
        // present, and throws. To switch, call clearRenameFileRequest first.
        if (!slot.has() && _operation() != nullptr) throw ZyrpStructException(_clazz, __LINE__);
        // For a slot already filled this hands back the existing body, so fields set by earlier
        // calls are kept.
        return slot.make(_clazz, __LINE__);
    }
    // Reads an operation body of the code into its slot; false for a code
    // of none.
    bool _receive_operation(uint8_t code, filter::ZyrpMessageIOFilter* io, size_t& read, uint8_t& next);
    // Writers take the element being built, which is made when needed; readers use current() in
    // _dirGet instead, because a const getter must not start a new request.
    DirectoryRequest& _dir() { return _directoryRequests.building(_clazz, __LINE__); }
    // The getter's parameters (P) and the given arguments (A) are deduced separately, so an
    // argument only has to convert to the parameter and need not match its type exactly. C is
    // deduced too, which lets the getter come from a base class of DirectoryRequest.
    template <class R, class C, class... P, class... A>
    R _dirGet(R (C::*getter)(P...) const, A... args) const {
        const DirectoryRequest* d = _directoryRequests.current();
        // R{} is the value-initialised result: false for a bool, 0 for a length, null for a
        // pointer. A getter whose return type is a reference or has no default value could not be
        // used here.
        return d != nullptr ? (d->*getter)(args...) : R{};
    }

    // Held by value, so it is there from construction on and needs no presence test.
    ZyrpStructFileIndicatorExtensionBody _fileIndicator;
    // First of the six operation slots, which run down to _changeFileAttributes. The setters fill
    // at most one of them, because each reaches its slot through _op. A new kind of operation
    // needs its slot here and must also be known to _operation, or _op would not see it and would
    // let a second body in.
    ZyrpStructOptionalBody<FileRequest> _fileRequest;
    ZyrpStructOptionalBody<ZyrpStructRemoveFileRequestExtensionBody> _remove;
    ZyrpStructOptionalBody<ZyrpStructMakeDirectoryRequestExtensionBody> _makeDirectory;
    ZyrpStructOptionalBody<ZyrpStructRenameFileRequestExtensionBody> _rename;
    ZyrpStructOptionalBody<ZyrpStructLinkFileRequestExtensionBody> _link;
    ZyrpStructOptionalBody<ZyrpStructChangeFileAttributesRequestExtensionBody> _changeFileAttributes;
    // Not an operation body: it accompanies the file request, so it lies outside the one-of-six
    // rule and can be set in any order relative to it.
    ZyrpStructOptionalBody<ResumeRequest> _resumeRequest;
    // Repeatable, unlike the slots above: elements keep the order in which fix appended them.
    ZyrpStructBuildList<DirectoryRequest> _directoryRequests;
    ZyrpStructBuildList<ExtraOptions> _extraOptions;
};

#undef ZYRP_FILE_OPERATION_ACCESSORS
#undef ZYRP_FILE_OPERATION_PLAIN_PATH
#undef ZYRP_FILE_OPERATION_FLAGS_EXTENSION_ACCESSORS

}  // namespace _zyr::proto::msg::_struct::body
