// A terminal's transport statistics: the connection's file name and the
// merged file's identifier from the connection's identifier, the CSV files
// in the base directory, and the throughput notifications.
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalStatisticsProxy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/tests/ProxyChannel.h"
#include "testsupport/TempDir.h"

namespace zyr_terminal_proxy_terminal_statistics_proxy_test {

using _zyr::_pi::terminal::ZyrTerminalProxySender;
using _zyr::_pi::terminal::ZyrTerminalProxyTerminalStatisticsProxy;
using Proxy = ZyrTerminalProxyTerminalStatisticsProxy;

TEST(StatisticsNames, FromTheConnectionsIdentifier) {
    const std::string id = "PID 4711, Local 192.0.2.10:50123, Foreign 198.51.100.7:2022";
    EXPECT_EQ(Proxy::makeLogFilename(Proxy::TCP, id), "stat.4711.tcp.192.0.2.10_50123.198.51.100.7_2022.log");
    EXPECT_EQ(Proxy::makeLogFilename(Proxy::KELV, id), "stat.4711.kelv.192.0.2.10_50123.198.51.100.7_2022.log");
    EXPECT_EQ(Proxy::makeMixedLogIdentifier(id), "PID 4711, Foreign 198.51.100.7");
    for (const char* other : {"Local 1:2, Foreign 3:4", "PID ", "PID 1 Local 1:2", "PID 1, Local 1:2 Foreign 3:4",
                              "PID 1, Foreign 3:4", "PID 1, Local 1:2, Foreign "}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(Proxy::makeLogFilename(Proxy::TCP, other), "");
    }
    EXPECT_EQ(Proxy::makeMixedLogIdentifier("PID 1, Local 1:2, Foreign host"), "");
}

// A sample as the transport hands it over.
struct Sample : zyr::stat::ZyrTcpStatistics {
    Sample(const std::string& id, time_t when, int32_t usec, uint64_t tx, uint64_t rx) {
        _identifier = id;
        localtime_r(&when, &_time);
        _usec = usec;
        _diff = 1000000;
        _tx = tx;
        _rx = rx;
    }
};

class Statistics : public ::testing::Test {
protected:
    void SetUp() override {
        sender.reset(ZyrTerminalProxySender::createInstace(channel.engine));
        ASSERT_EQ(sender->start(), 0);
    }
    void TearDown() override {
        sender->stop();
        sender->join();
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir.file(name));
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    zyrtptest::ProxyChannel channel;
    std::unique_ptr<ZyrTerminalProxySender> sender;
    zyrtest::TempDir dir;
    const std::string first = "PID " + std::to_string(::getpid()) + ", Local 127.0.0.1:50000, Foreign 127.0.0.1:2022";
    const std::string second = "PID " + std::to_string(::getpid()) + ", Local 127.0.0.1:50001, Foreign 127.0.0.1:2022";
};

TEST_F(Statistics, WithoutSavingEverySampleIsNotifiedWithItsProtocol) {
    Proxy proxy;
    proxy.setup(nullptr, sender.get(), false, dir.path());
    EXPECT_TRUE(proxy.onSetup(Proxy::TCP, first));
    proxy.onUpdate(Sample(first, 1700000000, 250000, 1000, 20));
    const zyrtptest::Notification n = zyrtptest::readNotification(channel.client, 3);
    EXPECT_EQ(n.code, 0x06800000u);
    EXPECT_EQ(n.values[0].number, 1000u);
    EXPECT_EQ(n.values[1].number, 20u);
    EXPECT_EQ(n.values[2].text.substr(20), "250000 ");
    EXPECT_TRUE(zyrtptest::nothingPending(channel.clientFd));
}

TEST_F(Statistics, SavedConnectionsGetTheirFilesAndTwoAreMergedWithoutLosingBytes) {
    Proxy proxy;
    proxy.setup(nullptr, sender.get(), true, dir.path());
    proxy.onSetup(Proxy::TCP, first);
    const std::string mixed = "stat." + std::to_string(::getpid()) + ".mixed.log";
    const zyrtptest::Notification path = zyrtptest::readNotification(channel.client, 1);
    EXPECT_EQ(path.code, 0x06010000u);
    EXPECT_EQ(path.values[0].text, dir.file(mixed));
    proxy.onSetup(Proxy::TCP, second);
    // Samples of seconds long past: each merged second is complete at once.
    uint64_t sent = 0;
    for (int i = 0; i < 4; ++i) {
        proxy.onUpdate(Sample(i % 2 ? first : second, 1700000000 + i / 2, 300000, 1000 + i, 0));
        sent += 1000 + i;
    }
    uint64_t notified = 0;
    for (int i = 0; i < 4; ++i) {
        const zyrtptest::Notification n = zyrtptest::readNotification(channel.client, 3);
        EXPECT_EQ(n.code, 0x06080000u);
        EXPECT_EQ(n.values[2].text.substr(19), ".000000 ");
        notified += n.values[0].number;
    }
    EXPECT_EQ(notified, sent);
    proxy.teardown();
    proxy.onUpdate(Sample(first, 1700000009, 0, 1, 0));
    const std::string row = read("stat." + std::to_string(::getpid()) + ".tcp.127.0.0.1_50000.127.0.0.1_2022.log");
    EXPECT_EQ(row.rfind(first + "\nDate_Time, Tx (bytes), Rx (bytes), AcqTx (bytes)", 0), 0u) << row;
    EXPECT_EQ(std::count(row.begin(), row.end(), '\n'), 4);
    const std::string merged = read(mixed);
    EXPECT_EQ(merged.rfind("PID " + std::to_string(::getpid()) + ", Foreign 127.0.0.1\nDate_Time, Tx", 0), 0u);
    EXPECT_EQ(std::count(merged.begin(), merged.end(), '\n'), 6);
}

}  // namespace zyr_terminal_proxy_terminal_statistics_proxy_test
