// The settings and reports of the operations on remote files, and the
// statistics samples: the terminal form's exclusive switches, the
// defaults, which report carries a reason, which result goes to which
// output call, how a confirmation that throws is answered, and the
// throughput of a sample.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/settings/ZyrTerminalChangeAttributeOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalLinkOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoveOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRenameOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "engine/tools-api/_mod/ZyrFileOperationConfirmationAPIHandlers.h"
#include "engine/tools-api/_mod/ZyrFileOperationEventListenerAPIs.h"
#include "engine/tools-api/_mod/ZyrFileOperationOutputListenerAPIs.h"
#include "engine/tools-api/_mod/ZyrtStatisticsListenerAPIs.h"
#include "engine/tools-api/_spi/ZyrSessionConversion.h"
#include "engine/tools-api/_spi/ZyrTransferSpiImpl.h"
#include "engine/tools-api/tests/StandInTerminal.h"
#include "engine/tools-api/interaction/ZyrFileOperationInteractionHandlers.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr_tools_api_file_operations_test {

using namespace zyr::terminal;

// A terminal's operations and a command take the four limits of their
// connection as they are set, each into its own slot.
TEST(ToolsApiFileOperationSettings, TheConnectionsBandwidthLimitsReachTheOperationsSettings) {
    ZyrTerminalConnectProperties connect;
    zyr::command::ZyrMakeDirectoryCommandProperties command;
    const int64_t limits[] = {1000, 2000, 3000, -1};
    connect.setBandwidthLimitationSend(limits[0]);
    connect.setBandwidthLimitationRecv(limits[1]);
    connect.setBandwidthLimitationSendConnection(limits[2]);
    connect.setBandwidthLimitationRecvConnection(limits[3]);
    command.setBandwidthLimitationSend(limits[3]);
    command.setBandwidthLimitationRecv(limits[2]);
    command.setBandwidthLimitationSendConnection(limits[1]);
    command.setBandwidthLimitationRecvConnection(limits[0]);
    _zyr::node::ZyrnInitiatorMakeDirectoryProperties fromTerminal;
    _zyr::node::ZyrnInitiatorMakeDirectoryProperties fromCommand;
    zyr::_spi::conversion::setupBandwidthLimits(connect, fromTerminal);
    zyr::_spi::conversion::setupBandwidthLimits(command, fromCommand);
    EXPECT_EQ(fromTerminal.getBandwidthLimitationSend(), limits[0]);
    EXPECT_EQ(fromTerminal.getBandwidthLimitationRecv(), limits[1]);
    EXPECT_EQ(fromTerminal.getBandwidthLimitationSendConnection(), limits[2]);
    EXPECT_EQ(fromTerminal.getBandwidthLimitationRecvConnection(), limits[3]);
    EXPECT_EQ(fromCommand.getBandwidthLimitationSend(), limits[3]);
    EXPECT_EQ(fromCommand.getBandwidthLimitationRecv(), limits[2]);
    EXPECT_EQ(fromCommand.getBandwidthLimitationSendConnection(), limits[1]);
    EXPECT_EQ(fromCommand.getBandwidthLimitationRecvConnection(), limits[0]);
}

// A transfer made in a terminal takes the same four limits of the
// connection as the other operations (the session here is a stand-in that
// is never started).
TEST(ToolsApiFileOperationSettings, ATransferInTheTerminalTakesTheConnectionsBandwidthLimits) {
    zyrtest::StandInTerminal session;
    ZyrTerminalConnectProperties& connect = session.connect;
    connect.setBandwidthLimitationSend(1000);
    connect.setBandwidthLimitationRecv(2000);
    connect.setBandwidthLimitationSendConnection(3000);
    connect.setBandwidthLimitationRecvConnection(4000);
    for (const bool upload : {true, false}) {
        ZyrTerminalTransferOperationProperties transfer;
        if (upload) {
            transfer.setDestinationHost("127.0.0.1", 7);
        } else {
            transfer.setSourceHost("127.0.0.1", 7);
        }
        transfer.addSource("tree");
        transfer.setDestination("copy");
        std::unique_ptr<zyr::_spi::ZyrTransferSpiImpl> spi(zyr::_spi::ZyrTransferSpiImpl::createInstance(
            transfer, session.terminal, connect, &session.endpoint, session.records.get()));
        const _zyr::node::ZyrnInitiatorTransferProperties& n = spi->_getProperties();
        EXPECT_EQ(n.getBandwidthLimitationSend(), 1000) << upload;
        EXPECT_EQ(n.getBandwidthLimitationRecv(), 2000) << upload;
        EXPECT_EQ(n.getBandwidthLimitationSendConnection(), 3000) << upload;
        EXPECT_EQ(n.getBandwidthLimitationRecvConnection(), 4000) << upload;
    }
}

