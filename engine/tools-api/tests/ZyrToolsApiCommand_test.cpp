// The command form: a command without its service object refuses every
// call; the command settings unite the host, session and operation
// settings, keep every switch as set and clone deeply; names translate into
// cipher and digest ids; a command's settings become its own session's.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/tools-api/ZyrCommand.h"
#include "engine/tools-api/ZyrLibrary.h"
#include "engine/tools-api/_spi/ZyrOperationSpi.h"
#include "engine/tools-api/_spi/ZyrRecordContextImpl.h"
#include "engine/tools-api/_spi/ZyrRsyncCompatibleOutput.h"
#include "engine/tools-api/_spi/ZyrTransferSpiImpl.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/output/ZyrRsyncCompatibleLogFlags.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/TempDir.h"

namespace zyr_tools_api_command_test {

using zyr::command::ZyrCommand;
using zyr::command::ZyrCommandProperties;
using zyr::command::ZyrLinkCommandProperties;
using zyr::command::ZyrPrintWorkingDirectoryCommandProperties;
using zyr::command::ZyrRemoveCommandProperties;
using zyr::command::ZyrTransferCommandProperties;

TEST(ToolsApiCommand, WithoutItsServiceObjectEveryCallIsRefused) {
    ZyrCommand command;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"execute", [&] { command.execute(); }},
        {"start", [&] { command.start(); }},
        {"shutdown", [&] { command.shutdown(); }},
        {"isWorking", [&] { command.isWorking(); }},
        {"isFinished", [&] { command.isFinished(); }},
        {"getExitCode", [&] { command.getExitCode(); }},
        {"getReason", [&] { command.getReason(); }},
        {"onAbort", [&] { command.onAbort(1); }},
        {"abort", [&] { command.abort(1); }},
        {"security handler", [&] { command.setSecurityInteractionHandler(nullptr); }},
        {"connection listener", [&] { command.setConnectionEventListener(nullptr); }},
        {"session listener", [&] { command.setSessionEventListener(nullptr); }},
        {"authentication listener", [&] { command.setAuthenticationEventListener(nullptr); }},
        {"operation listener", [&] { command.setOperationEventListener(nullptr); }},
        {"TCP statistics", [&] { command.setTcpStatisticsListener(nullptr); }},
        {"Kelv statistics", [&] { command.setKelvStatisticsListener(nullptr); }},
        {"application statistics", [&] { command.setApplicationStatisticsListener(nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "not refused";
        } catch (const sefo::_rt::SefoIllegalStateException& e) {
            EXPECT_EQ(e.getClazzName(), "zyr::command::ZyrCommand");
            EXPECT_EQ(e.getMessages(), "");
        }
    }
}

// A service object that only notes the aborts it is given.
class NotedAborts : public zyr::_spi::ZyrOperationSpi {
public:
    explicit NotedAborts(std::vector<std::string>& noted) : _noted(noted) {}
    uint16_t getSequence() const override { return 0; }
    void execute() override {}
    void start() override {}
    void shutdown() override {}
    bool isWorking() override { return false; }
    bool isFinished() const override { return false; }
    uint8_t getExitCode() const override { return 0; }
    uint16_t getReason() const override { return 0; }
    void onAbort(uint16_t reason, const zyr::_spi::ZyrAbortOptionsSpi& o) override { _note("on", reason, o); }
    void abort(uint16_t reason, const zyr::_spi::ZyrAbortOptionsSpi& o) override { _note("hard", reason, o); }
    void setSecurityInteractionHandler(zyr::interaction::ZyrSecurityInteractionHandler*) override {}
    void setAuthenticationEventListener(zyr::evt::session::ZyrAuthenticationEventListener*) override {}
    void setConnectionEventListener(zyr::evt::session::ZyrConnectionEventListener*) override {}
    void setSessionEventListener(zyr::evt::session::ZyrSessionEventListener*) override {}
    void setOperationEventListener(zyr::evt::session::ZyrOperationEventListener*) override {}
    void setTcpStatisticsListener(zyr::stat::ZyrTcpStatisticsListener*) override {}
    void setKelvStatisticsListener(zyr::stat::ZyrKelvStatisticsListener*) override {}
    void setWsStatisticsListener(zyr::stat::ZyrWsStatisticsListener*) override {}
    void setApplicationStatisticsListener(zyr::stat::ZyrApplicationStatisticsListener*) override {}

private:
    void _note(const char* how, uint16_t reason, const zyr::_spi::ZyrAbortOptionsSpi& o) {
        _noted.push_back(std::string(how) + " " + std::to_string(reason) + (o.isImmediately() ? " now" : ""));
    }
    std::vector<std::string>& _noted;
};

// A live command hears the library's aborts, the last clean-up's as a hard
// one, never immediately; a command is live only while the library is
// started, and a refused one frees its service object.
TEST(ToolsApiCommand, TheLibraryAbortsEveryLiveCommand) {
    std::vector<std::string> noted;
    zyr::ZyrLibrary::init();
    EXPECT_THROW(ZyrCommand refused(new NotedAborts(noted)), sefo::_rt::SefoIllegalStateException);
    zyr::ZyrLibrary::startUp(0, 0, false, false, false, "");
    { ZyrCommand gone(new NotedAborts(noted)); }
    ZyrCommand command(new NotedAborts(noted));
    zyr::ZyrLibrary::abortTransactions(7);
    EXPECT_TRUE(zyr::ZyrLibrary::cleanUp());
    zyr::ZyrLibrary::abortTransactions(8);
    EXPECT_EQ(noted, (std::vector<std::string>{"on 7", "hard 65533"}));
}

TEST(ToolsApiCommand, NamesTranslateIntoCipherAndDigestIdsWithoutRegardToCase) {
    EXPECT_EQ(ZyrCommandProperties::toCryptMethod("PLAIN"), 0);
    EXPECT_EQ(ZyrCommandProperties::toCryptMethod("aes256/cbc/hmac"), 1);
    EXPECT_EQ(ZyrCommandProperties::toCryptMethod("AES256/CBC"), 1);
    EXPECT_EQ(ZyrCommandProperties::toCryptMethod("AES192/CBC/HMAC"), 3);
    EXPECT_EQ(ZyrCommandProperties::toCryptMethod("AES128/CTR/VMAC64"), 17);
    EXPECT_EQ(ZyrCommandProperties::toCryptMethod("aes192/gcm"), 21);
    EXPECT_EQ(ZyrCommandProperties::toDigestMethod("none"), 0);
    EXPECT_EQ(ZyrCommandProperties::toDigestMethod("SHA160"), 2);
    EXPECT_EQ(ZyrCommandProperties::toDigestMethod("xxh32"), 12);
    for (const char* unknown : {"SHA1", "", "AES256"}) {
        SCOPED_TRACE(unknown);
        EXPECT_THROW(ZyrCommandProperties::toDigestMethod(unknown), sefo::_rt::SefoIllegalArgumentException);
        EXPECT_THROW(ZyrCommandProperties::toCryptMethod(unknown), sefo::_rt::SefoIllegalArgumentException);
    }
    EXPECT_EQ(ZyrTransferCommandProperties::toFileIOExtensionPreAllocation("NATIVE"), 1);
    EXPECT_THROW(ZyrTransferCommandProperties::toFileIOExtensionPreAllocation(""),
                 sefo::_rt::SefoIllegalArgumentException);
}

// The command forms keep both switches of a pair on; the terminal forms
// would switch the other off.
TEST(ToolsApiCommandSettings, StartWithEveryDefaultAndKeepPairedSwitchesAsSet) {
    std::unique_ptr<ZyrLinkCommandProperties> p(ZyrLinkCommandProperties::createInstance());
    EXPECT_EQ(p->getTransportTimeout(), 180u);
    EXPECT_TRUE(p->isStatisticsLogApplicationSecurityEx());
    EXPECT_EQ(p->getBufferSize(), 1073741824u);
    EXPECT_TRUE(p->isPhysical());
    p->setLogical(true);
    p->setForce(true);
    p->setInteractive(true);
    EXPECT_TRUE(p->isLogical());
    EXPECT_TRUE(p->isPhysical());
    EXPECT_TRUE(p->isForce());
    EXPECT_TRUE(p->isInteractive());
    ZyrPrintWorkingDirectoryCommandProperties pwd;
    pwd.setLogical(true);
    EXPECT_TRUE(pwd.isPhysical());
    // Both device switches of a run without application I/O are kept.
    pwd.setNoApplicationIO(true, 3, 10, 0, true, true);
    EXPECT_TRUE(pwd.isNoApplicationIOReadingDevZero());
    EXPECT_TRUE(pwd.isNoApplicationIOReadingDevZeroViaMmap());
}

TEST(ToolsApiCommandSettings, ClonesCarryHostSessionAndOperationSettingsAndStayIndependent) {
    ZyrRemoveCommandProperties p;
    p.setHost("h", 9);
    p.setPassphrase("pw");
    p.addCryptMethod(19);
    p.setKelvTargetThroughput(5);
    p.setApplicationName("app");
    p.setTcpCongestionControl("bbr");
    p.setBufferSize(4096);
    p.setRecursive(true);
    p.addPath("a");
    std::unique_ptr<ZyrCommandProperties> clone(p.createClone());
    auto& copy = dynamic_cast<ZyrRemoveCommandProperties&>(*clone);
    p.setHost("other", 1);
    p.addPath("b");
    p.setBufferSize(1);
    EXPECT_EQ(copy.getHost(), "h");
    EXPECT_EQ(copy.getPort(), 9);
    EXPECT_EQ(copy.getPassphrase(), "pw");
    EXPECT_EQ(copy.getNumberOfCryptMethods(), 3u);
    EXPECT_EQ(copy.getKelvTargetThroughput(), 5);
    EXPECT_EQ(copy.getApplicationName(), "app");
    EXPECT_EQ(copy.getTcpCongestionControl(), "bbr");
    EXPECT_EQ(copy.getBufferSize(), 4096u);
    EXPECT_TRUE(copy.isRecursive());
    ASSERT_EQ(copy.getNumberOfPaths(), 1u);
    EXPECT_EQ(copy.getPath(0), "a");
}

// A transfer command's whole session goes into its option set; its remote
// side is the command's host.
TEST(ToolsApiCommandConversion, ATransferCommandsSessionBecomesItsOwn) {
    ZyrTransferCommandProperties p;
    p.setHost("h", 7);
    p.setDestinationHost("h", 7);
    p.addSource("src");
    p.setDestination("dst");
    p.setTransportProtocol(2);
    p.clearCryptMethods();
    p.addCryptMethod(19);
    p.setBandwidthLimitationSend(1000);
    p.setKelvTargetThroughput(77);
    p.setUseProperCopyAndSync(false);
    p.setBufferSize(65536);
    std::unique_ptr<zyr::_spi::ZyrTransferSpiImpl> spi(zyr::_spi::ZyrTransferSpiImpl::createInstance(p, nullptr));
    const auto& n = spi->_getProperties();
    EXPECT_EQ(n.getHost(), "h");
    EXPECT_EQ(n.getPort(), 7);
    EXPECT_EQ(n.getTransportProto(), "kelv");
    ASSERT_EQ(n.getNumberOfCryptMethod(), 1u);
    EXPECT_EQ(n.getCryptMethod(0), "AES256/GCM");
    EXPECT_EQ(n.getBandwidthLimitationSend(), 1000);
    EXPECT_EQ(n.getKelvTargetThroughput(), 77);
    EXPECT_EQ(n.getBufferSize(), 65536u);
    EXPECT_FALSE(n.isUseProperCopyAndSync());
    EXPECT_TRUE(n.isTransfer());
}

// The rsync-style switches make the output's flag texts: the verbosity's
// words, the statistics' level, the progress words, then the transfer's own
// flags.
TEST(ToolsApiCommandRsyncOutput, TheSwitchesMakeTheInfoAndDebugFlagTexts) {
    struct Row {
        uint8_t verbosity;
        bool stats;
        bool progress;
        const char* own;
        const char* info;
        const char* debug;
    };
    const Row rows[] = {
        {0, false, false, "", "", ""},
        {1, true, false, "", "v,stats2,", "v,"},
        {2, true, true, "del2", "vv,stats3,flist2,name,progress,del2", "vv,del2"},
        {5, false, true, "", "vvv,flist2,name,progress,", "vvv,"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.info);
        EXPECT_EQ(zyr::_spi::rsyncCompatibleInfoFlagText(r.verbosity, r.stats, r.progress, r.own), r.info);
        EXPECT_EQ(zyr::_spi::rsyncCompatibleDebugFlagText(r.verbosity, r.own), r.debug);
    }
}

// A transfer command with rsync compatibility sets the process's output up
// from its switches before it starts, and its progress asks for the
// acknowledged data and the listing ahead; one without leaves the output
// alone.
TEST(ToolsApiCommandRsyncOutput, ACommandSetsTheOutputUpFromItsSwitches) {
    const auto command = [](bool rsync) {
        ZyrTransferCommandProperties p;
        p.setHost("h", 7);
        p.setDestinationHost("h", 7);
        p.addSource("src");
        p.setDestination("dst");
        p.setSyncExRsyncCompatible(rsync);
        p.setSyncExRsyncCompatibleLogStats(true);
        p.setSyncExRsyncCompatibleLogProgress(true);
        p.setSyncExRsyncCompatibleLogInfoFlags("progress2");
        p.setSyncExRsyncCompatibleLogHumanReadable(true);
        return std::unique_ptr<zyr::_spi::ZyrTransferSpiImpl>(
            zyr::_spi::ZyrTransferSpiImpl::createInstance(p, nullptr));
    };
    ZYRRsyncCompatLogHandlerTeardown();
    {
        auto spi = command(false);
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerGetWorking());
        EXPECT_FALSE(spi->_getProperties().getAheadListing());
    }
    auto spi = command(true);
    EXPECT_TRUE(ZYRRsyncCompatLogHandlerGetWorking());
    EXPECT_TRUE(ZYRRsyncCompatLogHandlerHasInfoFlags(ZYRRsyncCompatibleLogInfoFlagsLoad("stats2")));
    EXPECT_TRUE(ZYRRsyncCompatLogHandlerHasInfoFlags(ZYRRsyncCompatibleLogInfoFlagsLoad("name")));
    EXPECT_TRUE(ZYRRsyncCompatLogHandlerGetProgress2());
    EXPECT_TRUE(ZYRRsyncCompatLogHandlerGetHumanReadable());
    EXPECT_TRUE(spi->_getProperties().isNotifyAckSeq());
    EXPECT_TRUE(spi->_getProperties().getAheadListing());
    ZYRRsyncCompatLogHandlerTeardown();
}

