#pragma once
// A transfer's session operation handler (VuriTransferSessionOperationHandler,
// described at its class) and the tables of the options it holds, copies,
// works out or keeps as bits of the operation option word.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/operations/driver/VuriSessionOperationHandler.h"
#include "engine/protocol/bodies/options/ZyrpStructTransferExtraOptions.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "engine/transfer/session/VuriTransferSessionOptions.h"

namespace _zyr::node {
class ZyrnInitiatorTransferProperties;
}
namespace _zyr::proto {
class ZyrpString;
}
namespace _zyr::_rt {
class ZyrFile;
}
namespace _zyr::proto::msg {
class ZyrpHelloMessage;
class ZyrpRequestMessage;
class ZyrpResponseMessage;
class ZyrpSourceMember;
}  // namespace _zyr::proto::msg
namespace _zyr::proto::msg::_struct::body {
class ZyrpStructTransferExtraOptions;
}

// The options the handler built from an option set copies from it unchanged,
// each answered by the getter of the same name: COPIED(type, getter).
#define VURI_TRANSFER_HANDLER_COPIED_OPTIONS(COPIED)            \
    COPIED(const std::string&, getResumingInfoPath)             \
    COPIED(bool, isSourceAppendable)                            \
    COPIED(bool, isIgnoreErrorsOfModificationOnFileAttributes)  \
    COPIED(bool, isNoDirectoryCreationBySourceDirectoryName)    \
    COPIED(bool, getSkipZyrFile)                                \
    COPIED(bool, getIntegrityCheckOnResume)                     \
    COPIED(const std::string&, getPatternDirs)                  \
    COPIED(bool, isPreservePermissionMode)                      \
    COPIED(bool, isPreservePermissionOwnerGroup)                \
    COPIED(bool, isPreservePermissionTimestamps)                \
    COPIED(bool, isPreservePermissionWin32Attributes)           \
    COPIED(bool, isPreservePermissionTimestampsNoDirectory)     \
    COPIED(bool, isPreservePermissionTimestampsOnDirectoryExit) \
    COPIED(bool, isPreserveExecutability)                       \
    COPIED(bool, isPreserveOwner)                               \
    COPIED(bool, isPreserveGroup)                               \
    COPIED(bool, isPreserveModified)                            \
    COPIED(bool, isPreserveAccessed)                            \
    COPIED(bool, isPreserveCreated)                             \
    COPIED(bool, isPreserveByNames)                             \
    COPIED(bool, isNotPreserveModifiedForDirectory)             \
    COPIED(bool, isNotPreserveModifiedForLink)                  \
    COPIED(bool, isTryAccessedStayInProgress)                   \
    COPIED(bool, isUsingModePlus)                               \
    COPIED(bool, isUsingModeMinus)                              \
    COPIED(bool, isUsingModeDirectoryPlus)                      \
    COPIED(bool, isUsingModeDirectoryMinus)                     \
    COPIED(uint32_t, getModePlus)                               \
    COPIED(uint32_t, getModeMinus)                              \
    COPIED(uint32_t, getModeDirectoryPlus)                      \
    COPIED(uint32_t, getModeDirectoryMinus)                     \
    COPIED(bool, isUsingOwnerNumber)                            \
    COPIED(bool, isUsingGroupNumber)                            \
    COPIED(bool, isUsingOwnerName)                              \
    COPIED(bool, isUsingGroupName)                              \
    COPIED(uint32_t, getOwnerNumber)                            \
    COPIED(uint32_t, getGroupNumber)                            \
    COPIED(const std::string&, getOwnerName)                    \
    COPIED(const std::string&, getGroupName)                    \
    COPIED(const std::string&, getCopyAs)                       \
    COPIED(int64_t, getBwLimit)                                 \
    COPIED(bool, isSyncEx)                                      \
    COPIED(bool, isSyncExRsyncCompatible)                       \
    COPIED(bool, isSyncExIncludeModifiedNewer)                  \
    COPIED(bool, isSyncExIncludeModifiedIdent)                  \
    COPIED(bool, isSyncExIncludeModifiedOlder)                  \
    COPIED(bool, isSyncExIncludeSizeIdent)                      \
    COPIED(bool, isSyncExIncludeSizeDifferent)                  \
    COPIED(bool, isSyncExAndIncludes)                           \
    COPIED(bool, isSyncExExcludeModifiedSizeIdent)              \
    COPIED(bool, isSyncExExcludeModifiedNewer)                  \
    COPIED(bool, isSyncExExcludeModifiedIdent)                  \
    COPIED(bool, isSyncExExcludeModifiedOlder)                  \
    COPIED(bool, isSyncExExcludeModifiedNewerAndSizeDifferent)  \
    COPIED(bool, isSyncExExcludeModifiedIdentAndSizeDifferent)  \
    COPIED(bool, isSyncExExcludeModifiedOlderAndSizeDifferent)  \
    COPIED(bool, isSyncExExcludeModifiedNewerAndSizeIdent)      \
    COPIED(bool, isSyncExExcludeModifiedIdentAndSizeIdent)      \
    COPIED(bool, isSyncExExcludeModifiedOlderAndSizeIdent)      \
    COPIED(bool, isSyncExUseChecksum)                           \
    COPIED(int32_t, getSyncExModifyWindow)                      \
    COPIED(int64_t, getSyncExMinimumFileSize)                   \
    COPIED(int64_t, getSyncExMaximumFileSize)                   \
    COPIED(bool, isSyncExIgnoreNew)                             \
    COPIED(bool, isSyncExIgnoreExisting)                        \
    COPIED(bool, isSyncExDeleteExtraneousFromDestination)       \
    COPIED(bool, isSyncExDeleteDuring)                          \
    COPIED(bool, isSyncExDeleteBefore)                          \
    COPIED(bool, isSyncExDeleteDelay)                           \
    COPIED(bool, isSyncExDeleteAfter)                           \
    COPIED(bool, isSyncExDeleteExcluded)                        \
    COPIED(bool, isSyncExForceDeleteDir)                        \
    COPIED(bool, isSyncExIgnoreErrors)                          \
    COPIED(bool, isSyncExRemoveSourceFiles)                     \
    COPIED(bool, isSyncExDeleteMissingArgs)                     \
    COPIED(bool, isSyncExSafeLinks)                             \
    COPIED(bool, isSyncExDevices)                               \
    COPIED(bool, isSyncExSpecials)                              \
    COPIED(bool, isSyncExIgnoreMissingArgs)                     \
    COPIED(bool, isSyncExEnsureDestPath)                        \
    COPIED(bool, isSyncExSuper)                                 \
    COPIED(bool, isSyncExNoSuper)                               \
    COPIED(bool, isSyncExFrom0)                                 \
    COPIED(bool, isSyncExDirsNoRecursive)                       \
    COPIED(bool, isSyncExRelative)                              \
    COPIED(bool, isSyncExNoImpliedDirs)                         \
    COPIED(const std::string&, getSyncExFilesFrom)              \
    COPIED(int32_t, getSyncExNumberOfMaximumDeletion)           \
    COPIED(bool, isSyncExBackup)                                \
    COPIED(const std::string&, getSyncExBackupDirectory)        \
    COPIED(const std::string&, getSyncExBackupSuffix)           \
    COPIED(bool, isSyncExInplace)                               \
    COPIED(bool, isSyncExPartial)                               \
    COPIED(bool, isSyncExWholeFile)                             \
    COPIED(bool, isSyncExDelayUpdates)                          \
    COPIED(bool, isSyncExPreallocate)                           \
    COPIED(bool, isSyncExWriteDevice)                           \
    COPIED(bool, isSyncExSparse)                                \
    COPIED(bool, isSyncExMakeFilelinks)                         \
    COPIED(bool, isSyncExMakeDirlinks)                          \
    COPIED(bool, isSyncExCopyUnsafeLinks)                       \
    COPIED(bool, isSyncExKeepDirlinks)                          \
    COPIED(uint8_t, getSyncExOneFileSystem)                     \
    COPIED(bool, getFileIOExtensionDirect)                      \
    COPIED(bool, getFileIOExtensionAsyncLinux)                  \
    COPIED(bool, getFileIOExtensionWorksOnLocal)                \
    COPIED(bool, getFileIOExtensionWorksOnRemote)               \
    COPIED(bool, getFileIOExtensionWorksInDynamic)              \
    COPIED(uint32_t, getFileIOExtensionLocalAlignment)          \
    COPIED(uint32_t, getFileIOExtensionRemoteAlignment)         \
    COPIED(int64_t, getFileIOExtensionAlignmentIOThreshold)     \
    COPIED(int32_t, getFileIOExtensionAsyncMaxEvents)           \
    COPIED(int32_t, getFileIOExtensionPreAllocation)            \
    COPIED(int64_t, getFileIOExtensionPreAllocationLength)