TEST(ToolsApiFileOperationSettings, PairedSwitchesExcludeEachOtherInTheTerminalForm) {
    ZyrTerminalRenameOperationProperties rename;
    rename.setForce(true);
    rename.setInteractive(true);
    EXPECT_FALSE(rename.isForce());
    EXPECT_TRUE(rename.isInteractive());
    rename.setForce(true);
    EXPECT_FALSE(rename.isInteractive());
    ZyrTerminalLinkOperationProperties link;
    EXPECT_TRUE(link.isPhysical());
    EXPECT_FALSE(link.isLogical());
    link.setLogical(true);
    EXPECT_FALSE(link.isPhysical());
    link.setPhysical(false);  // switching one off leaves the other
    EXPECT_TRUE(link.isLogical());
    link.addTarget("/t");
    link.setLinkNameOrDirectory("/n");
    EXPECT_EQ(link._getStore().getSource(0), "/t");
    EXPECT_EQ(link._getStore().getDestination(), "/n");
    // The remove's switches stay as set, all of them.
    ZyrTerminalRemoveOperationProperties remove;
    remove.setForce(true);
    remove.setPromptEvery(true);
    remove.setPromptOnce(true);
    EXPECT_TRUE(remove.isForce() && remove.isPromptEvery() && remove.isPromptOnce());
}

TEST(ToolsApiFileOperationSettings, ListsKeepOrderAndRefuseAnIndexPastTheEnd) {
    ZyrTerminalMakeDirectoryOperationProperties mkd;
    EXPECT_FALSE(mkd.isParents());
    EXPECT_THROW(mkd.getPath(0), sefo::_rt::SefoIllegalArgumentException);
    for (const char* path : {"/b", "", "/b"}) mkd.addPath(path);
    mkd.setBufferSize(7);
    std::unique_ptr<ZyrTerminalMakeDirectoryOperationProperties> clone(
        static_cast<ZyrTerminalMakeDirectoryOperationProperties*>(mkd.createClone()));
    mkd.addPath("/later");
    ASSERT_EQ(clone->getNumberOfPaths(), 3u);
    EXPECT_EQ(clone->getPath(1), "");
    EXPECT_EQ(clone->getBufferSize(), 7u);
    const ZyrTerminalChangeAttributeOperationProperties chattr;
    EXPECT_TRUE(chattr.isIgnoreLink());
    EXPECT_TRUE(chattr.isNoFollow());
    EXPECT_FALSE(chattr.isRecursive());
}

class Removals : public zyr::evt::remove::ZyrRemoveEventListener {
public:
    void removeFailed(const zyr::evt::remove::ZyrRemoveEvent& e) override {
        seen.push_back("failed " + std::to_string(e.getReason()));
    }
    void fileCompleted(const zyr::evt::remove::ZyrRemoveFileEvent& e) override { record("completed", e); }
    void fileRejected(const zyr::evt::remove::ZyrRemoveFileEvent& e) override { record("rejected", e); }
    void record(const char* what, const zyr::evt::remove::ZyrRemoveFileEvent& e) {
        seen.push_back(std::string(what) + " " + e.getPath() + " " + std::to_string(e.isDeleted()) +
                       std::to_string(e.isParentDeleted()) + " " + std::to_string(e.getReason()));
    }
    std::vector<std::string> seen;
};

