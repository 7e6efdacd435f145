#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventDefaultHandler.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferInitiatorEventListener.h"
#include "engine/transfer/node/ZyrnTransferResponderEventListener.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtFailActionMode;
using _zyr::driver::transfer::ZyrdtOverwriteMode;
using _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
using _zyr::driver::transfer::session::ZyrdtSessionDriver;
using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::proto::ZyrpException;
using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using _zyr::proto::msg::ZyrpWelcomeMessage;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;

namespace vuri_transfer_session_operation_handler_test {

using Handler = VuriTransferSessionOperationHandler;
using Options = ZyrnInitiatorTransferProperties;

class Hub : public zyrsesstest::StubSessionHub {
public:
    bool requiresApplicationIsolationOnSessionNegotiation() const override { return isolation; }
    bool isPrivileged() const override { return privileged; }
    bool isolation = false;
    bool privileged = false;
};

// A handler that holds an abort reason, as one whose checks failed does.
class AbortedHandler : public Handler {
public:
    AbortedHandler(_zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* hub,
                   _zyr::driver::VuriStringConverter* converter, const Options& options, uint16_t reason)
        : Handler(7, false, properties, hub, converter, options, nullptr, nullptr) {
        _loadAbortReason(reason);
    }
};

enum class Form { AS_SESSION, OVER_SESSION };

// What a handler is built over, and a driver that reads it as the halves do.
struct Rig {
    _zyr::proto::ZyrpSessionProperties session;
    Hub hub;
    Options options;
    _zyr::node::ZyrnResponderProperties responderProperties;
    _zyr::driver::VuriStringConverter converter;
    std::unique_ptr<Handler> handler;
    std::unique_ptr<ZyrdtSessionDriver> driver;

    Rig() { options.setDstHost("peer"); }  // an upload unless a test says otherwise

    Handler& requesting(Form form = Form::OVER_SESSION) {
        if (form == Form::AS_SESSION) {
            handler.reset(Handler::createInstanceAsSession(false, &session, options, nullptr, nullptr));
            handler->setSessionHandler(&hub);
            handler->setStringConverter(&converter);
        } else {
            handler.reset(Handler::createInstanceOverSession(7, &session, &hub, &converter, options, nullptr, nullptr));
        }
        return *handler;
    }
    Handler& accepting() {
        handler.reset(Handler::createInstanceOverSession(7, &session, &hub, &converter, responderProperties));
        return *handler;
    }
    const ZyrdtSessionDriver& driverOver(Handler& h) {
        driver = std::make_unique<ZyrdtSessionDriver>(nullptr, &h, &h, &session, false, false, true, nullptr);
        return *driver;
    }
};

template <typename M>
std::unique_ptr<ZyrpMessage> message(bool sessionLayer = false) {
    return std::unique_ptr<ZyrpMessage>(M::createInstance(sessionLayer));
}

// One option as the option set takes it and as the driver answers it.
struct OptionRow {
    const char* name;
    std::function<void(Options&)> set;
    std::function<bool(const ZyrdtSessionDriver&)> isSet;
};

#define FLAG(Setter, Getter)                                                                                          \
    OptionRow {                                                                                                       \
#Getter, [](Options &                                                                                         \
                    o) { o.Setter(true); }, [](const ZyrdtSessionDriver& d) { return static_cast<bool>(d.Getter()); } \
    }
#define VALUE(Setter, Value, Getter)                                                                                  \
    OptionRow {                                                                                                       \
#Getter, [](Options & o) { o.Setter(Value); },                                                                \
                                                    [](const ZyrdtSessionDriver& d) { return d.Getter() == (Value); } \
    }

// The boolean options that travel as bits of the operation option word.
const std::vector<OptionRow>& wordRows() {
    static const std::vector<OptionRow> rows = {
        FLAG(setPreservePermission, isPreservePermission),
        FLAG(setCopyInRecursive, isCopyInRecursive),
        FLAG(setAnydirs, isAnyDirs),
        FLAG(setRegex, isUseRegularExpression),
        FLAG(setVerifyPayload, isVerifyPayload),
        FLAG(setCopySymbolicLink, isCopySymbolicLink),
        FLAG(setFollowSymbolicLink, isFollowSymbolicLink),
        FLAG(setNoCopyEmptyFile, isNoCopyEmptyFile),
        FLAG(setNoCopyEmptyDirectory, isNoCopyEmptyDirectory),
        FLAG(setNoCopyFileStartInDot, isNoCopyFileStartInDot),
        FLAG(setNoCopyDirectoryStartInDot, isNoCopyDirectoryStartInDot),
        FLAG(setCopyHidden, isCopyHidden),
        FLAG(setCheckArchive, isCheckArchive),
        FLAG(setNoDeadSymbolicLink, getNoDeadSymbolicLink),
        FLAG(setPreserveWin32ReadOnly, isPreserveWin32ReadOnly),
        FLAG(setUseProperCopyAndSync, isUseProperCopyAndSync),
        FLAG(setNotifyAckSeq, isNotifyAckSeq),
        FLAG(setDereferenceSource, isDereferenceSource),
        FLAG(setAheadListing, getAheadListing),
        FLAG(setNoContentTransmission, getNoContentTransmission),
        FLAG(setNoSessionIO, isNoSessionIO),
    };
    return rows;
}