// The options the handler works out itself or takes from the peer, each
// answered by the getter of the same name: HELD(type, getter).
#define VURI_TRANSFER_HANDLER_HELD_OPTIONS(HELD)                   \
    HELD(const std::string&, getDestination)                       \
    HELD(bool, isSourceSupplyFinished)                             \
    HELD(bool, getFixCurrentAmountOnResume)                        \
    HELD(bool, isUseFileFilterHandler)                             \
    HELD(bool, isSyncExRsyncCompatible2)                           \
    HELD(const std::string&, getSyncExRsyncCompatibleLogOutFormat) \
    HELD(bool, isSyncExExcludeSizeDifferent)                       \
    HELD(bool, isSyncExExcludeSizeIdent)                           \
    HELD(const std::string&, getSyncExFilesFromSourceDirectory)

// The boolean transfer options kept as bits of the operation option word,
// with the option set's getter each is taken from: BIT(mask, getter,
// option set's getter).
#define VURI_TRANSFER_OPERATION_OPTIONS(BIT)                                   \
    BIT(0x00000001u, isPreservePermission, isPreservePermission)               \
    BIT(0x00000002u, isCopyInRecursive, isCopyInRecursive)                     \
    BIT(0x00000004u, isAnyDirs, isAnydirs)                                     \
    BIT(0x00000008u, isUseRegularExpression, isRegex)                          \
    BIT(0x00000010u, isVerifyPayload, isVerifyPayload)                         \
    BIT(0x00000040u, isCopySymbolicLink, isCopySymbolicLink)                   \
    BIT(0x00000080u, isFollowSymbolicLink, isFollowSymbolicLink)               \
    BIT(0x00000100u, isNoCopyEmptyFile, isNoCopyEmptyFile)                     \
    BIT(0x00000200u, isNoCopyEmptyDirectory, isNoCopyEmptyDirectory)           \
    BIT(0x00000400u, isNoCopyFileStartInDot, isNoCopyFileStartInDot)           \
    BIT(0x00000800u, isNoCopyDirectoryStartInDot, isNoCopyDirectoryStartInDot) \
    BIT(0x00001000u, isCopyHidden, isCopyHidden)                               \
    BIT(0x00002000u, isCheckArchive, isCheckArchive)                           \
    BIT(0x00004000u, getNoDeadSymbolicLink, getNoDeadSymbolicLink)             \
    BIT(0x00008000u, isPreserveWin32ReadOnly, isPreserveWin32ReadOnly)         \
    BIT(0x00010000u, isUseProperCopyAndSync, isUseProperCopyAndSync)           \
    BIT(0x00020000u, isNotifyAckSeq, isNotifyAckSeq)                           \
    BIT(0x00080000u, isDereferenceSource, isDereferenceSource)                 \
    BIT(0x01000000u, isResuming, isResuming)                                   \
    BIT(0x04000000u, getAheadListing, getAheadListing)                         \
    BIT(0x10000000u, getNoContentTransmission, isNoContentTransmission)        \
    BIT(0x40000000u, isNoSessionIO, isNoSessionIO)

