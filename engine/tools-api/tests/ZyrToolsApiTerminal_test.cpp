// The library's life cycle and the terminal before, during and after a
// failed connect: what a terminal without a session answers, how a
// connection that cannot be made is thrown, and how the terminal's settings
// become its endpoint's.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/tools-api/ZyrLibrary.h"
#include "engine/tools-api/ZyrRecordContext.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalIOException.h"
#include "engine/tools-api/_spi/ZyrRecordContextImpl.h"
#include "engine/tools-api/_spi/ZyrTerminalSpiImpl.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/TempDir.h"

namespace zyr_tools_api_terminal_test {

using zyr::ZyrLibrary;
using zyr::terminal::ZyrTerminal;
using zyr::terminal::ZyrTerminalConnectProperties;
using zyr::terminal::ZyrTerminalProperties;

// A TCP port on which nothing listens: bound, then closed.
uint16_t closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

class ToolsApiLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ZyrLibrary::init();
        ZyrLibrary::startUp(0, 0, false, false, false, "");
    }
    void TearDown() override { EXPECT_TRUE(ZyrLibrary::cleanUp()); }
};

TEST(ToolsApiLibraryLife, StartUpsAreCountedAndNoTerminalLivesOutsideThem) {
    uint8_t version[4];
    ZyrLibrary::queryVersion(version[0], version[1], version[2], version[3]);
    EXPECT_EQ(version[0] * 1000000 + version[1] * 10000 + version[2] * 100 + version[3], 1050528);
    ZyrLibrary::init();
    const ZyrTerminalProperties settings;
    EXPECT_THROW(std::unique_ptr<ZyrTerminal>(ZyrTerminal::createInstance(settings)),
                 sefo::_rt::SefoIllegalStateException);
    ZyrLibrary::startUp(0, 0, false, false, false, "");
    ZyrLibrary::startUp(0, 0, false, false, false, "");
    std::unique_ptr<ZyrTerminal> terminal(ZyrTerminal::createInstance(settings));
    ZyrLibrary::abortTransactions(0x9FFD);  // an unconnected terminal ignores it
    EXPECT_FALSE(ZyrLibrary::cleanUp());
    EXPECT_TRUE(ZyrLibrary::cleanUp());
    terminal.reset();  // after the last clean-up, unregistering does nothing
}

TEST_F(ToolsApiLibrary, ATerminalWithoutASessionAnswersOnlyWhatNeedsNone) {
    std::unique_ptr<ZyrTerminal> terminal(ZyrTerminal::createInstance(ZyrTerminalProperties()));
    EXPECT_FALSE(terminal->isWorking());
    terminal->close();
    terminal->updateBandwidthManagement(1, 2, 3, 4);
    terminal->onAbort(0x9FFD);
    for (auto call :
         {+[](ZyrTerminal& t) { t.abort(1); }, +[](ZyrTerminal& t) { t.getExitCode(); },
          +[](ZyrTerminal& t) { t.getReason(); },
          +[](ZyrTerminal& t) { t.createOperation(zyr::terminal::ZyrTerminalTransferOperationProperties()); }}) {
        try {
            call(*terminal);
            ADD_FAILURE() << "no failure";
        } catch (const sefo::_rt::SefoIllegalStateException& e) {
            EXPECT_EQ(e.getClazzName(), "zyr::terminal::ZyrTerminal");
        }
    }
}