// The options kept as fields, each set alone.
const std::vector<OptionRow>& fieldRows() {
    static const std::vector<OptionRow> rows = {
        {"getResumingInfoPath", [](Options& o) { o.setResuming(false, "run.zro", false); },
         [](const ZyrdtSessionDriver& d) { return d.getResumingInfoPath() == "run.zro"; }},
        {"getIntegrityCheckOnResume", [](Options& o) { o.setResuming(false, "", true); },
         [](const ZyrdtSessionDriver& d) { return d.getIntegrityCheckOnResume(); }},
        FLAG(setSourceAppendable, isSourceAppendable),
        FLAG(setIgnoreErrorsOfModificationOnFileAttributes, isIgnoreErrorsOfModificationOnFileAttributes),
        FLAG(setNoDirectoryCreationBySourceDirectoryName, isNoDirectoryCreationBySourceDirectoryName),
        FLAG(setSkipZyrFile, getSkipZyrFile),
        VALUE(setPatternDirs, std::string("in/*"), getPatternDirs),
        FLAG(setPreservePermissionMode, isPreservePermissionMode),
        FLAG(setPreservePermissionOwnerGroup, isPreservePermissionOwnerGroup),
        FLAG(setPreservePermissionTimestamps, isPreservePermissionTimestamps),
        FLAG(setPreservePermissionWin32Attributes, isPreservePermissionWin32Attributes),
        FLAG(setPreservePermissionTimestampsNoDirectory, isPreservePermissionTimestampsNoDirectory),
        FLAG(setPreservePermissionTimestampsOnDirectoryExit, isPreservePermissionTimestampsOnDirectoryExit),
        FLAG(setPreserveExecutability, isPreserveExecutability),
        FLAG(setPreserveOwner, isPreserveOwner),
        FLAG(setPreserveGroup, isPreserveGroup),
        FLAG(setPreserveModified, isPreserveModified),
        FLAG(setPreserveAccessed, isPreserveAccessed),
        FLAG(setPreserveCreated, isPreserveCreated),
        FLAG(setPreserveByNames, isPreserveByNames),
        FLAG(setNotPreserveModifiedForDirectory, isNotPreserveModifiedForDirectory),
        FLAG(setNotPreserveModifiedForLink, isNotPreserveModifiedForLink),
        FLAG(setTryAccessedStayInProgress, isTryAccessedStayInProgress),
        FLAG(setUsingModePlus, isUsingModePlus),
        FLAG(setUsingModeMinus, isUsingModeMinus),
        FLAG(setUsingModeDirectoryPlus, isUsingModeDirectoryPlus),
        FLAG(setUsingModeDirectoryMinus, isUsingModeDirectoryMinus),
        VALUE(setModsPlus, 0111u, getModePlus),
        VALUE(setModeMinus, 0222u, getModeMinus),
        VALUE(setModeDirectoryPlus, 0333u, getModeDirectoryPlus),
        VALUE(setModeDirectoryMinus, 0444u, getModeDirectoryMinus),
        {"getModeModifiers", [](Options& o) { o.setModeModifiers("u+x"); },
         [](const ZyrdtSessionDriver& d) { return d.getModeModifiers().size() == 1; }},
        FLAG(setUsingOwnerNumber, isUsingOwnerNumber),
        FLAG(setUsingGroupNumber, isUsingGroupNumber),
        FLAG(setUsingOwnerName, isUsingOwnerName),
        FLAG(setUsingGroupName, isUsingGroupName),
        VALUE(setOwnerNumber, 1001u, getOwnerNumber),
        VALUE(setGroupNumber, 1002u, getGroupNumber),
        VALUE(setOwnerName, std::string("alice"), getOwnerName),
        VALUE(setGroupName, std::string("staff"), getGroupName),
        {"getUsermaps", [](Options& o) { o.setUsermap("alice:bob,carol:dave"); },
         [](const ZyrdtSessionDriver& d) { return d.getUsermaps().size() == 2; }},
        {"getGroupmaps", [](Options& o) { o.setGroupmap("staff:wheel"); },
         [](const ZyrdtSessionDriver& d) { return d.getGroupmaps().size() == 1; }},
        VALUE(setCopyAs, std::string("renamed"), getCopyAs),
        VALUE(setBwLimit, int64_t{4096}, getBwLimit),
        FLAG(setSyncEx, isSyncEx),
        FLAG(setSyncExRsyncCompatible, isSyncExRsyncCompatible),
        FLAG(setSyncExIncludeModifiedNewer, isSyncExIncludeModifiedNewer),
        FLAG(setSyncExIncludeModifiedIdent, isSyncExIncludeModifiedIdent),
        FLAG(setSyncExIncludeModifiedOlder, isSyncExIncludeModifiedOlder),
        FLAG(setSyncExIncludeSizeIdent, isSyncExIncludeSizeIdent),
        FLAG(setSyncExIncludeSizeDifferent, isSyncExIncludeSizeDifferent),
        FLAG(setSyncExAndIncludes, isSyncExAndIncludes),
        FLAG(setSyncExExcludeModifiedSizeIdent, isSyncExExcludeModifiedSizeIdent),
        FLAG(setSyncExExcludeModifiedNewer, isSyncExExcludeModifiedNewer),
        FLAG(setSyncExExcludeModifiedIdent, isSyncExExcludeModifiedIdent),
        FLAG(setSyncExExcludeModifiedOlder, isSyncExExcludeModifiedOlder),
        FLAG(setSyncExExcludeModifiedNewerAndSizeDifferent, isSyncExExcludeModifiedNewerAndSizeDifferent),
        FLAG(setSyncExExcludeModifiedIdentAndSizeDifferent, isSyncExExcludeModifiedIdentAndSizeDifferent),
        FLAG(setSyncExExcludeModifiedOlderAndSizeDifferent, isSyncExExcludeModifiedOlderAndSizeDifferent),
        FLAG(setSyncExExcludeModifiedNewerAndSizeIdent, isSyncExExcludeModifiedNewerAndSizeIdent),
        FLAG(setSyncExExcludeModifiedIdentAndSizeIdent, isSyncExExcludeModifiedIdentAndSizeIdent),
        FLAG(setSyncExExcludeModifiedOlderAndSizeIdent, isSyncExExcludeModifiedOlderAndSizeIdent),
        FLAG(setSyncExUseChecksum, isSyncExUseChecksum),
        VALUE(setSyncExModifyWindow, 2, getSyncExModifyWindow),
        VALUE(setSyncExMinimumFileSize, int64_t{10}, getSyncExMinimumFileSize),
        VALUE(setSyncExMaximumFileSize, int64_t{20}, getSyncExMaximumFileSize),
        FLAG(setSyncExIgnoreNew, isSyncExIgnoreNew),
        FLAG(setSyncExIgnoreExisting, isSyncExIgnoreExisting),
        FLAG(setSyncExDeleteExtraneousFromDestination, isSyncExDeleteExtraneousFromDestination),
        FLAG(setSyncExDeleteDuring, isSyncExDeleteDuring),
        FLAG(setSyncExDeleteBefore, isSyncExDeleteBefore),
        FLAG(setSyncExDeleteDelay, isSyncExDeleteDelay),
        FLAG(setSyncExDeleteAfter, isSyncExDeleteAfter),
        FLAG(setSyncExDeleteExcluded, isSyncExDeleteExcluded),
        FLAG(setSyncExForceDeleteDir, isSyncExForceDeleteDir),
        FLAG(setSyncExIgnoreErrors, isSyncExIgnoreErrors),
        FLAG(setSyncExRemoveSourceFiles, isSyncExRemoveSourceFiles),
        FLAG(setSyncExDeleteMissingArgs, isSyncExDeleteMissingArgs),
        {"getSyncExFileFilterList", [](Options& o) { o.addSyncExFilter("- *.o"); },
         [](const ZyrdtSessionDriver& d) { return d.getSyncExFileFilterList().size() == 1; }},
        FLAG(setSyncExSafeLinks, isSyncExSafeLinks),
        FLAG(setSyncExDevices, isSyncExDevices),
        FLAG(setSyncExSpecials, isSyncExSpecials),
        FLAG(setSyncExIgnoreMissingArgs, isSyncExIgnoreMissingArgs),
        FLAG(setSyncExEnsureDestPath, isSyncExEnsureDestPath),
        FLAG(setSyncExSuper, isSyncExSuper),
        FLAG(setSyncExNoSuper, isSyncExNoSuper),
        FLAG(setSyncExFrom0, isSyncExFrom0),
        FLAG(setSyncExDirsNoRecursive, isSyncExDirsNoRecursive),
        FLAG(setSyncExRelative, isSyncExRelative),
        FLAG(setSyncExNoImpliedDirs, isSyncExNoImpliedDirs),
        VALUE(setSyncExFilesFrom, std::string("list.txt"), getSyncExFilesFrom),
        VALUE(setSyncExNumberOfMaximumDeletion, 25, getSyncExNumberOfMaximumDeletion),
        FLAG(setSyncExBackup, isSyncExBackup),
        VALUE(setSyncExBackupDirectory, std::string("bak"), getSyncExBackupDirectory),
        VALUE(setSyncExBackupSuffix, std::string("~"), getSyncExBackupSuffix),
        FLAG(setSyncExInplace, isSyncExInplace),
        FLAG(setSyncExPartial, isSyncExPartial),
        FLAG(setSyncExWholeFile, isSyncExWholeFile),
        FLAG(setSyncExDelayUpdates, isSyncExDelayUpdates),
        FLAG(setSyncExPreallocate, isSyncExPreallocate),
        FLAG(setSyncExWriteDevice, isSyncExWriteDevice),
        FLAG(setSyncExSparse, isSyncExSparse),
        FLAG(setSyncExMakeFilelinks, isSyncExMakeFilelinks),
        FLAG(setSyncExMakeDirlinks, isSyncExMakeDirlinks),
        FLAG(setSyncExCopyUnsafeLinks, isSyncExCopyUnsafeLinks),
        FLAG(setSyncExKeepDirlinks, isSyncExKeepDirlinks),
        VALUE(setSyncExOneFileSystem, uint8_t{2}, getSyncExOneFileSystem),
        FLAG(setFileIOExtensionDirect, getFileIOExtensionDirect),
        FLAG(setFileIOExtensionAsyncLinux, getFileIOExtensionAsyncLinux),
        FLAG(setFileIOExtensionWorksOnLocal, getFileIOExtensionWorksOnLocal),
        FLAG(setFileIOExtensionWorksOnRemote, getFileIOExtensionWorksOnRemote),
        FLAG(setFileIOExtensionWorksInDynamic, getFileIOExtensionWorksInDynamic),
        VALUE(setFileIOExtensionLocalAlignment, 4096u, getFileIOExtensionLocalAlignment),
        VALUE(setFileIOExtensionRemoteAlignment, 8192u, getFileIOExtensionRemoteAlignment),
        VALUE(setFileIOExtensionAlignmentIOThreshold, int64_t{65536}, getFileIOExtensionAlignmentIOThreshold),
        VALUE(setFileIOExtensionAsyncMaxEvents, 32, getFileIOExtensionAsyncMaxEvents),
        VALUE(setFileIOExtensionPreAllocation, 1, getFileIOExtensionPreAllocation),
        VALUE(setFileIOExtensionPreAllocationLength, int64_t{1} << 20, getFileIOExtensionPreAllocationLength),
    };
    return rows;
}