namespace _zyr::driver::transfer::session {

// The one object through which a transfer meets its protocol session, one
// per transfer on each side. The requesting side (the session's client)
// writes the modes into HELLO and fills the REQUEST, the accepting side fills
// the RESPONSE; each carries the abort reason the handler holds. Once both
// the REQUEST and the RESPONSE have passed it decides, once, whether the
// operation is established and tells its base, which lets the session start
// the driver halves.
//
// It holds every option the driver halves see, taken from the option set on
// the requesting side (the accepting side starts from its properties), and
// answers each through the getters of VuriTransferSessionOptions; the halves
// read the options only through these. The boolean flags are bits of the
// operation option word: the handler's own word inside a terminal session
// (a non-zero sequence), the session properties' word when the transfer is
// a session of its own. The three modes are kept as their wire values.
//
// Threads: the session's callbacks may come on different threads; the
// recording of the REQUEST and the RESPONSE and the decision run under the
// handler's mutex. Every other field is written before the decision and only
// read after it; the source supply is called from one thread.
class VuriTransferSessionOperationHandler : public _zyr::driver::_session::VuriSessionOperationHandler,
                                            public VuriTransferSessionOptions {
public:
    // Bits of the word besides the boolean transfer options: notify file
    // status on FIN (set from the rsync-compatible out-format), and the two
    // that are always read from the session properties' word.
    static constexpr uint32_t OPTION_NOTIFY_FSTAT_ON_FIN_ = 0x00040000u;
    static constexpr uint32_t OPTION_ATOMIC_LIKE_SAVING_OVERWRITE_TEMPORARY_FILE_ = 0x00100000u;
    static constexpr uint32_t OPTION_SKIP_SUPPLIER_ = 0x02000000u;
    // Every line and exception of the handler carries it.
    static constexpr const char* LOG_TAG_ = "_zyr::driver::transfer::session::VuriTansferSessionOperationHandler";
    // The reason of rsync-compatible options a peer's version cannot take.

    using ZyrnInitiatorTransferProperties = _zyr::node::ZyrnInitiatorTransferProperties;
    using ZyrnResponderProperties = _zyr::node::ZyrnResponderProperties;
    using ZyrnTransferListeners = _zyr::node::ZyrnTransferListeners;
    using ZyrnTransferHandlers = _zyr::node::ZyrnTransferHandlers;

    // Each returns a new handler that the caller owns. The two sets are
    // borrowed and may be null. A mode of the option set out of range throws
    // SefoIllegalArgumentException, as does a sequence of 0 over a session;
    // running out of memory throws SefoStdException.
    //
    // The transfer as a session of its own, from an option set: the session
    // hands over its session handler and string converter later.
    static VuriTransferSessionOperationHandler* createInstanceAsSession(bool acceptingSide,
                                                                        _zyr::proto::ZyrpSessionProperties* properties,
                                                                        const ZyrnInitiatorTransferProperties& options,
                                                                        ZyrnTransferListeners* listeners,
                                                                        ZyrnTransferHandlers* handlers);
    // The requesting side inside a terminal session.
    static VuriTransferSessionOperationHandler* createInstanceOverSession(
        uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
        VuriStringConverter* converter, const ZyrnInitiatorTransferProperties& options,
        ZyrnTransferListeners* listeners, ZyrnTransferHandlers* handlers);
    // The accepting side of a protocol server, which takes the options from
    // the peer's HELLO and REQUEST.
    static VuriTransferSessionOperationHandler* createInstanceAsSession(
        _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
        VuriStringConverter* converter, const ZyrnResponderProperties& responderProperties);
    static VuriTransferSessionOperationHandler* createInstanceOverSession(
        uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
        VuriStringConverter* converter, const ZyrnResponderProperties& responderProperties);

    ~VuriTransferSessionOperationHandler() override;

    // Not supported: ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // The opening exchange. Stage 1 carries HELLO (and WELCOME before it),
    // stage 2 the operation's REQUEST and RESPONSE. A message of the wrong
    // kind, for the wrong side or at another stage throws ZyrpException with
    // reason 0; a second REQUEST or RESPONSE SefoIllegalStateException; a
    // null message to onNextMessage or onCompleted SefoNullPointerException,
    // and the other callbacks ignore it.
    void onNextMessage(_zyr::proto::msg::ZyrpMessage* message, int stage) override;
    bool isNextMessageRequired(int stage) override;
    void onComplete(_zyr::proto::msg::ZyrpMessage* message, int stage) override;
    void onCompleted(_zyr::proto::msg::ZyrpMessage* message, int stage) override;
    void onFail(_zyr::proto::msg::ZyrpMessage* message, int stage) override;
    void onFailed(_zyr::proto::msg::ZyrpMessage* message, int stage) override;
    void onNotify(_zyr::proto::msg::ZyrpMessage* message, int stage) override;
    void onNotified(_zyr::proto::msg::ZyrpMessage* message, int stage) override;

    bool isInitiator() const override { return _initiator; }
    // Over a session the size agreed for this operation once there is one,
    // else the session's.
    uint64_t getBufferSize() const override;
    bool isPrivileged() const override;
    bool hasSequence() const override { return VuriSessionOperationHandler::hasSequence(); }

    // The sources of this side, in order; an index past the end throws
    // std::out_of_range.
    uint16_t getNumberOfSources() const override { return static_cast<uint16_t>(_sources.size()); }
    // The number of sources the requesting side named in its request's
    // options (0 when it named none).
    uint32_t getNumberOfGivenSources() const override { return _numberOfGivenSources; }
    const std::string& getSource(uint16_t index) const override { return _sources.at(index); }
    // The sources that did not travel in the opening REQUEST, for the
    // receiving side's source supplier: the pending source first, then the
    // entries of a files-from list read here that followed it, then the
    // option set's remaining sources. Both need the option set
    // (SefoIllegalStateException without it); the next one past the last
    // throws SefoIllegalStateException.
    bool hasNextSupplyingSource() const override;
    std::string getNextSuppliyingSource() override;

    // The option set's enumeration values; a stored wire value out of range
    // throws SefoIllegalStateException.
    ZyrdtCopyMode getCopyModeEnum() const override;
    ZyrdtOverwriteMode getOverwriteModeEnum() const override;
    ZyrdtFailActionMode getFaultActionModeEnum() const override;

#define VURI_TRANSFER_HANDLER_BIT_GETTER_(Mask, Getter, Source) \
    bool Getter() const override {                              \
        return _hasOptions(Mask);                               \
    }
    VURI_TRANSFER_OPERATION_OPTIONS(VURI_TRANSFER_HANDLER_BIT_GETTER_)
#undef VURI_TRANSFER_HANDLER_BIT_GETTER_
    bool getNotifyFstatOnFin() const override {
        return _hasOptions(OPTION_NOTIFY_FSTAT_ON_FIN_);
    }
    // Both read the session properties' word, whatever the form.
    bool isSkipSupplier() const override;
    bool isAtomicLikeSavingOverwriteTemporaryFile() const override;
    void setAtomicLikeSavingOverwriteTemporaryFile(bool on);

#define VURI_TRANSFER_HANDLER_GETTER_(Type, Name) \
    Type Name() const override {                  \
        return _options.Name;                     \
    }
    VURI_TRANSFER_HANDLER_COPIED_OPTIONS(VURI_TRANSFER_HANDLER_GETTER_)
    VURI_TRANSFER_HANDLER_HELD_OPTIONS(VURI_TRANSFER_HANDLER_GETTER_)
#undef VURI_TRANSFER_HANDLER_GETTER_
    void setResumingInfoPath(const std::string& path) {
        _options.getResumingInfoPath = path;
    }

    const _zyr::util::ZyruUnixModeModifierList& getModeModifiers() const override {
        return _modeModifiers;
    }
    // A missing list throws SefoIllegalStateException.
    const _zyr::util::ZyruUnixOwnerMapList& getUsermaps() const override;
    const _zyr::util::ZyruUnixGroupMapList& getGroupmaps() const override;
    const filter::VuriTransferFileFilterList& getSyncExFileFilterList() const override {
        return _filters;
    }
    bool isSyncExDestinationEnsureOnly() const override {
        return false;
    }

    // The atomic-like saving agreed with the peer.
    bool useExchangedAtomicLikeSaving() const override {
        return _exchangedInUse;
    }
    const std::string& getExchangedAtomicLikeSavingPrefix() const override {
        return _exchanged.prefix;
    }
    const std::string& getExchangedAtomicLikeSavingSuffix() const override {
        return _exchanged.suffix;
    }
    uint16_t getExchangedAtomicLikeSavingRandomPrefixLength() const override {
        return _exchanged.randomPrefixLength;
    }
    uint16_t getExchangedAtomicLikeSavingRandomSuffixLength() const override {
        return _exchanged.randomSuffixLength;
    }
    const std::string& getExchangedAtomicLikeSavingTemporaryDirectory() const override {
        return _exchanged.temporaryDirectory;
    }
    const std::string& getExchangedAtomicLikeSavingPartialDirectory() const override {
        return _exchanged.partialDirectory;
    }
    int64_t getExchangedAtomicLikeSavingThreshold() const override {
        return _exchanged.threshold;
    }
    bool getExchangedAtomicLikeSavingKeepOnAbort() const override {
        return _exchanged.keepOnAbort;
    }
    bool getExchangedAtomicLikeSavingKeepOnPartialDirectory() const override {
        return _exchanged.keepOnPartialDirectory;
    }

    // The listener set in use and the handler set; each answers null without
    // its set.
    _zyr::node::ZyrnTransferInitiatorEventListener* getInitiatorEventListener() const;
    _zyr::node::ZyrnTransferResponderEventListener* getResponderEventListener() const;
    ZyrnTransferListeners::InitiatorOutputListener* getInitiatorOutputListener() const;
    ZyrnTransferListeners::ResponderOutputListener* getResponderOutputListener() const;
    // The transfer's own set holds it (the base is given no set), so this
    // one stands in for the base's.
    _zyr::node::ZyrnApplicationStatisticsListener* getApplicationStatisticsListener() const;
    ZyrnTransferHandlers::OverwriteHandler* getInitiatorOverwriteConfirmationEventHandler() const;
    ZyrnTransferHandlers::OverwriteHandler* getResponderOverwriteConfirmationEventHandler() const;
    ZyrnTransferHandlers::FileFilterHandler* getInitiatorTransferFileFilterEventHandler() const;
    ZyrnTransferHandlers::FileFilterHandler* getResponderTransferFileFilterEventHandler() const;
    ZyrnTransferHandlers::OutputParser* getOutputParser() const;
    // Gives the handler a listener set of its own, which it uses from then
    // on and deletes with itself: both sides' default listeners, which do
    // not count 0xA013 as a failed file when the transfer synchronises (the
    // sync-ex options, copy mode SYNC or overwrite mode SYNC). Returns it.
    ZyrnTransferListeners* setupEventListeners();

protected:
    VuriTransferSessionOperationHandler(uint16_t sequence, bool acceptingSide,
                                        _zyr::proto::ZyrpSessionProperties* properties,
                                        _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                        const ZyrnInitiatorTransferProperties& options,
                                        ZyrnTransferListeners* listeners, ZyrnTransferHandlers* handlers);
    // The accepting side.
    VuriTransferSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                        _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                        const ZyrnResponderProperties& responderProperties);

private:
    // The nine values of atomic-like saving that the two sides exchange.
    struct AtomicLikeSaving {
        std::string prefix;
        std::string suffix;
        uint16_t randomPrefixLength = 0;
        uint16_t randomSuffixLength = 0;
        std::string temporaryDirectory;
        std::string partialDirectory;
        int64_t threshold = 0;
        bool keepOnAbort = false;
        bool keepOnPartialDirectory = false;
    };
    // The path of this side the accepting side validates against.
    struct GivenPath {
        bool source = false;
        bool exists = false;
        bool directory = false;
        std::string path;
    };
    // Every option answered unchanged, under its getter's name.
    struct Values {
#define VURI_TRANSFER_HANDLER_FIELD_(Type, Name) std::remove_cvref_t<Type> Name{};
        VURI_TRANSFER_HANDLER_COPIED_OPTIONS(VURI_TRANSFER_HANDLER_FIELD_)
        VURI_TRANSFER_HANDLER_HELD_OPTIONS(VURI_TRANSFER_HANDLER_FIELD_)
#undef VURI_TRANSFER_HANDLER_FIELD_
    };
    // An option carried by one bit of a flag word of the transfer's extra
    // options, and a flag word with the options it carries: the requesting
    // side sets the bit of each option that is on, the accepting side
    // switches on each option whose bit is present. Both sides read the one
    // table (_syncExOptionWords), so that a bit is spelled once.
    struct OptionBit {
        bool Values::*option;
        uint16_t bit;
    };
    struct OptionWord {
        void (_zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions::*set)(uint16_t);
        bool (_zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions::*has)(uint16_t) const;
        std::span<const OptionBit> bits;
    };
    static std::span<const OptionWord> _syncExOptionWords();