TEST(ToolsApiCommandConversion, ATransferBetweenTwoRemoteSidesIsRefused) {
    ZyrTransferCommandProperties p;
    p.setSourceHost("a", 1);
    p.setDestinationHost("b", 2);
    p.addSource("src");
    try {
        std::unique_ptr<zyr::_spi::ZyrTransferSpiImpl> spi(zyr::_spi::ZyrTransferSpiImpl::createInstance(p, nullptr));
        ADD_FAILURE() << "not refused";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_EQ(e.getClazzName(), "zyr::_spi::ZyrTransferSpiImpl");
        EXPECT_EQ(e.getMessages(), "Neither file transfer nor local copy.");
    }
}

// A record context of the program's own making that is not the library's
// is refused; the library's is borrowed.
TEST(ToolsApiCommandConversion, OnlyTheLibrarysRecordContextIsTaken) {
    class Foreign : public zyr::ZyrRecordContext {
    public:
        bool isMultiRun() const override { return false; }
        const std::string& getMultiRunIdentifier() const override { return _empty; }
        const std::string& getMultiRunOutputSwitch() const override { return _empty; }
        const std::string& getRecordPath() const override { return _empty; }
        bool isStatApplicationOn() const override { return false; }
        bool isStatTransportOn() const override { return false; }
        uint32_t getStatTransportAmountOfCache() const override { return 0; }
        bool isOutputLoggingOn() const override { return false; }
        const std::string& getOutputLoggingPath() const override { return _empty; }

    private:
        std::string _empty;
    } foreign;
    ZyrTransferCommandProperties p;
    p.addSource("src");
    EXPECT_THROW(zyr::_spi::ZyrTransferSpiImpl::createInstance(p, &foreign), sefo::_rt::SefoIllegalArgumentException);
    std::unique_ptr<zyr::_spi::ZyrRecordContextImpl> context(
        zyr::_spi::ZyrRecordContextImpl::createInstanceSingleRun("", false, false, 0, false, ""));
    std::unique_ptr<zyr::_spi::ZyrTransferSpiImpl> spi(zyr::_spi::ZyrTransferSpiImpl::createInstance(p, context.get()));
    EXPECT_TRUE(spi->_getProperties().isLoopback());
}