#undef FLAG
#undef VALUE

TEST(VuriTransferSessionOperationHandler, EachOptionSetAloneReachesTheDriverUnderItsOwnName) {
    std::vector<OptionRow> rows = wordRows();
    rows.insert(rows.end(), fieldRows().begin(), fieldRows().end());
    for (const Form form : {Form::AS_SESSION, Form::OVER_SESSION}) {
        SCOPED_TRACE(form == Form::AS_SESSION ? "as a session" : "over a session");
        for (const OptionRow& option : rows) {
            Rig rig;
            option.set(rig.options);
            const ZyrdtSessionDriver& driver = rig.driverOver(rig.requesting(form));
            for (const OptionRow& other : rows) {
                EXPECT_EQ(other.isSet(driver), &other == &option) << option.name << " set, " << other.name << " read";
            }
        }
    }
}

TEST(VuriTransferSessionOperationHandler, TheFlagsReadTheWordOfTheFormAndTwoAlwaysTheSessionsWord) {
    // Over a session the handler's own word: the session's word is someone
    // else's, whatever it holds.
    Rig own;
    for (const OptionRow& option : wordRows()) option.set(own.options);
    const ZyrdtSessionDriver& overSession = own.driverOver(own.requesting(Form::OVER_SESSION));
    own.session.setOptionsAsInt(0);
    for (const OptionRow& option : wordRows()) EXPECT_TRUE(option.isSet(overSession)) << option.name;

    Rig foreign;
    const ZyrdtSessionDriver& untouched = foreign.driverOver(foreign.requesting(Form::OVER_SESSION));
    foreign.session.setOptionsAsInt(0xFFFFFFFFu);
    for (const OptionRow& option : wordRows()) EXPECT_FALSE(option.isSet(untouched)) << option.name;
    EXPECT_FALSE(untouched.getNotifyFstatOnFin());
    EXPECT_TRUE(untouched.isSkipSupplier());
    EXPECT_TRUE(untouched.isAtomicLikeSavingOverwriteTempFile());

    // As a session the session's word is the transfer's.
    Rig session;
    const ZyrdtSessionDriver& asSession = session.driverOver(session.requesting(Form::AS_SESSION));
    session.session.setOptionsAsInt(0xFFFFFFFFu);
    for (const OptionRow& option : wordRows()) EXPECT_TRUE(option.isSet(asSession)) << option.name;
    EXPECT_TRUE(asSession.getNotifyFstatOnFin());

    for (const Form form : {Form::AS_SESSION, Form::OVER_SESSION}) {
        Rig rig;
        Handler& handler = rig.requesting(form);
        handler.setAtomicLikeSavingOverwriteTemporaryFile(true);
        EXPECT_TRUE(rig.session.hasOptions(Handler::OPTION_ATOMIC_LIKE_SAVING_OVERWRITE_TEMPORARY_FILE_));
        EXPECT_TRUE(rig.driverOver(handler).isAtomicLikeSavingOverwriteTempFile());
        handler.setAtomicLikeSavingOverwriteTemporaryFile(false);
        EXPECT_FALSE(handler.isAtomicLikeSavingOverwriteTemporaryFile());
    }
}

