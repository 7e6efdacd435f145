// The Kelv byte stream over a real pair of Kelv instances on loopback: its
// congestion-mode codings, description, ports, short receive time-out,
// acknowledgement progress in the time-out monitor, the dispatcher's
// Kelv-only calls, what the send ring holds unsent at a drain rate and at a
// peer that stops reading, the drain as the peer takes it, and the
// "transport.kelv" statistics file.
#include "engine/transport/ZyrtKelvUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsDefaultListener.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsRecorder.h"
#include "engine/transport/ZyrtTxCtrlEndPointUtil.h"
#include "engine/transport/tests/TextLines.h"
#include "engine/transport/kelv/kelv_internal.h"
#include "engine/transport/kelv/tests/KelvPair.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/TempDir.h"

using _zyr::transport::ZyrtKelvUtil;
using _zyr::transport::ZyrtKelvUtilStatistics;
using _zyr::transport::ZyrtKelvUtilStatisticsRecorder;
using _zyr::transport::ZyrtTxCtrlEndPointUtil;

namespace {

// The utility with the drain's readings, its unsent mark and the receive
// window within reach.
struct KelvUtil : ZyrtKelvUtil {
    using ZyrtKelvUtil::_sys_delivered;
    using ZyrtKelvUtil::_sys_hold_received;
    using ZyrtKelvUtil::_sys_hold_unsent;
    using ZyrtKelvUtil::ZyrtKelvUtil;
};

// A connected pair whose two sockets the utilities take over.
struct KelvUtilPair {
    kelvtest::KelvPair pair;
    std::unique_ptr<KelvUtil> client;
    std::unique_ptr<KelvUtil> server;
    KelvUtilPair() {
        if (!pair.connected()) return;
        client = std::make_unique<KelvUtil>(pair.client, 1234);
        server = std::make_unique<KelvUtil>(pair.server, -1);
        pair.client = pair.server = -1;
    }
    ~KelvUtilPair() {
        std::thread closer([&] { server.reset(); });
        client.reset();
        closer.join();
    }
};

int congestionOption(int sock) {
    return kelv_handle_get(sock)->options.congestion_mode;
}

std::string protocolText(ZyrtKelvUtil& util) {
    std::string protocol, local, peer;
    util.queryTransportEndPointDescription(protocol, local, peer);
    return protocol;
}

using zyrttest::lines;

// A pair recording its client's statistics each millisecond, and five
// bytes sent and recorded, which gives the recorder the session's MSS.
struct RecordedKelvPair : KelvUtilPair {
    zyrtest::TempDir dir;
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters{dir.file("stat")};
    void startRecording() {
        parameters.setTransportRecording(true, false, false, 0, 0, "");
        client->setupStatisticsRecording(1, parameters);
    }
    void sendAndRecord() {
        client->s_send("12345", 5, 0);
        client->s_flush();
        char got[5];
        ASSERT_EQ(server->s_recv(got, sizeof(got), 0, true), sizeof(got));
        timeval next{};
        EXPECT_TRUE(client->runStatisticsRecording(&next, true));
    }
};

}  // namespace

TEST(ZyrtKelvUtil, CongestionModesInTheirThreeCodings) {
    struct Case {
        const char* name;
        unsigned short flag;
        const char* shortForm;
    };
    const Case cases[] = {{"MODEST", 0x08, "M"},     {"fair", 0x01, "F"},   {"Fair_Fast_Start", 0x02, "S"},
                          {"AGGRESSIVE", 0x04, "A"}, {"target", 0x10, "T"}, {"BBR", 0, "N"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZyrtKelvUtil::_get_congctrl_as_ZYRP_flags(c.name), c.flag) << c.name;
        EXPECT_EQ(ZyrtKelvUtil::_get_congctrl_as_short_string(c.name), c.shortForm) << c.name;
    }
    EXPECT_EQ(ZyrtKelvUtil::_get_congctrl_as_string(0x02), "FAIR_FAST_START");
    EXPECT_EQ(ZyrtKelvUtil::_get_congctrl_as_string(0x03), "");
    EXPECT_EQ(ZyrtKelvUtil::_get_congctrl_as_string(0), "");
}