// Binds fd to a free loopback port; the port, 0 on failure.
uint16_t bindToLoopback(int fd) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        return 0;
    }
    return ntohs(a.sin_port);
}

// A command from src to dst, both sides on the loopback port.
void setLoopbackCommand(ZyrTransferCommandProperties& p, uint16_t port) {
    p.setHost("127.0.0.1", port);
    p.setDestinationHost("127.0.0.1", port);
    p.addSource("src");
    p.setDestination("dst");
    p.setTransportTimeout(2);
}

// A command's result records name its sides but not the server, which only
// a transfer within a terminal's session writes.
TEST(ToolsApiCommandOutput, ACommandsRecordsHaveNoTransferLine) {
    zyr::ZyrLibrary::init();
    zyr::ZyrLibrary::startUp(0, 0, false, false, false, "");
    zyrtest::TempDir dir;
    const std::string log = dir.file("output.log");
    std::unique_ptr<zyr::_spi::ZyrRecordContextImpl> context(
        zyr::_spi::ZyrRecordContextImpl::createInstanceSingleRun("", false, false, 0, true, log));
    // A port nothing listens on: the command ends at once, refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(probe, 0);
    const uint16_t port = bindToLoopback(probe);
    ::close(probe);
    ASSERT_NE(port, 0);
    ZyrTransferCommandProperties p;
    setLoopbackCommand(p, port);
    std::unique_ptr<zyr::_spi::ZyrTransferSpiImpl> spi(zyr::_spi::ZyrTransferSpiImpl::createInstance(p, context.get()));
    spi->execute();
    spi.reset();
    context.reset();
    const std::string written = zyrtest::readFile(log);
    EXPECT_NE(written.find("SRC src\n"), std::string::npos) << written;
    EXPECT_NE(written.find("DST 127.0.0.1:" + std::to_string(port) + ":dst\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("TRANSFER"), std::string::npos) << written;
    EXPECT_TRUE(zyr::ZyrLibrary::cleanUp());
}

// A command aborted while it still connects (the server has taken the
// connection into its backlog but never answers) ends with the abort's
// reason once the connect gives up, not with the connect's time-out.
TEST(ToolsApiCommandAbort, AnAbortWhileTheCommandConnectsEndsItWithTheAbortsReason) {
    zyr::ZyrLibrary::init();
    zyr::ZyrLibrary::startUp(0, 0, false, false, false, "");
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    const uint16_t port = bindToLoopback(silent);
    ASSERT_NE(port, 0);
    ASSERT_EQ(::listen(silent, 1), 0);
    ZyrTransferCommandProperties p;
    setLoopbackCommand(p, port);
    std::unique_ptr<zyr::_spi::ZyrTransferSpiImpl> spi(zyr::_spi::ZyrTransferSpiImpl::createInstance(p, nullptr));
    std::thread running([&] { spi->execute(); });
    // The listener turns readable once the command's connection waits in
    // its backlog.
    pollfd waiting{silent, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 30000), 1);
    spi->abort(0x9FFD, zyr::_spi::ZyrAbortOptionsSpi());
    running.join();
    EXPECT_TRUE(spi->isFinished());
    EXPECT_EQ(spi->getReason(), 0x9FFD);
    EXPECT_EQ(spi->getExitCode(), 99);
    ::close(silent);
    EXPECT_TRUE(zyr::ZyrLibrary::cleanUp());
}

}  // namespace zyr_tools_api_command_test