TEST(ToolsApiFileOperationReports, OnlyARejectionOrAFailureCarriesAReason) {
    Removals removals;
    zyr::_mod::ZyrdrrEventListenerAPI adapter(&removals);
    _zyr::driver::remove::VuriRemoveFileEvent event{0, 3, "/x", true, true, 0xA001};
    adapter.fileOnCompleted(event);
    event.deleted = false;
    adapter.fileOnRejected(event);
    adapter.onFailed(0x9FFE);
    EXPECT_EQ(removals.seen, (std::vector<std::string>{"completed /x 11 0", "rejected /x 01 40961", "failed 40958"}));
    zyr::_mod::ZyrdrrEventListenerAPI silent(nullptr);
    silent.fileOnCompleted(event);
    silent.onBegin();
}

// The steps of an item on the requesting side reach the public calls of
// their names with the item's fields and no reason, whatever the event
// holds; a change of attributes passes none on, nor does an adapter
// without a public listener ask for them.
TEST(ToolsApiFileOperationReports, TheStepsOfAnItemReachTheirCallsWithoutAReason) {
    using Seen = std::vector<std::string>;
    struct Steps : zyr::evt::remove::ZyrRemoveEventListener,
                   zyr::evt::rename::ZyrRenameEventListener,
                   zyr::evt::link::ZyrLinkEventListener,
                   zyr::evt::mkd::ZyrMakeDirectoryEventListener {
        Seen seen;
        void note(const char* what, const zyr::evt::ZyrFileOperationFileEvent& e, bool done) {
            seen.push_back(std::string(what) + " " + std::to_string(e.getSequence()) + " " + e.getPath() + " " +
                           std::to_string(done) + " " + std::to_string(e.getReason()));
        }
        void fileSpooled(const zyr::evt::remove::ZyrRemoveFileEvent& e) override { note("spooled", e, e.isDeleted()); }
        void fileConfirming(const zyr::evt::remove::ZyrRemoveFileEvent& e) override {
            note("confirming", e, e.isDeleted());
        }
        void fileAccepted(const zyr::evt::remove::ZyrRemoveFileEvent& e) override {
            note("accepted", e, e.isDeleted());
        }
        void fileNotifying(const zyr::evt::remove::ZyrRemoveFileEvent& e) override {
            note("notifying", e, e.isDeleted());
        }
        void fileConfirming(const zyr::evt::rename::ZyrRenameFileEvent& e) override {
            note("rename confirming", e, e.isRenamed());
        }
        void fileNotifying(const zyr::evt::rename::ZyrRenameFileEvent& e) override {
            note("rename notifying", e, e.isRenamed());
        }
        void fileSpooled(const zyr::evt::link::ZyrLinkFileEvent& e) override { note("link spooled", e, e.isCreated()); }
        void fileAccepted(const zyr::evt::link::ZyrLinkFileEvent& e) override {
            note("link accepted", e, e.isCreated());
        }
        void directorySpooled(const zyr::evt::mkd::ZyrMakeDirectoryDirectoryEvent& e) override {
            note("dir spooled", e, e.isCreated());
        }
        void directoryAccepted(const zyr::evt::mkd::ZyrMakeDirectoryDirectoryEvent& e) override {
            note("dir accepted", e, e.isCreated());
        }
        void directoryNotifying(const zyr::evt::mkd::ZyrMakeDirectoryDirectoryEvent& e) override {
            note("dir notifying", e, e.isCreated());
        }
    } steps;
    zyr::_mod::ZyrdrrEventListenerAPI remove(&steps);
    const _zyr::driver::remove::VuriRemoveFileEvent removed{0, 3, "/x", true, false, 0xA001};
    remove.fileOnWaiting(removed);
    remove.fileOnConfirming(removed);
    remove.fileOnAccepted(removed);
    remove.fileOnNotifying(removed);
    zyr::_mod::ZyrdrRenameEventListenerAPI rename(&steps);
    zyr::_mod::ZyrdrLinkEventListenerAPI link(&steps);
    const _zyr::driver::renamelink::VuriRenameLinkFileEvent renamed{1, 4, "/r", true, 0xA002};
    rename.fileOnConfirming(renamed);
    rename.fileOnNotifying(renamed);
    link.fileOnWaiting(renamed);
    link.fileOnAccepted(renamed);
    zyr::_mod::ZyrdrMakeDirectoryEventListenerAPI mkd(&steps);
    const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent made{0, 5, "/d", true, false, 0xA002};
    mkd.directoryOnWaiting(made);
    mkd.directoryOnAccepted(made);
    mkd.directoryOnNotifying(made);
    EXPECT_EQ(steps.seen, (Seen{"spooled 3 /x 1 0", "confirming 3 /x 1 0", "accepted 3 /x 1 0", "notifying 3 /x 1 0",
                                "rename confirming 4 /r 1 0", "rename notifying 4 /r 1 0", "link spooled 4 /r 1 0",
                                "link accepted 4 /r 1 0", "dir spooled 5 /d 1 0", "dir accepted 5 /d 1 0",
                                "dir notifying 5 /d 1 0"}));
    EXPECT_TRUE(remove.followsSteps() && rename.followsSteps() && link.followsSteps() && mkd.followsSteps());
    zyr::evt::chattr::ZyrChangeAttributeEventListener changes;
    EXPECT_FALSE(zyr::_mod::ZyrdrChangeAttributeEventListenerAPI(&changes).followsSteps());
    EXPECT_FALSE(zyr::_mod::ZyrdrrEventListenerAPI(nullptr).followsSteps());
    EXPECT_FALSE(zyr::_mod::ZyrdrMakeDirectoryEventListenerAPI(nullptr).followsSteps());
    EXPECT_FALSE(zyr::_mod::ZyrdrLinkEventListenerAPI(nullptr).followsSteps());
}