TEST(ZyrtKelvUtil, SettingTheModeReachesTheSocketAndTheDescription) {
    KelvUtilPair p;
    ASSERT_NE(p.client, nullptr);
    const int sock = p.client->getSock();
    EXPECT_EQ(protocolText(*p.client), "Kelv [N]");
    p.client->setCongestionMode(0x04);
    EXPECT_EQ(congestionOption(sock), AGGRESSIVE);
    EXPECT_EQ(protocolText(*p.client), "Kelv [A]");
    p.client->setCongestionMode(0x03);  // two bits: no mode
    EXPECT_EQ(congestionOption(sock), AGGRESSIVE);
    EXPECT_EQ(p.client->getCongestionMode(), "AGGRESSIVE");
    EXPECT_THROW(p.client->setCongestionMode(0x10), sefo::_rt::SefoStdException);
    EXPECT_EQ(ZyrtKelvUtil::_set_congctrl(sock, "TARGET", "for creating connection", nullptr), -1);
    EXPECT_EQ(ZyrtKelvUtil::_set_congctrl(sock, "", "for creating connection", nullptr), 0);
    EXPECT_EQ(ZyrtKelvUtil::_set_congctrl(sock, "modest", "for creating connection", nullptr), 0);
    EXPECT_EQ(congestionOption(sock), MODEST);
    p.client->notifyKelvCongestionMode("fair");
    EXPECT_EQ(p.client->getCongestionMode(), "fair");
    EXPECT_EQ(protocolText(*p.client), "Kelv [F]");
    p.client->notifyKelvCongestionMode("cubic");
    EXPECT_EQ(p.client->getCongestionMode(), "fair");
    int error = 0;
    EXPECT_EQ(ZyrtKelvUtil::_set_mss(sock, 0, "for creating connection", &error), -1);
    EXPECT_EQ(ZyrtKelvUtil::_set_pace_ctrl(sock, true, "for creating connection", &error), 0);
    EXPECT_EQ(ZyrtKelvUtil::_set_sndbuf(sock, 1 << 22, "for creating connection", &error), 0);
    EXPECT_EQ(ZyrtKelvUtil::_set_rcvbuf(sock, 0, "for creating connection", &error), -1);
}

TEST(ZyrtKelvUtil, DispatcherReachesTheKelvOnlyCallsAndPorts) {
    KelvUtilPair p;
    ASSERT_NE(p.client, nullptr);
    const int sock = p.client->getSock();
    uint16_t udpPort = 0;
    ASSERT_EQ(kelv_get_udp_port(sock, &udpPort), 0);
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    ASSERT_EQ(kelv_posix_getsockname(sock, reinterpret_cast<sockaddr*>(&local), &length), 0);
    const unsigned short port = ntohs(local.sin_port);

    ZyrtTxCtrlEndPointUtil dispatcher(p.client.release());
    EXPECT_TRUE(dispatcher.isKelv());
    EXPECT_FALSE(dispatcher.isSocket());
    EXPECT_FALSE(dispatcher.isWebSocket());
    EXPECT_EQ(dispatcher.getSock(), -1);
    EXPECT_EQ(dispatcher.getKelvSock(), sock);
    EXPECT_TRUE(dispatcher.isKelvWithPorts(port, udpPort));
    EXPECT_FALSE(dispatcher.isKelvWithPorts(port, static_cast<unsigned short>(udpPort + 1)));
    EXPECT_FALSE(dispatcher.isKelvWithPorts(static_cast<unsigned short>(port + 1), udpPort));
    EXPECT_EQ(dispatcher.applyKelvTargetThroughput(), 1234);
    dispatcher.setKelvCongestionMode(0x02);
    EXPECT_EQ(congestionOption(sock), FAIR_FAST_START);
    std::string protocol, localText, peerText;
    dispatcher.queryTransportEndPointDescription(protocol, localText, peerText);
    EXPECT_EQ(protocol, "Kelv [S]");
    EXPECT_EQ(localText.rfind("127.0.0.1:", 0), 0U);
    EXPECT_EQ(peerText.rfind("127.0.0.1:", 0), 0U);

    const std::string data = kelvtest::randomBytes(300000, 9);
    std::thread writer([&] {
        dispatcher.s_send(data.data(), data.size(), 0);
        dispatcher.s_flush();
    });
    std::string got(data.size(), '\0');
    EXPECT_EQ(p.server->s_recv(got.data(), got.size(), 0, true), data.size());
    writer.join();
    EXPECT_TRUE(got == data);
    EXPECT_EQ(dispatcher.tx(), static_cast<long long>(data.size()));
    dispatcher.s_close(true, false);
    EXPECT_TRUE(dispatcher.s_is_closed());
    EXPECT_EQ(dispatcher.getKelvSock(), -1);
}