    // A new handler of the constructor that takes args.
    template <typename... Args>
    static VuriTransferSessionOperationHandler* _create(int line, Args&&... args);
    static bool _getFixCurrentAmountOnResume(const ZyrnInitiatorTransferProperties& options);
    void _loadModes(const ZyrnInitiatorTransferProperties& options);
    void _loadOptionWord(const ZyrnInitiatorTransferProperties& options);
    void _loadOptions(const ZyrnInitiatorTransferProperties& options);
    void _logConstruction(const ZyrnInitiatorTransferProperties& options) const;
    void _logSyncExOptions(const char* step) const;
    void _logBackupOptions(const char* step) const;
    void _logAttributeOptions(const char* step) const;
    void _checkNodeProps() const;
    void _assertUsermaps() const;
    void _assertGroupmaps() const;

    // Takes initiator from the option set (SefoIllegalStateException
    // without one) and the document access that goes with it.
    void _takeRole();
    void _onNextHello(_zyr::proto::msg::ZyrpHelloMessage* hello);
    void _onNextOpeningMessage(_zyr::proto::msg::ZyrpMessage* message);
    // The requesting side's REQUEST: nothing before the session can carry
    // operations; then the operation indication and modes, the destination,
    // the sources, the options element and the abort reason. More sources
    // than the 16-bit count can carry throw SefoIllegalStateException.
    void _onNextRequest(_zyr::proto::msg::ZyrpRequestMessage* request);
    // Answers whether any source path was given.
    bool _onNextRequestSources(_zyr::proto::msg::ZyrpRequestMessage* request);
    bool _onNextRequestFilesFrom(_zyr::proto::msg::ZyrpRequestMessage* request);
    // An initiator with neither a source nor a files-from list throws
    // SefoIllegalStateException.
    void _onNextRequestDetermineGivenPath();
    void _onNextRequestSetupSyncExOptions(_zyr::proto::msg::ZyrpRequestMessage* request);
    // Its steps: whether any option needs the options element; the first
    // element's fixed fields; the texts that follow in it; then one map,
    // mode modifier or filter rule an element, and the files-from list last.
    // parts: what the element carries beside the options themselves.
    struct SyncExRequestParts {
        bool bufferSize;
        bool fileFilter;
        bool properCopy;
        bool exchangeAls;
    };
    bool _syncExOptionsNeeded(const SyncExRequestParts& parts) const;
    void _writeSyncExFields(_zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& e,
                            const SyncExRequestParts& parts) const;
    void _writeSyncExTexts(_zyr::proto::msg::ZyrpRequestMessage* request, const SyncExRequestParts& parts);
    void _writeSyncExItems(_zyr::proto::msg::ZyrpRequestMessage* request);
    // Puts a text, converted, into the request's options element by setter;
    // an empty one is left out.
    using TextSetter = void (_zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions::*)(uint16_t, const void*);
    void _putText(_zyr::proto::msg::ZyrpRequestMessage* request, const std::string& value, TextSetter setter) const;
    // The accepting side's RESPONSE: the options it took, and the abort
    // reason.
    void _onNextResponse(_zyr::proto::msg::ZyrpResponseMessage* response);
    // Adds the converted source to the message's source body; when the body
    // is full the source becomes the pending one and false comes back.
    bool _addSourcePath(_zyr::proto::msg::ZyrpSourceMember& message, const std::string& source);
    void _appendSource(const std::string& source);
    std::unique_ptr<_zyr::proto::ZyrpString> _convert(const std::string& text) const;
    bool _fileFilterHandlerTakesPart() const;
    bool _fileIOExtensionRequested() const;
    // Without a known protocol version SefoIllegalStateException.
    bool _syncExOptionsExchangeable() const;
    void _writeFileIOOptions(_zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& element) const;
    // The accepting side's reading of the peer's HELLO and REQUEST: who
    // sends the files, the modes, the operation option word, the options
    // elements and the paths. Malformed or unsafe options throw ZyrpException
    // with reason 0, rsync-compatible options from a peer at 2.0 with 0xBFF8;
    // directories and a files-from list that lead out of where this side's
    // files go are refused with their reason (_refuseOpening).
    void _helloOnNotified(const _zyr::proto::msg::ZyrpHelloMessage* hello);
    void _requestOnNotified(_zyr::proto::msg::ZyrpRequestMessage* request);
    void _takePeerRole(bool peerSends);
    void _validateModesReceived();
    void _requestOnNotifiedLoadSyncExOptions(_zyr::proto::msg::ZyrpRequestMessage* request);
    // The REQUEST's paths, once its options are loaded: the sources this
    // side sends, or the destination it writes, or those of a files-from
    // list, and whether the sources are all supplied; answers whether any
    // path was given.
    bool _requestOnNotifiedTakePaths(_zyr::proto::msg::ZyrpRequestMessage& request);
    // The peer's transfer options, in steps: the option flags and words,
    // what selects the files (times, sizes, filter rules, files-from, the
    // speed limit, the most deletions), mode modifiers and user and group
    // maps, backups and the modes, owners and groups to give, the
    // atomic-like saving, the file I/O settings.
    void _loadSyncExOptions(const _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& element);
    void _loadSyncExFlags(const _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& element);
    void _loadSyncExSelection(const _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& element);
    void _loadSyncExModesAndMaps(const _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& element);
    void _loadSyncExBackupAndOwners(const _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& element);
    void _loadSyncExFileIO(const _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& element);
    void _loadAtomicLikeSaving(const _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions& element,
                               bool refuse);
    void _logLoadedSyncExOptions() const;
    // A files-from list on this side that the peer named, read through the
    // session's document roots; answers whether any path was read. A list
    // the roots refuse is refused as _refuseOpening says.
    bool _readPeerNamedFilesFrom();
    // A directory the peer names for this side's files that would lead out
    // of where they go (peer::checkDirectory), or a prefix or suffix it adds
    // to their names that is no part of one name (peer::checkNamePart), is
    // not kept but refused as _refuseOpening says.
    using PeerValueCheck = void (*)(const char*, const std::string&, const char*, int);
    void _keepPeerValue(std::string& value, const char* what, PeerValueCheck check);
    // Refuses the peer's opening with reason and the message that names what
    // was refused: the message is logged and the answer carries the reason
    // (unless one was set before), with which the session then ends.
    void _refuseOpening(const std::string& message, uint16_t reason);
    // The requesting side's reading of the RESPONSE: the abort reason, the
    // sources of a list the peer read, the functions the peer confirmed and
    // the downgrades of those it did not.
    void _responseOnNotified(_zyr::proto::msg::ZyrpResponseMessage* response);
    // Its steps: the sources of the list the peer read; what each options
    // element confirmed, gathered into peer (answers whether the peer gave
    // an atomic-like saving of its own); then, from what was confirmed, the
    // flags kept or turned off, the exchanged saving taken, and the file
    // I/O functions turned off or given the peer's values.
    struct ConfirmedOptions;
    void _takeListedSources(_zyr::proto::msg::ZyrpResponseMessage* response);
    bool _readConfirmedOptions(_zyr::proto::msg::ZyrpResponseMessage* response, ConfirmedOptions& peer);
    void _settleConfirmedFlags(const ConfirmedOptions& peer);
    void _settleExchangedSaving(bool exchangedFromPeer);
    void _settleConfirmedFileIO(const ConfirmedOptions& peer);
    std::string _invert(uint16_t length, const uint8_t* bytes) const;