TEST(VuriTransferSessionOperationHandler, TheModesGoIntoHelloAsWireValuesAndComeBackAsTheSetsValues) {
    struct Case {
        ZyrdtCopyMode copy;
        ZyrdtOverwriteMode overwrite;
        ZyrdtFailActionMode failAction;
        uint8_t wireCopy, wireOverwrite, wireFailAction;
    };
    const Case cases[] = {
        {ZyrdtCopyMode::ALLCOPY, ZyrdtOverwriteMode::CONFIRM, ZyrdtFailActionMode::HALT, 0, 1, 0},
        {ZyrdtCopyMode::UPDATE, ZyrdtOverwriteMode::FORCE, ZyrdtFailActionMode::SKIP, 1, 0, 1},
        {ZyrdtCopyMode::DIFF, ZyrdtOverwriteMode::RENAME, ZyrdtFailActionMode::HALT_EX, 2, 2, 2},
        {ZyrdtCopyMode::DIFF_STRICT, ZyrdtOverwriteMode::MOVE, ZyrdtFailActionMode::HALT, 3, 3, 0},
        {ZyrdtCopyMode::SYNC, ZyrdtOverwriteMode::SYNC, ZyrdtFailActionMode::SKIP, 4, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wireCopy));
        Rig rig;
        rig.options.setCopyMode(c.copy);
        rig.options.setOverwriteMode(c.overwrite);
        rig.options.setFailActionMode(c.failAction);
        Handler& handler = rig.requesting(Form::AS_SESSION);
        auto hello = message<ZyrpHelloMessage>(true);
        handler.onNextMessage(hello.get(), 1);
        const auto& sent = static_cast<const ZyrpHelloMessage&>(*hello);
        EXPECT_EQ(sent.getModeCopy(), c.wireCopy);
        EXPECT_EQ(sent.getModeOverwrite(), c.wireOverwrite);
        EXPECT_EQ(sent.getModeFaultAction(), c.wireFailAction);
        const ZyrdtSessionDriver& driver = rig.driverOver(handler);
        EXPECT_EQ(driver.getCopyModeEnum(), c.copy);
        EXPECT_EQ(driver.getOverwriteModeEnum(), c.overwrite);
        EXPECT_EQ(driver.getFaultActionModeEnum(), c.failAction);
    }
}

TEST(VuriTransferSessionOperationHandler, ModesOutOfRangeAreRefusedAtCreation) {
    const struct {
        std::function<void(Options&)> set;
        const char* text;
    } cases[] = {
        {[](Options& o) { o.setCopyMode(static_cast<ZyrdtCopyMode>(5)); }, "The given copy mode type is invalid."},
        {[](Options& o) { o.setOverwriteMode(static_cast<ZyrdtOverwriteMode>(5)); },
         "The given overwrite mode type is invalid."},
        {[](Options& o) { o.setFailActionMode(static_cast<ZyrdtFailActionMode>(3)); },
         "The given fail action mode type is invalid."},
    };
    for (const auto& c : cases) {
        for (const Form form : {Form::AS_SESSION, Form::OVER_SESSION}) {
            Rig rig;
            c.set(rig.options);
            try {
                rig.requesting(form);
                ADD_FAILURE() << "created with " << c.text;
            } catch (const SefoIllegalArgumentException& e) {
                EXPECT_EQ(e.getMessage(), c.text);
                EXPECT_EQ(e.getClazzName(), Handler::LOG_TAG_);
            }
        }
    }
}