// A connection that cannot be made is thrown as an I/O failure carrying
// exit code 71 and reason 0xB002, which the terminal then reports too; a
// second connect is refused.
TEST_F(ToolsApiLibrary, AConnectionThatCannotBeMadeIsAnIOFailureWithItsExitCode) {
    std::unique_ptr<ZyrTerminal> terminal(ZyrTerminal::createInstance(ZyrTerminalProperties()));
    ZyrTerminalConnectProperties connection;
    connection.setHost("127.0.0.1", closedPort());
    connection.setTransportTimeout(10);
    try {
        terminal->connect(connection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        FAIL() << "connected";
    } catch (const zyr::terminal::ZyrTerminalIOException& e) {
        EXPECT_EQ(e.getExitCode(), 71);
        EXPECT_EQ(e.getReason(), 0xB002);
        EXPECT_EQ(e.getClazzName(), "zyr::_spi::ZyrTerminalSpiImpl");
    }
    EXPECT_EQ(terminal->getExitCode(), 71);
    EXPECT_EQ(terminal->getReason(), 0xB002);
    EXPECT_FALSE(terminal->isWorking());
    EXPECT_THROW(
        terminal->connect(connection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        sefo::_rt::SefoIllegalStateException);
}

// An abort that comes before the connect ends it: no question is asked and
// the terminal ends with the abort's reason.
TEST_F(ToolsApiLibrary, AnAbortBeforeTheSessionIsUpEndsTheConnectWithItsReason) {
    std::unique_ptr<zyr::_spi::ZyrTerminalSpiImpl> spi(zyr::_spi::ZyrTerminalSpiImpl::createInstance(
        ZyrTerminalProperties(),
        [] {
            ZyrTerminalConnectProperties c;
            c.setHost("127.0.0.1", closedPort());
            return c;
        }(),
        nullptr));
    spi->abort(0x9FFD);
    EXPECT_THROW(spi->start(), sefo::_rt::SefoException);
    EXPECT_EQ(spi->getReason(), 0x9FFD);
    EXPECT_EQ(spi->getExitCode(), 99);
    EXPECT_TRUE(spi->isFinished());
}

// The connection settings reach the endpoint's settings as the framework's
// names, lists in their order; a terminal gives up the three features an
// older server lacks; the copy the operations share keeps no passphrase.
TEST_F(ToolsApiLibrary, TheConnectionSettingsBecomeTheEndpointsNamesInOrder) {
    ZyrTerminalConnectProperties c;
    c.setHost("h", 7);
    c.setTransportProtocol(3);
    c.clearDigestMethods();
    c.addDigestMethod(9);
    c.addDigestMethod(0);
    c.clearCryptMethods();
    c.addCryptMethod(19);
    c.addCryptMethod(11);
    c.addTransportCharacterEncoding(4);
    c.setPassphrase("pw");
    c.setNoEarlierServerCompatibility(true);
    std::unique_ptr<zyr::_spi::ZyrTerminalSpiImpl> spi(
        zyr::_spi::ZyrTerminalSpiImpl::createInstance(ZyrTerminalProperties(), c, nullptr));
    const auto& n = spi->_getProperties();
    EXPECT_EQ(n.getHost(), "h");
    EXPECT_EQ(n.getPort(), 7);
    EXPECT_EQ(n.getTransportProto(), "ws");
    const auto names = [](uint32_t count, auto get) {
        std::vector<std::string> all;
        for (uint32_t i = 0; i < count; ++i) all.push_back(get(i));
        return all;
    };
    EXPECT_EQ(names(n.getNumberOfDigestMethod(), [&](uint32_t i) { return n.getDigestMethod(i); }),
              (std::vector<std::string>{"XXH3", "NONE"}));
    EXPECT_EQ(names(n.getNumberOfCryptMethod(), [&](uint32_t i) { return n.getCryptMethod(i); }),
              (std::vector<std::string>{"AES256/GCM", "AES128/CTR/HMAC"}));
    EXPECT_EQ(
        names(n.getNumberOfCharacterTransferEncodings(), [&](uint32_t i) { return n.getCharacterTransferEncoding(i); }),
        (std::vector<std::string>{"UTF8", "US-ASCII"}));
    EXPECT_EQ(n.getPassphrase(), "pw");
    EXPECT_TRUE(n.isNoEarlierServerCompatibility());
    using F = _zyr::proto::ZyrpProtocolVersionUtility;
    EXPECT_EQ(n.getFeaturesToCompromise(),
              (std::set<int32_t>{F::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, F::FEATURE_CP_DEREF_SRC_,
                                 F::FEATURE_TRANSFER_NO_DEAD_SYMLINK_}));
}

// A resume from ".zyr.out" of the working directory, however it is
// written, would read what the session's output overwrites.
TEST(ToolsApiLibraryLife, AResumeFromTheSessionsOwnOutputIsRefused) {
    ZyrLibrary::init();
    EXPECT_THROW(ZyrLibrary::validateDisableOutputLogging(false, ".ZYR.OUT"), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(ZyrLibrary::validateDisableOutputLogging(false, "./.zyr.out"),
                 sefo::_rt::SefoIllegalArgumentException);
    ZyrLibrary::validateDisableOutputLogging(true, ".zyr.out");
    ZyrLibrary::validateDisableOutputLogging(false, "");
    ZyrLibrary::validateDisableOutputLogging(false, ".zyr.in");
}

TEST(ToolsApiRecordContext, TheOutputSwitchOfAMultiRunOverridesTheRecordingSwitches) {
    zyrtest::TempDir dir;
    const struct {
        const char* outputSwitch;
        bool application, transport, output;
    } rows[] = {{"full", true, true, false}, {"THRU", false, false, true}, {"", false, false, true},
                {"AR", true, false, false},  {"a", false, false, true},    {"T", false, true, true}};
    for (const auto& row : rows) {
        std::unique_ptr<zyr::ZyrRecordContext> context(ZyrLibrary::acquireRecordContext(
            true, dir.file("runs"), row.outputSwitch, "ignored", false, false, 0, true, ""));
        EXPECT_EQ(context->isStatApplicationOn(), row.application) << row.outputSwitch;
        EXPECT_EQ(context->isStatTransportOn(), row.transport) << row.outputSwitch;
        EXPECT_EQ(context->isOutputLoggingOn(), row.output) << row.outputSwitch;
        EXPECT_EQ(context->getRecordPath(), dir.file("runs"));
        EXPECT_EQ(context->getMultiRunIdentifier().rfind("zyr.mr.", 0), 0u);
    }
}

// Each operation writes its output through a log of its own: a single run
// with output logging off records nothing in the working directory, and the
// end of a run is one "EXIT e REASON rrrr" line.
TEST(ToolsApiRecordContext, EveryOperationHasItsOwnOutputLog) {
    zyrtest::TempDir dir;
    std::unique_ptr<zyr::_spi::ZyrRecordContextImpl> off(
        zyr::_spi::ZyrRecordContextImpl::createInstanceSingleRun("", false, false, 0, false, ""));
    EXPECT_EQ(off->createOutputLog(), nullptr);
    std::unique_ptr<zyr::_spi::ZyrRecordContextImpl> on(
        zyr::_spi::ZyrRecordContextImpl::createInstanceSingleRun("", false, false, 0, true, dir.file("out")));
    {
        zyr::_spi::ZyrOutputLog first = on->createOutputLog();
        zyr::_spi::ZyrOutputLog second = on->createOutputLog();
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first.get(), second.get());
        zyr::_spi::ZyrRecordContextImpl::recordOnFinished(first.get(), 0x0001, 3);
    }
    std::FILE* f = std::fopen(dir.file("out").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    std::fclose(f);
    EXPECT_STREQ(line, "EXIT 3 REASON 0001\n");
}

}  // namespace zyr_tools_api_terminal_test