    // Destination and source checks of the accepting side; each answers 0
    // or the reason the operation is refused with.
    std::unique_ptr<_zyr::_rt::ZyrFile> _makeDestination() const;
    uint16_t _destinationExists() const;
    // A destination outside the document roots refused as such, else _destinationExists.
    uint16_t _destinationRefusal() const;
    uint16_t _validateSingleSourceDirectoryWithoutRecursiveError() const;
    uint16_t _validateSingleSourceDirectoryToNonDirectoryError() const;
    uint16_t _validateMultipleSourceNotToDirectoryError() const;
    uint16_t _validateDestinationAndSources() const;
    std::unique_ptr<_zyr::_rt::ZyrFile> _firstSourceFile() const;
    bool _useProperCopyAndSync() const;

    // Records the REQUEST or RESPONSE under the handler mutex; a second one
    // throws SefoIllegalStateException. With decide, the decision follows
    // once both are recorded.
    void _record(bool& recorded, bool decide);
    // SefoIllegalStateException when the message is recorded already.
    void _checkNotRecorded(const bool& recorded);
    // The caller holds the handler mutex.
    void _onTrialForNegotiated();
    bool _validateExchange() const;

    std::mutex _handlerLock;
    ZyrnTransferListeners* _listeners = nullptr;
    std::unique_ptr<ZyrnTransferListeners> _ownedListeners;
    ZyrnTransferHandlers* _handlers = nullptr;
    bool _acceptingSide;
    bool _initiator = false;
    bool _requestRecorded = false;
    bool _responseRecorded = false;
    bool _openingMessageFilled = false;
    std::unique_ptr<ZyrnInitiatorTransferProperties> _nodeProperties;
    std::vector<std::string> _sources;
    std::string _pendingSource;
    // With a files-from list read here, the index of the first listed source
    // after the pending one that is still to be supplied; 0 when none is.
    size_t _nextListedSource = 0;
    uint8_t _copyMode = 0;
    uint8_t _overwriteMode = 0;
    uint8_t _failAction = 0;
    bool _pathsSet = false;
    GivenPath _givenPath;
    uint32_t _numberOfGivenSources = 0;
    bool _ensureDestination = false;
    uint64_t _bufferSizeInUse = 0;
    uint64_t _bufferSizeRequested = 0;
    Values _options;
    _zyr::util::ZyruUnixModeModifierList _modeModifiers;
    std::unique_ptr<_zyr::util::ZyruUnixOwnerMapList> _usermaps;
    std::unique_ptr<_zyr::util::ZyruUnixGroupMapList> _groupmaps;
    filter::VuriTransferFileFilterList _filters;
    bool _useAtomicLikeSaving = false;
    bool _exchangeAtomicLikeSaving = false;
    AtomicLikeSaving _toExchange;
    bool _exchangedInUse = false;
    AtomicLikeSaving _exchanged;
};

}  // namespace _zyr::driver::transfer::session