TEST(VuriTransferSessionOperationHandler, HelloTellsWhoSendsUnlessTheOperationWaitsForItsRequest) {
    struct Case {
        const char* name;
        bool download;
        bool isolation;
        bool source;
        uint32_t access;
        uint8_t wireCopy;
    };
    const Case cases[] = {
        {"upload", false, false, true, 1, 1},
        {"download", true, false, false, 2, 1},
        {"isolated", false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.hub.isolation = c.isolation;
        if (c.download) {
            rig.options.setDstHost("");
            rig.options.setSrcHost("peer");
        }
        rig.options.setCopyMode(ZyrdtCopyMode::UPDATE);
        Handler& handler = rig.requesting(Form::AS_SESSION);
        auto hello = message<ZyrpHelloMessage>(true);
        handler.onNextMessage(hello.get(), 1);
        const auto& sent = static_cast<const ZyrpHelloMessage&>(*hello);
        EXPECT_EQ(sent.hasFlags(ZyrpHelloMessage::FLAGS_SRC_), c.source);
        EXPECT_EQ(sent.getModeCopy(), c.wireCopy);
        EXPECT_EQ(handler.getDocAccType(), c.access);
        EXPECT_EQ(handler.isInitiator(), !c.download);
    }
}

TEST(VuriTransferSessionOperationHandler, WorkedOutOptions) {
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
        bool fixCurrentAmount;
    };
    const auto keep = [](Options& o, bool onAbort, const std::string& partialDirectory, bool onPartialDirectory) {
        o.setAtomicLikeSaving(false, false, "", "", 0, 0, "", partialDirectory, 0, onAbort, onPartialDirectory, false);
    };
    const Case fixCases[] = {
        {"resuming", [](Options& o) { o.setResuming(true, "", false); }, true},
        {"resuming whatever else",
         [](Options& o) {
             o.setResuming(true, "", false);
             o.setSyncExRsyncCompatible(true);
             o.setSyncExWholeFile(true);
         },
         true},
        {"whole file before in-place",
         [](Options& o) {
             o.setSyncExRsyncCompatible(true);
             o.setSyncExWholeFile(true);
             o.setSyncExInplace(true);
         },
         false},
        {"in-place",
         [](Options& o) {
             o.setSyncExRsyncCompatible(true);
             o.setSyncExInplace(true);
         },
         true},
        {"kept on abort in a partial directory",
         [&](Options& o) {
             o.setSyncExRsyncCompatible(true);
             keep(o, true, "part", false);
         },
         true},
        {"kept on abort without a partial directory",
         [&](Options& o) {
             o.setSyncExRsyncCompatible(true);
             keep(o, true, "", false);
         },
         false},
        {"kept in the partial directory",
         [&](Options& o) {
             o.setSyncExRsyncCompatible(true);
             keep(o, false, "", true);
         },
         true},
        {"in-place without rsync compatibility", [](Options& o) { o.setSyncExInplace(true); }, false},
        {"nothing", [](Options&) {}, false},
    };
    for (const Case& c : fixCases) {
        Rig rig;
        c.set(rig.options);
        EXPECT_EQ(rig.driverOver(rig.requesting()).getFixCurrentAmountOnResume(), c.fixCurrentAmount) << c.name;
    }

    // The file status on FIN, and the out-format, need rsync compatibility
    // and an out-format.
    const struct {
        bool rsyncCompatible;
        const char* outFormat;
        bool notify;
        const char* kept;
    } formatCases[] = {{true, "", false, ""}, {true, "%n", true, "%n"}, {false, "%n", false, ""}};
    for (const auto& c : formatCases) {
        for (const Form form : {Form::AS_SESSION, Form::OVER_SESSION}) {
            Rig rig;
            rig.options.setSyncExRsyncCompatible(c.rsyncCompatible);
            rig.options.setSyncExRsyncCompatibleLogOutFormat(c.outFormat);
            const ZyrdtSessionDriver& driver = rig.driverOver(rig.requesting(form));
            EXPECT_EQ(driver.getNotifyFstatOnFin(), c.notify) << c.rsyncCompatible << " " << c.outFormat;
            EXPECT_EQ(driver.getSyncExRsyncCompatibleLogOutFormat(), c.kept);
        }
    }

    // Two exclusions are taken only from a peer's REQUEST.
    Rig rig;
    rig.options.setSyncExExcludeSizeDifferent(true);
    rig.options.setSyncExExcludeSizeIdent(true);
    const ZyrdtSessionDriver& driver = rig.driverOver(rig.requesting());
    EXPECT_FALSE(driver.isSyncExExcludeSizeDifferent());
    EXPECT_FALSE(driver.isSyncExExcludeSizeIdent());
    EXPECT_FALSE(driver.isSyncExDestinationEnsureOnly());
}

