/*
 * Keeps the options of a transfer in one macro list and generates code from it. The class below
 * expands the list into pure virtual getters, and the session driver expands it again into methods
 * that forward to those getters. A transfer handler derives from the class and answers them, so a
 * value is fetched at each call and cannot go stale in the driver. A new option therefore takes
 * one line in the list, an implementation in each concrete handler and a declaration in the
 * driver's class, without which the driver's expansion does not compile.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/ZyrdtTransferModes.h"

namespace _zyr::util {
// The list names this type only in the const reference that getGroupmaps returns, and a reference
// to an incomplete type is enough both to declare that getter and to forward it. The declaration
// has to stay in _zyr::util, because the list spells the type from the global namespace, as
// ::_zyr::util::ZyruUnixGroupMapList. Code that looks inside the returned list must include the
// header that defines the class.
class ZyruUnixGroupMapList;
// getModeModifiers returns this type by reference, and the driver passes the same reference on. A
// caller thus works on the very object the handler refers to, without a copy, and must not use it
// once that object is gone. If the getter were changed to return by value, the driver's forwarding
// method would need the complete type, and this forward declaration would no longer be enough
// there.
class ZyruUnixModeModifierList;
// The result type of getUsermaps: the class says owner where the getter says user, so a search for
// one word misses the other. Because the getter returns a reference, it cannot answer that there
// is no map. A handler without any mapping still has to return a list object, and one that lives
// on after the call, such as a member; a reference to a local variable would dangle as soon as the
// getter returned.
class ZyruUnixOwnerMapList;
}  // namespace _zyr::util
namespace _zyr::driver::transfer::filter {
// Belongs to the filter namespace, a sibling of session, and so needs a namespace block of its own
// ahead of the list. getSyncExFileFilterList returns it by const reference, so a caller can read
// the filters but gets no access for changing them through this interface. The declaration has to
// agree with the real definition: if the type became an alias or a template, this line would
// conflict with it and would have to change at the same time.
class VuriTransferFileFilterList;
}

// Every option of a transfer that its session driver passes on to the driver
// halves, in the driver's order. OPT(type, name) is a constant getter without
// arguments that the transfer's session operation handler answers under the
// same name; FN(type, name, handler's name, (parameters), (arguments),
// qualifier) is one that differs in its arguments, its constness or its name.
#define VURI_TRANSFER_SESSION_OPTIONS(OPT, FN)                                                             \
    OPT(const std::string&, getDestination)                                                                \
    OPT(uint16_t, getNumberOfSources)                                                                      \
    OPT(uint32_t, getNumberOfGivenSources)                                                                 \
    FN(const std::string&, getSource, getSource, (uint16_t index), (index), const)                         \
    OPT(bool, isSourceSupplyFinished)                                                                      \
    OPT(bool, hasNextSupplyingSource)                                                                      \
    FN(std::string, getNextSuppliyingSource, getNextSuppliyingSource, (), (), )                            \
    OPT(::_zyr::driver::transfer::ZyrdtCopyMode, getCopyModeEnum)                                          \
    OPT(::_zyr::driver::transfer::ZyrdtOverwriteMode, getOverwriteModeEnum)                                \
    OPT(::_zyr::driver::transfer::ZyrdtFailActionMode, getFaultActionModeEnum)                             \
    OPT(bool, isPreservePermission)                                                                        \
    OPT(bool, isPreservePermissionMode)                                                                    \
    OPT(bool, isPreservePermissionOwnerGroup)                                                              \
    OPT(bool, isPreservePermissionTimestamps)                                                              \
    OPT(bool, isPreservePermissionWin32Attributes)                                                         \
    OPT(bool, isPreservePermissionTimestampsNoDirectory)                                                   \
    OPT(bool, isPreservePermissionTimestampsOnDirectoryExit)                                               \
    OPT(bool, isPreserveExecutability)                                                                     \
    OPT(bool, isPreserveOwner)                                                                             \
    OPT(bool, isPreserveGroup)                                                                             \
    OPT(bool, isPreserveModified)                                                                          \
    OPT(bool, isPreserveCreated)                                                                           \
    OPT(bool, isPreserveAccessed)                                                                          \
    OPT(bool, isPreserveByNames)                                                                           \
    OPT(bool, isNotPreserveModifiedForDirectory)                                                           \
    OPT(bool, isNotPreserveModifiedForLink)                                                                \
    OPT(bool, isTryAccessedStayInProgress)                                                                 \
    OPT(bool, isCopyInRecursive)                                                                           \
    OPT(bool, isAnyDirs)                                                                                   \
    OPT(bool, isUseRegularExpression)                                                                      \
    OPT(bool, isVerifyPayload)                                                                             \
    OPT(bool, isCopySymbolicLink)                                                                          \
    OPT(bool, isFollowSymbolicLink)                                                                        \
    OPT(bool, isDereferenceSource)                                                                         \
    OPT(bool, isNoCopyEmptyFile)                                                                           \
    OPT(bool, isNoCopyEmptyDirectory)                                                                      \
    OPT(bool, isNoCopyFileStartInDot)                                                                      \
    OPT(bool, isNoCopyDirectoryStartInDot)                                                                 \
    OPT(bool, getNoDeadSymbolicLink)                                                                       \
    OPT(bool, isCopyHidden)                                                                                \
    OPT(bool, isCheckArchive)                                                                              \
    OPT(bool, isPreserveWin32ReadOnly)                                                                     \
    OPT(bool, isResuming)                                                                                  \
    OPT(const std::string&, getResumingInfoPath)                                                           \
    OPT(bool, getIntegrityCheckOnResume)                                                                   \
    OPT(bool, getFixCurrentAmountOnResume)                                                                 \
    OPT(bool, isNoSessionIO)                                                                               \
    FN(bool, isAtomicLikeSavingOverwriteTempFile, isAtomicLikeSavingOverwriteTemporaryFile, (), (), const) \
    OPT(bool, getNoContentTransmission)                                                                    \
    OPT(bool, getAheadListing)                                                                             \
    OPT(bool, isSkipSupplier)                                                                              \
    OPT(bool, isSourceAppendable)                                                                          \
    OPT(bool, isIgnoreErrorsOfModificationOnFileAttributes)                                                \
    OPT(bool, isUseProperCopyAndSync)                                                                      \
    OPT(bool, isNoDirectoryCreationBySourceDirectoryName)                                                  \
    OPT(bool, getSkipZyrFile)                                                                              \
    OPT(bool, isNotifyAckSeq)                                                                              \
    OPT(bool, getNotifyFstatOnFin)                                                                         \
    OPT(bool, useExchangedAtomicLikeSaving)                                                                \
    OPT(const std::string&, getExchangedAtomicLikeSavingPrefix)                                            \
    OPT(const std::string&, getExchangedAtomicLikeSavingSuffix)                                            \
    OPT(uint16_t, getExchangedAtomicLikeSavingRandomPrefixLength)                                          \
    OPT(uint16_t, getExchangedAtomicLikeSavingRandomSuffixLength)                                          \
    OPT(const std::string&, getExchangedAtomicLikeSavingTemporaryDirectory)                                \
    OPT(const std::string&, getExchangedAtomicLikeSavingPartialDirectory)                                  \
    OPT(int64_t, getExchangedAtomicLikeSavingThreshold)                                                    \
    OPT(bool, getExchangedAtomicLikeSavingKeepOnAbort)                                                     \
    OPT(bool, getExchangedAtomicLikeSavingKeepOnPartialDirectory)                                          \
    OPT(bool, isSyncEx)                                                                                    \
    OPT(bool, isSyncExRsyncCompatible)                                                                     \
    OPT(bool, isSyncExRsyncCompatible2)                                                                    \
    OPT(const std::string&, getSyncExRsyncCompatibleLogOutFormat)                                          \
    OPT(bool, isSyncExIncludeModifiedNewer)                                                                \
    OPT(bool, isSyncExIncludeModifiedIdent)                                                                \
    OPT(bool, isSyncExIncludeModifiedOlder)                                                                \
    OPT(bool, isSyncExIncludeSizeIdent)                                                                    \
    OPT(bool, isSyncExIncludeSizeDifferent)                                                                \
    OPT(bool, isSyncExAndIncludes)                                                                         \
    OPT(bool, isSyncExExcludeModifiedSizeIdent)                                                            \
    OPT(bool, isSyncExExcludeModifiedNewer)                                                                \
    OPT(bool, isSyncExExcludeModifiedIdent)                                                                \
    OPT(bool, isSyncExExcludeModifiedOlder)                                                                \
    OPT(bool, isSyncExExcludeSizeDifferent)                                                                \
    OPT(bool, isSyncExExcludeSizeIdent)                                                                    \
    OPT(bool, isSyncExExcludeModifiedNewerAndSizeDifferent)                                                \
    OPT(bool, isSyncExExcludeModifiedIdentAndSizeDifferent)                                                \
    OPT(bool, isSyncExExcludeModifiedOlderAndSizeDifferent)                                                \
    OPT(bool, isSyncExExcludeModifiedNewerAndSizeIdent)                                                    \
    OPT(bool, isSyncExExcludeModifiedIdentAndSizeIdent)                                                    \
    OPT(bool, isSyncExExcludeModifiedOlderAndSizeIdent)                                                    \
    OPT(bool, isSyncExUseChecksum)                                                                         \
    OPT(int32_t, getSyncExModifyWindow)                                                                    \
    OPT(int64_t, getSyncExMinimumFileSize)                                                                 \
    OPT(int64_t, getSyncExMaximumFileSize)                                                                 \
    OPT(bool, isSyncExIgnoreNew)                                                                           \
    OPT(bool, isSyncExIgnoreExisting)                                                                      \
    OPT(bool, isSyncExDeleteExtraneousFromDestination)                                                     \
    OPT(bool, isSyncExDeleteDuring)                                                                        \
    OPT(bool, isSyncExDeleteBefore)                                                                        \
    OPT(bool, isSyncExDeleteDelay)                                                                         \
    OPT(bool, isSyncExDeleteAfter)                                                                         \
    OPT(bool, isSyncExDeleteExcluded)                                                                      \
    OPT(bool, isSyncExIgnoreErrors)                                                                        \
    OPT(bool, isSyncExForceDeleteDir)                                                                      \
    OPT(bool, isSyncExRemoveSourceFiles)                                                                   \
    OPT(bool, isSyncExDeleteMissingArgs)                                                                   \
    OPT(const ::_zyr::driver::transfer::filter::VuriTransferFileFilterList&, getSyncExFileFilterList)      \
    OPT(bool, isSyncExSafeLinks)                                                                           \
    OPT(bool, isSyncExDevices)                                                                             \
    OPT(bool, isSyncExSpecials)                                                                            \
    OPT(bool, isSyncExIgnoreMissingArgs)                                                                   \
    OPT(bool, isSyncExEnsureDestPath)                                                                      \
    OPT(bool, isSyncExSuper)                                                                               \
    OPT(bool, isSyncExNoSuper)                                                                             \
    OPT(bool, isSyncExFrom0)                                                                               \
    OPT(bool, isSyncExDirsNoRecursive)                                                                     \
    OPT(bool, isSyncExRelative)                                                                            \
    OPT(bool, isSyncExNoImpliedDirs)                                                                       \
    OPT(const std::string&, getSyncExFilesFromSourceDirectory)                                             \
    OPT(const std::string&, getSyncExFilesFrom)                                                            \
    OPT(int32_t, getSyncExNumberOfMaximumDeletion)                                                         \
    OPT(bool, isSyncExBackup)                                                                              \
    OPT(const std::string&, getSyncExBackupDirectory)                                                      \
    OPT(const std::string&, getSyncExBackupSuffix)                                                         \
    OPT(bool, isSyncExInplace)                                                                             \
    OPT(bool, isSyncExPartial)                                                                             \
    OPT(bool, isSyncExWholeFile)                                                                           \
    OPT(bool, isSyncExDelayUpdates)                                                                        \
    OPT(bool, isSyncExPreallocate)                                                                         \
    OPT(bool, isSyncExWriteDevice)                                                                         \
    OPT(bool, isSyncExSparse)                                                                              \
    OPT(bool, isSyncExMakeFilelinks)                                                                       \
    OPT(bool, isSyncExMakeDirlinks)                                                                        \
    OPT(bool, isSyncExCopyUnsafeLinks)                                                                     \
    OPT(bool, isSyncExKeepDirlinks)                                                                        \
    OPT(bool, isSyncExDestinationEnsureOnly)                                                               \
    OPT(uint8_t, getSyncExOneFileSystem)                                                                   \
    OPT(bool, getFileIOExtensionDirect)                                                                    \
    OPT(bool, getFileIOExtensionAsyncLinux)                                                                \
    OPT(bool, getFileIOExtensionWorksOnLocal)                                                              \
    OPT(bool, getFileIOExtensionWorksOnRemote)                                                             \
    OPT(bool, getFileIOExtensionWorksInDynamic)                                                            \
    OPT(uint32_t, getFileIOExtensionLocalAlignment)                                                        \
    OPT(uint32_t, getFileIOExtensionRemoteAlignment)                                                       \
    OPT(int64_t, getFileIOExtensionAlignmentIOThreshold)                                                   \
    OPT(int32_t, getFileIOExtensionAsyncMaxEvents)                                                         \
    OPT(int32_t, getFileIOExtensionPreAllocation)                                                          \
    OPT(int64_t, getFileIOExtensionPreAllocationLength)                                                    \
    OPT(const std::string&, getPatternDirs)                                                                \
    OPT(bool, isUsingModePlus)                                                                             \
    OPT(bool, isUsingModeMinus)                                                                            \
    OPT(bool, isUsingModeDirectoryPlus)                                                                    \
    OPT(bool, isUsingModeDirectoryMinus)                                                                   \
    OPT(uint32_t, getModePlus)                                                                             \
    OPT(uint32_t, getModeMinus)                                                                            \
    OPT(uint32_t, getModeDirectoryPlus)                                                                    \
    OPT(uint32_t, getModeDirectoryMinus)                                                                   \
    OPT(const ::_zyr::util::ZyruUnixModeModifierList&, getModeModifiers)                                   \
    OPT(bool, isUsingOwnerNumber)                                                                          \
    OPT(bool, isUsingGroupNumber)                                                                          \
    OPT(bool, isUsingOwnerName)                                                                            \
    OPT(bool, isUsingGroupName)                                                                            \
    OPT(uint32_t, getOwnerNumber)                                                                          \
    OPT(uint32_t, getGroupNumber)                                                                          \
    OPT(const std::string&, getOwnerName)                                                                  \
    OPT(const std::string&, getGroupName)                                                                  \
    OPT(const ::_zyr::util::ZyruUnixOwnerMapList&, getUsermaps)                                            \
    OPT(const ::_zyr::util::ZyruUnixGroupMapList&, getGroupmaps)                                           \
    OPT(const std::string&, getCopyAs)                                                                     \
    OPT(int64_t, getBwLimit)                                                                               \
    OPT(bool, isUseFileFilterHandler)

namespace _zyr::driver::transfer::session {

// What a transfer's session operation handler answers about the transfer
// once it is negotiated: this side's role, the options as the opening
// REQUEST exchanged them (from this side's option set when it requested,
// from the peer's REQUEST when it accepted), the buffer size in use and
// whether the session runs privileged. The handler implements it; the
// transfer's session driver reads every option through it and keeps none.
class VuriTransferSessionOptions {
public:
    // Lets a handler be destroyed through a pointer to this interface with its own destructor run.
    // The session driver makes no use of that: it holds a plain pointer, which its destructor
    // clears without deleting. Whoever created the handler therefore keeps it alive for as long as
    // a driver may still call it, and destroys it afterwards. The driver's check on the pointer is
    // for null only, so it cannot tell that a handler has gone away early.
    virtual ~VuriTransferSessionOptions() = default;

    // True on the side that sends the files.
    virtual bool isInitiator() const = 0;
    // The operation's own size inside a terminal session when one was
    // agreed, else the session's.
    virtual uint64_t getBufferSize() const = 0;
    // Declared by hand and not through the list, so the driver has a handwritten forwarding method
    // for it too, as it has for isInitiator and getBufferSize. These names must stay out of the
    // list: an entry for one of them would declare the same method twice in this class and define
    // it twice in the driver, and neither compiles. The driver asks the handler at each call and
    // stores nothing in between, so a changed answer is seen by the next call.
    virtual bool isPrivileged() const = 0;
    // Whether the operation runs inside a terminal session, numbered by its
    // operation sequence.
    virtual bool hasSequence() const = 0;

// Turns an OPT entry into one getter: OPT(uint16_t, getNumberOfSources) becomes virtual uint16_t
// getNumberOfSources() const = 0. The preprocessor splits arguments at commas without knowing
// about types, so a type with a comma outside parentheses, such as a map with its two template
// arguments, needs an alias before it can stand in an entry. Since the getters are pure, a handler
// that leaves one out stays abstract, and creating it fails to compile. Since they are const, a
// handler that works out a value on first use has to keep it in a mutable member.
#define VURI_TRANSFER_OPTION_(Type, Name) virtual Type Name() const = 0;
// Params brings its own parentheses, which protect any commas in it, and follows HandlerName
// directly to form the declarator: the getSource entry gives virtual const std::string&
// getSource(uint16_t index) const = 0. An empty Qualifier is a valid macro argument; it leaves
// getNextSuppliyingSource non-const, so an implementation may change its state as it hands out a
// source. Name and Args go unused here but must be accepted, as the list passes six arguments.
// Name is the driver's spelling, so this class declares isAtomicLikeSavingOverwriteTemporaryFile
// and not isAtomicLikeSavingOverwriteTempFile.
#define VURI_TRANSFER_OPTION_FN_(Type, Name, HandlerName, Params, Args, Qualifier) \
    virtual Type HandlerName Params Qualifier = 0;
    // The two helpers are needed only where the list is used, so they can be undefined straight
    // afterwards while the list stays defined for the driver. No semicolon follows, since each
    // helper ends with its own. The list is one logical line joined by backslashes: every line but
    // the last needs one, and a // comment inside it would swallow the entries that follow, so a
    // remark on an option belongs above the list. An option entered twice is declared twice here
    // and does not compile. Adding or moving entries changes the virtual functions, so all users
    // of the class must be rebuilt.
    VURI_TRANSFER_SESSION_OPTIONS(VURI_TRANSFER_OPTION_, VURI_TRANSFER_OPTION_FN_)
#undef VURI_TRANSFER_OPTION_
#undef VURI_TRANSFER_OPTION_FN_

protected:
    // Only a derived class can run this constructor, and there is no state here for it to set up.
    // Creating a session driver already asks the handler for isInitiator and hasSequence, and on
    // the sending side for getNumberOfSources. The handler must therefore be fully constructed,
    // with its role and number of sources settled, before it is passed to the driver's
    // createInstance. A virtual call made while one of its base classes is still being constructed
    // would not reach the handler's own overrides.
    VuriTransferSessionOptions() = default;
};

}  // namespace _zyr::driver::transfer::session