TEST(ZyrtKelvUtil, ShortReceiveTimeOutFollowsTheRoundTripWithinItsBounds) {
    EXPECT_EQ(ZyrtKelvUtil::_guess_short_timeout(-1, 0), 500000);  // record unreadable
    KelvUtilPair p;
    ASSERT_NE(p.client, nullptr);
    // Loopback round trips are far below 32 ms: the floor holds.
    EXPECT_EQ(ZyrtKelvUtil::_guess_short_timeout(p.client->getSock(), 60), 64000);
    p.client->setTimeout(60, 0);
    p.client->setNoBlockRecvMessagetBoundary();
    EXPECT_EQ(kelv_handle_get(p.client->getSock())->options.rcvtimeo_us, 64000);
}

TEST(ZyrtKelvUtil, AcknowledgementProgressCountsAsProgress) {
    KelvUtilPair p;
    ASSERT_NE(p.client, nullptr);
    EXPECT_FALSE(p.client->_check_ack_seq_updated());
    const std::string data = kelvtest::randomBytes(5000, 4);
    p.client->s_send(data.data(), data.size(), 0);
    p.client->s_flush();
    std::string got(data.size(), '\0');
    ASSERT_EQ(p.server->s_recv(got.data(), got.size(), 0, true), data.size());
    // The acknowledgement of what arrived reaches the sender shortly.
    bool progressed = false;
    for (int i = 0; i < 2000 && !progressed; ++i) {
        progressed = p.client->_check_ack_seq_updated();
        if (!progressed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(progressed);
    // The data may be acknowledged in more than one step; once the
    // acknowledgements stop, no progress is seen.
    bool quiet = false;
    for (int i = 0; i < 2000 && !quiet; ++i) {
        quiet = !p.client->_check_ack_seq_updated();
        if (!quiet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(quiet);
}

TEST(ZyrtKelvUtil, ASlowDrainKeepsAMomentUnsentAndOnlyAFastOneTheWholeRing) {
    // A peer reading 1 MiB/s was measured at 2.5 MiB/s for a moment after a
    // wait; the whole ring (no mark) then took in megabytes of a download.
    KelvUtilPair p;
    ASSERT_NE(p.client, nullptr);
    struct Case {
        int64_t bytesPerSecond;
        uint64_t unsent;  // 0: the ring's whole room
    };
    const Case cases[] = {{1 << 30, 0},         {5 << 19, 160 << 10}, {1 << 20, 64 << 10}, {16 << 10, 2 << 10},
                          {40 << 20, 40 << 16}, {100000, 6250},       {1 << 30, 0}};
    const int sock = p.client->getSock();
    for (const Case& c : cases) {
        p.client->_sys_hold_unsent(sock, c.bytesPerSecond);
        EXPECT_EQ(atomic_load(&kelv_handle_get(sock)->session->notsent_lowat), c.unsent) << c.bytesPerSecond;
    }
}

TEST(ZyrtKelvUtil, APeerThatStopsReadingAtFullSpeedLeavesLittleUnsentInTheRing) {
    // A client that lowered its limit from none stopped reading at full
    // speed; the drain measure still read gigabytes a second for a few
    // tenths of a second, the ring took 16 MiB meanwhile, and every later
    // message of the session waited behind them at the new limit. Held to
    // the peer's window, it kept what the acknowledgements let it pass the
    // peer's room by, up to a quarter of the peer's ring (0.8-1.8 MB).
    KelvUtilPair p;
    ASSERT_NE(p.client, nullptr);
    constexpr size_t fast = 256 << 20, rest = 64 << 20, block = 256 << 10;
    std::atomic<bool> stopped{false}, resume{false};
    std::thread reader([&] {
        std::string got(block, '\0');
        for (size_t done = 0; done < fast + rest; done += block) {
            if (done == fast) {
                stopped = true;
                while (!resume) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (p.server->s_recv(got.data(), block, 0, true) != block) return;
        }
    });
    std::thread writer([&] {
        const std::string data = kelvtest::randomBytes(block, 6);
        for (size_t done = 0; done < fast + rest; done += block) p.client->s_send(data.data(), block, 0);
        p.client->s_flush();
    });
    while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // What the sender holds once the peer's room is full: the peer has
    // acknowledged all it took, so what is left is what waits unsent.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kelv_statistics record{};
    const bool read = ZyrtKelvUtil::_read_statistics(p.client->getSock(), record);
    resume = true;
    writer.join();
    reader.join();
    ASSERT_TRUE(read);
    EXPECT_LT(record.sndbufUsedInBytes, 512u << 10);
}

TEST(ZyrtKelvUtil, TheDrainIsWhatThePeerHasAcknowledged) {
    // Measured by its send calls, the drain read a ring that took a write at
    // once as megabytes a second, and kept the pace of a peer that had read
    // fast (an abort it read with its limit let go) into the next download,
    // which that peer read at 100 kB/s.
    KelvUtilPair p;
    ASSERT_NE(p.client, nullptr);
    // Reads count bytes, step bytes each 50 ms (0: as fast as they come).
    const auto read = [&](size_t count, size_t step) {
        return std::thread([&p, count, step] {
            std::string got(step == 0 ? 64 << 10 : step, '\0');
            for (size_t done = 0; done < count;) {
                const size_t n = std::min(got.size(), count - done);
                if (p.server->s_recv(got.data(), n, 0, true) != n) return;
                done += n;
                if (step != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    };
    const auto send = [&](size_t count) {
        const std::string data = kelvtest::randomBytes(16 << 10, 5);
        for (size_t done = 0; done < count; done += data.size())
            p.client->s_send(data.data(), std::min(data.size(), count - done), 0);
        p.client->s_flush();
    };
    // What the peer has acknowledged of what was written; nothing written by
    // the last reading waits once all of it is.
    const int sock = p.client->getSock();
    std::thread reader = read(5000, 0);
    send(5000);
    reader.join();
    uint64_t delivered = 0, waiting = 1;
    for (int i = 0; i < 2000 && delivered < 5000; ++i) {
        ASSERT_TRUE(p.client->_sys_delivered(sock, 5000, delivered, waiting));
        if (delivered < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(delivered, 5000u);
    ASSERT_TRUE(p.client->_sys_delivered(sock, 5000, delivered, waiting));
    EXPECT_EQ(waiting, 0u);
    // A peer that reads 200 kB/s and offers an eighth of a second of it
    // reads as that.
    p.server->_sys_hold_received(p.server->getSock(), 200000 * 8);
    std::thread slow = read(240000, 10000);
    send(240000);
    const long long followed = p.client->drain_tx();
    slow.join();
    EXPECT_LT(followed, 3 * 200000);
}

TEST(ZyrtKelvUtil, WritesTheKelvFileWithItsSixteenColumnsAndKeepsTheLargestMss) {
    RecordedKelvPair p;
    ASSERT_NE(p.client, nullptr);
    p.startRecording();
    const std::string destination = p.client->getStatisticsRecordingDestination();
    EXPECT_NE(destination.find("transport.kelv"), std::string::npos);
    p.sendAndRecord();
    p.client->teardownStatisticsRecording();

    const std::vector<std::string> file = lines(zyrtest::readFile(destination));
    ASSERT_EQ(file.size(), 5U);
    EXPECT_EQ(file[0], "--");
    EXPECT_NE(file[1].find(", Local 127.0.0.1:"), std::string::npos);
    EXPECT_EQ(file[2], _zyr::transport::ZyrtKelvUtilStatisticsDefaultListener::HEADER_);
    std::vector<std::string> columns;
    std::istringstream row(file[4]);
    for (std::string c; std::getline(row, c, ',');) columns.push_back(c);
    ASSERT_EQ(columns.size(), 16U) << file[4];
    EXPECT_EQ(columns[1], " 5");
    EXPECT_NE(columns[5], " 0");  // the record's window
    const unsigned long long mss = std::stoull(columns[9]);
    EXPECT_GT(mss, 0U);
    // The description shows the MSS the recorder has seen.
    EXPECT_EQ(protocolText(*p.client), "Kelv [N / MSS" + std::to_string(mss) + "]");
}

// Once the socket is closed (its session died), a description asked after
// the MSS grew keeps the ends it told; it threw for the closed socket.
TEST(ZyrtKelvUtil, ADescriptionAskedAfterTheCloseKeepsItsEnds) {
    RecordedKelvPair p;
    ASSERT_NE(p.client, nullptr);
    std::string protocol, local, peer;
    p.client->queryTransportEndPointDescription(protocol, local, peer);
    EXPECT_EQ(protocol, "Kelv [N]");
    p.startRecording();
    p.sendAndRecord();
    p.client->s_close(true, false);
    std::string closedProtocol, closedLocal, closedPeer;
    EXPECT_NO_THROW(p.client->queryTransportEndPointDescription(closedProtocol, closedLocal, closedPeer));
    EXPECT_EQ(closedProtocol.rfind("Kelv [N / MSS", 0), 0U) << closedProtocol;
    EXPECT_EQ(closedLocal, local);
    EXPECT_EQ(closedPeer, peer);
    p.client->teardownStatisticsRecording();
}

TEST(ZyrtKelvUtilStatisticsRecorder, MaximumMssOnlyGrowsAndAQuietRecorderReadsItAfresh) {
    kelvtest::KelvPair pair;
    ASSERT_TRUE(pair.connected());
    ZyrtKelvUtilStatistics master;
    master.setKelv(pair.client);
    ZyrtKelvUtilStatisticsRecorder recorder;
    EXPECT_THROW(recorder._updateMaxMss(), sefo::_rt::SefoIllegalStateException);
    recorder.setMasterStatistics(&master);
    ZyrtKelvUtilStatistics sample;
    master.query(sample);
    ASSERT_GT(sample.kelv_mss(), 0U);
    recorder._updateMaxMss(sample);
    EXPECT_EQ(recorder.getMaximumMSS(), sample.kelv_mss());
    ZyrtKelvUtilStatistics none;  // no socket: every figure 0
    none.queryKelv(none);
    EXPECT_EQ(none.kelv_mss(), 0U);
    recorder._updateMaxMss(none);
    EXPECT_EQ(recorder.getMaximumMSS(), sample.kelv_mss());

    // Not recording: once the interval has passed, a run reads the master's
    // socket afresh.
    ZyrtKelvUtilStatistics later;
    ZyrtKelvUtilStatisticsRecorder quiet;
    quiet.setMasterStatistics(&later);
    zyrtest::TempDir dir;
    _zyr::util::ZyruStatisticsRecorderDefaultParameters off(dir.file("stat"));
    quiet.setupStatisticsRecording(0, off);
    EXPECT_EQ(quiet.getMaximumMSS(), 0U);
    later.setKelv(pair.client);
    EXPECT_FALSE(quiet.runStatisticsRecording(nullptr, false));
    EXPECT_EQ(quiet.getMaximumMSS(), sample.kelv_mss());
}