TEST(VuriTransferSessionOperationHandler, CreationForms) {
    Rig rig;
    EXPECT_THROW(Handler::createInstanceOverSession(0, &rig.session, &rig.hub, nullptr, rig.options, nullptr, nullptr),
                 SefoIllegalArgumentException);
    EXPECT_THROW(Handler::createInstanceOverSession(0, &rig.session, &rig.hub, nullptr, rig.responderProperties),
                 SefoIllegalArgumentException);
    Handler& over = rig.requesting(Form::OVER_SESSION);
    EXPECT_EQ(over.getSequence(), 7);
    EXPECT_EQ(over.getType(), Handler::TYPE_TRANSFER_);
    EXPECT_TRUE(over.isInitiator());
    EXPECT_FALSE(over.isNegotiated());
    EXPECT_THROW(over.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(over.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);

    // The accepting side knows nothing of the transfer before the peer speaks.
    Handler& accepting = rig.accepting();
    EXPECT_FALSE(accepting.isInitiator());
    EXPECT_EQ(accepting.getBwLimit(), -1);
    EXPECT_EQ(accepting.getSyncExNumberOfMaximumDeletion(), -1);
    EXPECT_EQ(accepting.getSyncExMinimumFileSize(), -1);
    EXPECT_EQ(accepting.getSyncExMaximumFileSize(), -1);
    EXPECT_TRUE(accepting.getUsermaps().empty());
    EXPECT_TRUE(accepting.getGroupmaps().empty());
    EXPECT_THROW(accepting.hasNextSupplyingSource(), SefoIllegalStateException);
    EXPECT_THROW(accepting.getNextSuppliyingSource(), SefoIllegalStateException);
    Handler& asSession = *Handler::createInstanceAsSession(&rig.session, &rig.hub, nullptr, rig.responderProperties);
    std::unique_ptr<Handler> owned(&asSession);
    EXPECT_EQ(asSession.getSequence(), 0);

    // A mode-modifier text the parser refuses fails the creation.
    Rig bad;
    bad.options.setModeModifiers("u+q");
    EXPECT_THROW(bad.requesting(), sefo::_rt::SefoException);
}

TEST(VuriTransferSessionOperationHandler, SessionAnswers) {
    for (const Form form : {Form::AS_SESSION, Form::OVER_SESSION}) {
        Rig rig;
        rig.session.setBufferSize(65536);
        Handler& handler = rig.requesting(form);
        const ZyrdtSessionDriver& driver = rig.driverOver(handler);
        EXPECT_EQ(driver.getBufferSize(), 65536u);
        EXPECT_FALSE(driver.isPrivileged());
        rig.hub.privileged = true;
        EXPECT_TRUE(driver.isPrivileged());

        // Nothing was left over from an opening REQUEST.
        EXPECT_EQ(handler.getNumberOfSources(), 0);
        EXPECT_THROW(handler.getSource(0), std::out_of_range);
        EXPECT_FALSE(driver.hasNextSupplyingSource());
        EXPECT_THROW(rig.driver->getNextSuppliyingSource(), SefoIllegalStateException);
    }
}

TEST(VuriTransferSessionOperationHandler, TheCallersSetsAreBorrowedAndASetOfItsOwnCountsAsTheTransferSynchronises) {
    Rig rig;
    EXPECT_EQ(rig.requesting().getInitiatorEventListener(), nullptr);
    EXPECT_EQ(rig.handler->getOutputParser(), nullptr);

    _zyr::driver::transfer::interaction::ZyrdtOverwriteConfirmationEventDefaultHandler overwrite;
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> handlers(_zyr::node::ZyrnTransferHandlers::createInstance(
        nullptr, &overwrite, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    std::unique_ptr<_zyr::node::ZyrnTransferListeners> listeners(_zyr::node::ZyrnTransferListeners::createInstance(
        false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, false, false));
    rig.handler.reset(Handler::createInstanceOverSession(7, &rig.session, &rig.hub, nullptr, rig.options,
                                                         listeners.get(), handlers.get()));
    EXPECT_EQ(rig.handler->getInitiatorEventListener(), listeners->getInitiatorEventListener());
    EXPECT_EQ(rig.handler->getResponderEventListener(), listeners->getResponderEventListener());
    EXPECT_EQ(rig.handler->getResponderOverwriteConfirmationEventHandler(), &overwrite);
    EXPECT_EQ(rig.handler->getInitiatorOverwriteConfirmationEventHandler(), nullptr);
    rig.handler.reset();  // the sets outlive it

    const struct {
        const char* name;
        ZyrdtCopyMode copy;
        ZyrdtOverwriteMode overwrite;
        bool syncEx;
        bool sync;
    } cases[] = {
        {"copy mode SYNC", ZyrdtCopyMode::SYNC, ZyrdtOverwriteMode::FORCE, false, true},
        {"overwrite mode SYNC", ZyrdtCopyMode::ALLCOPY, ZyrdtOverwriteMode::SYNC, false, true},
        {"sync-ex", ZyrdtCopyMode::ALLCOPY, ZyrdtOverwriteMode::FORCE, true, true},
        {"a plain copy", ZyrdtCopyMode::UPDATE, ZyrdtOverwriteMode::CONFIRM, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig own;
        own.options.setCopyMode(c.copy);
        own.options.setOverwriteMode(c.overwrite);
        own.options.setSyncEx(c.syncEx);
        Handler& handler = own.requesting();
        _zyr::node::ZyrnTransferListeners* made = handler.setupEventListeners();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(handler.getInitiatorEventListener(), made->getInitiatorEventListener());
        handler.getInitiatorEventListener()->_updateReasonFile(0xA013);
        handler.getResponderEventListener()->_updateReasonFile(0xA013);
        const uint16_t counted = c.sync ? 0 : 0xA013;
        EXPECT_EQ(handler.getInitiatorEventListener()->getReasonFile(), counted);
        EXPECT_EQ(handler.getResponderEventListener()->getReasonFile(), counted);
    }
}

// The calls the session makes, by name.
enum class Call { NEXT, REQUIRED, NOTIFIED, COMPLETED, COMPLETE, FAIL, FAILED, NOTIFY };
enum class Kind { NONE, WELCOME, HELLO, REQUEST, RESPONSE };
enum class Outcome { DONE, PROTOCOL, STATE, NULL_POINTER };

std::unique_ptr<ZyrpMessage> messageOf(Kind kind) {
    switch (kind) {
        case Kind::WELCOME:
            return message<ZyrpWelcomeMessage>(true);
        case Kind::HELLO:
            return message<ZyrpHelloMessage>(true);
        case Kind::REQUEST:
            return message<ZyrpRequestMessage>();
        case Kind::RESPONSE:
            return message<ZyrpResponseMessage>();
        case Kind::NONE:
            break;
    }
    return nullptr;
}

Outcome call(Handler& handler, Call c, ZyrpMessage* m, int stage) {
    try {
        switch (c) {
            case Call::NEXT:
                handler.onNextMessage(m, stage);
                break;
            case Call::REQUIRED:
                handler.isNextMessageRequired(stage);
                break;
            case Call::NOTIFIED:
                handler.onNotified(m, stage);
                break;
            case Call::COMPLETED:
                handler.onCompleted(m, stage);
                break;
            case Call::COMPLETE:
                handler.onComplete(m, stage);
                break;
            case Call::FAIL:
                handler.onFail(m, stage);
                break;
            case Call::FAILED:
                handler.onFailed(m, stage);
                break;
            case Call::NOTIFY:
                handler.onNotify(m, stage);
                break;
        }
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0);
        return Outcome::PROTOCOL;
    } catch (const SefoIllegalStateException&) {
        return Outcome::STATE;
    } catch (const SefoNullPointerException&) {
        return Outcome::NULL_POINTER;
    }
    return Outcome::DONE;
}

TEST(VuriTransferSessionOperationHandler, EachCallbackTakesOnlyItsMessagesAtItsStagesOnItsSide) {
    struct Case {
        bool accepting;
        Call call;
        Kind kind;
        int stage;
        Outcome outcome;
    };
    constexpr bool REQ = false, ACC = true;
    using C = Call;
    using K = Kind;
    using O = Outcome;
    const Case cases[] = {
        {REQ, C::NEXT, K::HELLO, 1, O::DONE},
        {REQ, C::NEXT, K::REQUEST, 1, O::PROTOCOL},
        {ACC, C::NEXT, K::HELLO, 1, O::PROTOCOL},
        {REQ, C::NEXT, K::REQUEST, 2, O::DONE},
        {REQ, C::NEXT, K::RESPONSE, 2, O::PROTOCOL},
        {ACC, C::NEXT, K::RESPONSE, 2, O::DONE},
        {ACC, C::NEXT, K::REQUEST, 2, O::PROTOCOL},
        {REQ, C::NEXT, K::REQUEST, 3, O::PROTOCOL},
        {REQ, C::NEXT, K::NONE, 2, O::NULL_POINTER},
        {REQ, C::REQUIRED, K::NONE, 1, O::PROTOCOL},
        {ACC, C::REQUIRED, K::NONE, 0, O::PROTOCOL},
        {REQ, C::NOTIFIED, K::WELCOME, 1, O::DONE},
        {ACC, C::NOTIFIED, K::WELCOME, 1, O::PROTOCOL},
        {ACC, C::NOTIFIED, K::HELLO, 1, O::DONE},
        {REQ, C::NOTIFIED, K::HELLO, 1, O::PROTOCOL},
        {REQ, C::NOTIFIED, K::REQUEST, 1, O::DONE},
        {ACC, C::NOTIFIED, K::REQUEST, 2, O::DONE},
        {REQ, C::NOTIFIED, K::REQUEST, 2, O::PROTOCOL},
        {REQ, C::NOTIFIED, K::RESPONSE, 2, O::DONE},
        {ACC, C::NOTIFIED, K::RESPONSE, 2, O::PROTOCOL},
        {REQ, C::NOTIFIED, K::WELCOME, 2, O::DONE},
        {REQ, C::NOTIFIED, K::REQUEST, 0, O::PROTOCOL},
        {REQ, C::NOTIFIED, K::NONE, 0, O::DONE},
        {ACC, C::COMPLETED, K::REQUEST, 1, O::DONE},
        {REQ, C::COMPLETED, K::HELLO, 1, O::DONE},
        {REQ, C::COMPLETED, K::REQUEST, 1, O::PROTOCOL},
        {REQ, C::COMPLETED, K::REQUEST, 2, O::DONE},
        {REQ, C::COMPLETED, K::RESPONSE, 2, O::PROTOCOL},
        {ACC, C::COMPLETED, K::RESPONSE, 2, O::DONE},
        {ACC, C::COMPLETED, K::REQUEST, 2, O::PROTOCOL},
        {REQ, C::COMPLETED, K::REQUEST, 3, O::PROTOCOL},
        {REQ, C::COMPLETED, K::NONE, 1, O::NULL_POINTER},
        {REQ, C::COMPLETE, K::REQUEST, 1, O::DONE},
        {ACC, C::FAIL, K::RESPONSE, 2, O::DONE},
        {REQ, C::FAILED, K::REQUEST, 3, O::PROTOCOL},
        {REQ, C::FAILED, K::NONE, 3, O::DONE},
        {REQ, C::NOTIFY, K::HELLO, 1, O::PROTOCOL},
        {ACC, C::NOTIFY, K::REQUEST, 2, O::DONE},
        {ACC, C::NOTIFY, K::REQUEST, 0, O::PROTOCOL},
        {REQ, C::NOTIFY, K::NONE, 1, O::DONE},
    };
    int row = 0;
    for (const Case& c : cases) {
        Rig rig;
        Handler& handler = c.accepting ? rig.accepting() : rig.requesting();
        auto m = messageOf(c.kind);
        EXPECT_EQ(call(handler, c.call, m.get(), c.stage), c.outcome) << "row " << row;
        ++row;
    }
}

class VuriTransferSessionOperationHandlerExchange : public transfertest::TransferLogCapture {
protected:
    static size_t decisions() { return containing("on_trial_for_negotiated negotiated").size(); }
};

TEST_F(VuriTransferSessionOperationHandlerExchange, TheRequestingSideDecidesOnceWhicheverOfTheTwoComesSecond) {
    for (const bool responseFirst : {true, false}) {
        SCOPED_TRACE(responseFirst ? "RESPONSE first" : "REQUEST completed first");
        const size_t before = decisions();
        Rig rig;
        Handler& handler = rig.requesting();
        auto request = message<ZyrpRequestMessage>();
        auto response = message<ZyrpResponseMessage>();
        EXPECT_TRUE(handler.isNextMessageRequired(2));
        handler.onNextMessage(request.get(), 2);
        EXPECT_FALSE(handler.isNextMessageRequired(2));
        if (responseFirst) {
            handler.onNotified(response.get(), 2);
        } else {
            handler.onCompleted(request.get(), 2);
        }
        EXPECT_FALSE(handler.isNegotiated());
        EXPECT_EQ(decisions(), before);
        if (responseFirst) {
            handler.onCompleted(request.get(), 2);
        } else {
            handler.onNotified(response.get(), 2);
        }
        EXPECT_TRUE(handler.isNegotiated());
        EXPECT_EQ(decisions(), before + 1);
        // The options alone set no paths: not established, with no reason.
        EXPECT_FALSE(handler.isEstablished());
        EXPECT_EQ(handler.getNegotiationFailureReason(), 0);

        EXPECT_THROW(handler.onCompleted(request.get(), 2), SefoIllegalStateException);
        EXPECT_THROW(handler.onNotified(response.get(), 2), SefoIllegalStateException);
        EXPECT_THROW(handler.onNextMessage(request.get(), 2), SefoIllegalStateException);
        EXPECT_EQ(decisions(), before + 1);
    }
}

TEST_F(VuriTransferSessionOperationHandlerExchange, TheAcceptingSideAnswersTheRequestAndDecidesWhenItsResponseIsSent) {
    Rig rig;
    Handler& handler = rig.accepting();
    auto request = message<ZyrpRequestMessage>();
    auto response = message<ZyrpResponseMessage>();
    EXPECT_FALSE(handler.isNextMessageRequired(2));
    handler.onNotified(request.get(), 2);
    EXPECT_THROW(handler.onNotified(request.get(), 2), SefoIllegalStateException);
    EXPECT_TRUE(handler.isNextMessageRequired(2));
    handler.onNextMessage(response.get(), 2);
    EXPECT_FALSE(handler.isNextMessageRequired(2));
    EXPECT_FALSE(handler.isNegotiated());
    handler.onCompleted(response.get(), 2);
    EXPECT_TRUE(handler.isNegotiated());
    EXPECT_EQ(decisions(), 1u);
    EXPECT_THROW(handler.onCompleted(response.get(), 2), SefoIllegalStateException);
}

TEST_F(VuriTransferSessionOperationHandlerExchange, AHeldAbortReasonTravelsInTheRequestAndDecidesTheOutcome) {
    Rig rig;
    AbortedHandler handler(&rig.session, &rig.hub, &rig.converter, rig.options, 0x9009);
    auto request = message<ZyrpRequestMessage>();
    auto response = message<ZyrpResponseMessage>();
    handler.onNextMessage(request.get(), 2);
    EXPECT_EQ(request->getAbortReason(), 0x9009);
    handler.onCompleted(request.get(), 2);
    handler.onNotified(response.get(), 2);
    EXPECT_TRUE(handler.isNegotiated());
    EXPECT_FALSE(handler.isEstablished());
    EXPECT_EQ(handler.getNegotiationFailureReason(), 0x9009);
    EXPECT_TRUE(containing("No available path was set for transfer.").empty());
}

TEST_F(VuriTransferSessionOperationHandlerExchange, DigestsNeededWithoutANegotiatedDigestAreRefused) {
    const char* const NO_DIGEST = "no digest algorithm was negotiated";
    const char* const NO_PATH = "No available path was set for transfer.";
    const struct {
        const char* name;
        std::function<void(Options&)> set;
        uint8_t digest;
        const char* told;
    } cases[] = {
        {"strict diff", [](Options& o) { o.setCopyMode(ZyrdtCopyMode::DIFF_STRICT); }, 1, NO_DIGEST},
        {"checksum sync",
         [](Options& o) {
             o.setSyncEx(true);
             o.setSyncExUseChecksum(true);
         },
         1, NO_DIGEST},
        {"payload verification", [](Options& o) { o.setVerifyPayload(true); }, 1, NO_DIGEST},
        {"an unknown digest", [](Options& o) { o.setVerifyPayload(true); }, 0, NO_DIGEST},
        {"checksum without sync", [](Options& o) { o.setSyncExUseChecksum(true); }, 1, NO_PATH},
        {"strict diff with a digest", [](Options& o) { o.setCopyMode(ZyrdtCopyMode::DIFF_STRICT); }, 7, NO_PATH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.set(rig.options);
        rig.session.setMessageDigset(c.digest, 0);
        Handler& handler = rig.requesting();
        auto request = message<ZyrpRequestMessage>();
        auto response = message<ZyrpResponseMessage>();
        const size_t before = containing(c.told).size();
        handler.onCompleted(request.get(), 2);
        handler.onNotified(response.get(), 2);
        EXPECT_FALSE(handler.isEstablished());
        ASSERT_EQ(containing(c.told).size(), before + 1);
        EXPECT_EQ(containing(c.told).back().slot, 3);
    }
}

}  // namespace vuri_transfer_session_operation_handler_test