// Writes down which call came, with its arguments.
class Outputs : public zyr::output::ZyrRemoveOutputListener,
                public zyr::output::ZyrMakeDirectoryOutputListener,
                public zyr::output::ZyrRenameLinkOutputListener {
public:
#define ZYR_OUTPUT_CALL(name)                                                                                         \
    void name(uint32_t index, uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path) \
        override {                                                                                                    \
        seen = std::string(#name) + " " + std::to_string(index) + " " + std::to_string(sequence) + " " + status +     \
               " " + std::to_string(reason) + " " + path;                                                             \
    }
    ZYR_OUTPUT_CALL(onFileCompleted)
    ZYR_OUTPUT_CALL(onFileRejected)
    ZYR_OUTPUT_CALL(onFileError)
    ZYR_OUTPUT_CALL(onDirectoryEnterCompleted)
    ZYR_OUTPUT_CALL(onDirectoryEnterRejected)
    ZYR_OUTPUT_CALL(onDirectoryEnterError)
    ZYR_OUTPUT_CALL(onDirectoryExitCompleted)
    ZYR_OUTPUT_CALL(onDirectoryExitRejected)
    ZYR_OUTPUT_CALL(onDirectoryExitError)
    ZYR_OUTPUT_CALL(onDirectoryCompleted)
    ZYR_OUTPUT_CALL(onDirectoryRejected)
    ZYR_OUTPUT_CALL(onDirectoryError)
#undef ZYR_OUTPUT_CALL
    std::string seen;
};

// The status word and the reason tell the end; a remove's directory
// records have calls of their own, entering before exiting.
TEST(ToolsApiFileOperationReports, EachResultGoesToTheOutputCallOfItsEnd) {
    struct Case {
        const char* status;
        uint16_t reason;
        bool enter;
        bool exit;
        const char* remove;
        const char* other;
    };
    const Case cases[] = {
        {"OK", 0, false, false, "onFileCompleted", "Completed"},
        {"OK", 0xA002, false, false, "onFileRejected", "Rejected"},
        {"NG", 0xA002, false, false, "onFileError", "Error"},
        {"NG", 0, false, false, "onFileError", "Error"},
        {"OK", 0, true, false, "onDirectoryEnterCompleted", nullptr},
        {"OK", 0x2C05, true, true, "onDirectoryEnterRejected", nullptr},
        {"NG", 0x9FFF, false, true, "onDirectoryExitError", nullptr},
        {"OK", 0, false, true, "onDirectoryExitCompleted", nullptr},
    };
    Outputs outputs;
    zyr::_mod::ZyrdrRemoveOutputListenerAPI remove(&outputs);
    zyr::_mod::ZyrdrMakeDirectoryOutputListenerAPI mkd(&outputs);
    zyr::_mod::ZyrdrRenameLinkOutputListenerAPI renameLink(&outputs);
    for (const Case& c : cases) {
        const std::string tail = " 2 7 " + std::string(c.status) + " " + std::to_string(c.reason) + " /a b";
        remove.onFile(2, 7, c.status, c.reason, "/a b", c.enter, c.exit);
        EXPECT_EQ(outputs.seen, c.remove + tail);
        if (c.other == nullptr) continue;
        mkd.onDirectory(2, 7, c.status, c.reason, "/a b");
        EXPECT_EQ(outputs.seen, "onDirectory" + std::string(c.other) + tail);
        renameLink.onFile(2, 7, c.status, c.reason, "/a b");
        EXPECT_EQ(outputs.seen, "onFile" + std::string(c.other) + tail);
    }
}

class Confirmations : public zyr::interaction::ZyrRemoveInteractionHandler,
                      public zyr::interaction::ZyrRenameInteractionHandler {
public:
    bool onRemoveRequested(const std::string& path, bool, bool, bool, bool writeProtected) override {
        if (path == "boom") throw std::runtime_error("no keyboard");
        return writeProtected;
    }
    bool onRenameRequested(const std::string& source, const std::string&, bool) override { return source == "yes"; }
};

TEST(ToolsApiFileOperationReports, AConfirmationThatThrowsGivesNoAnswer) {
    Confirmations confirmations;
    zyr::_mod::ZyrdrrRemoveConfirmationEventAPIHandler remove(&confirmations);
    _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEvent question;
    question.path = "/p";
    question.writeProtected = true;
    EXPECT_EQ(remove.confirm(question), std::optional<bool>(true));
    question.path = "boom";
    EXPECT_EQ(remove.confirm(question), std::nullopt);
    zyr::_mod::ZyrdrRenameConfirmationEventHandlerAPI rename(&confirmations);
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationEvent asked;
    asked.sourcePath = "yes";
    EXPECT_EQ(rename.confirm(asked), std::optional<bool>(true));
    EXPECT_EQ(zyr::_mod::ZyrdrRenameConfirmationEventHandlerAPI(nullptr).confirm(asked), std::nullopt);
}

class Samples : public zyr::stat::ZyrTcpStatisticsListener {
public:
    const std::string& getDestination() const override { return destination; }
    bool onSetup(const std::string& identifier) const override { return identifier == "c1"; }
    void onUpdate(const zyr::stat::ZyrTcpStatistics& sample, bool final) const override {
        throughputs.push_back(sample.txThroughput());
        finals.push_back(final);
    }
    std::string destination = "somewhere";
    mutable std::vector<double> throughputs;
    mutable std::vector<bool> finals;
};

// 125,000 bytes in a second are a million bits per second; a sample of an
// interval that is not positive has none, and is still passed on.
TEST(ToolsApiStatistics, ASamplesThroughputIsItsBitsPerSecond) {
    Samples samples;
    zyr::_mod::ZyrtSocketStatisticsListenerAPI adapter(&samples);
    EXPECT_EQ(adapter.getDestination(), "somewhere");
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters;
    EXPECT_TRUE(adapter.onSetup(parameters, "c1"));
    EXPECT_FALSE(adapter.onSetup(parameters, "c2"));
    _zyr::transport::ZyrtSocketUtilStatistics before;
    _zyr::transport::ZyrtSocketUtilStatistics current;
    current.startTx();
    current.endTx(125000);
    current.makeDiff(before);
    struct tm now {};
    adapter.onUpdate(&now, 0, current, current, 1000000, false);
    adapter.onUpdate(&now, 0, current, current, 0, true);
    adapter.onUpdate(nullptr, 0, current, current, 1000000, false);
    EXPECT_EQ(samples.throughputs, (std::vector<double>{1000000.0, 0.0}));
    EXPECT_EQ(samples.finals, (std::vector<bool>{false, true}));
    zyr::_mod::ZyrtSocketStatisticsListenerAPI silent(nullptr);
    EXPECT_EQ(silent.getDestination(), "");
    EXPECT_FALSE(silent.onSetup(parameters, "c1"));
}

}  // namespace zyr_tools_api_file_operations_test
