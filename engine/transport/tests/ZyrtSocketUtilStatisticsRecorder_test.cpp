/*
 * Drives statistics recording through a ZyrtSocketUtil on a loopback connection, from setup over
 * periodic runs to teardown, and then checks the written file line by line. The second test runs
 * the same calls with transport recording left unset and expects them to do nothing rather than
 * fail.
 */
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsRecorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsDefaultListener.h"
#include "engine/transport/tests/TextLines.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/TempDir.h"

using _zyr::transport::ZyrtSocketUtil;
using _zyr::transport::ZyrtSocketUtilStatisticsDefaultListener;

namespace {

using zyrttest::lines;

}  // namespace

TEST(ZyrtSocketUtilStatisticsRecorder, WritesOneBlockPerSetUpToTheTcpFile) {
    zyrtest::TempDir dir;
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(dir.file("stat"));
    parameters.setTransportRecording(true, false, false, 0, 0, "");
    // The index shows up in the file name: 2 gives "transport.tcp2".
    parameters.setChannelIndex(2);
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);

    util.setupStatisticsRecording(1, parameters);
    // Has to be fetched while recording is set up, since the getter throws after the teardown and
    // the path is needed to read the file.
    const std::string destination = util.getStatisticsRecordingDestination();
    EXPECT_NE(destination.find("transport.tcp2"), std::string::npos);
    util.s_send("12345", 5, 0);
    util.s_flush();
    timeval next{};
    // Right after the setup no record is due, so the unforced run declines and reports a time in
    // next; passing true below records regardless.
    EXPECT_FALSE(util.runStatisticsRecording(&next, false));
    // Both fields are joined into microseconds so that a time under a second counts too: 0 s and
    // 250000 us give 250000.
    EXPECT_GT(next.tv_sec * 1000000 + next.tv_usec, 0);
    EXPECT_TRUE(util.runStatisticsRecording(&next, true));
    util.teardownStatisticsRecording();
    EXPECT_EQ(util.getStatisticsRecordingInterval(), 0U);
    EXPECT_THROW(util.getStatisticsRecordingDestination(), sefo::_rt::SefoIllegalStateException);

    const std::vector<std::string> file = lines(zyrtest::readFile(destination));
    // A separator, the connection line, the column header and two rows; one more row from the
    // unforced run would make six.
    ASSERT_EQ(file.size(), 5U);
    EXPECT_EQ(file[0], "--");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(file[1].rfind("PID ", 0), 0U);
    EXPECT_NE(file[1].find(", Local 127.0.0.1:"), std::string::npos);
    EXPECT_NE(file[1].find(", Foreign 127.0.0.1:"), std::string::npos);
    EXPECT_EQ(file[2], ZyrtSocketUtilStatisticsDefaultListener::HEADER_);
    // The first row: elapsed 0, so no interval throughput; then the 5 bytes
    // sent since, with 0 for the TCP information columns.
    EXPECT_NE(file[3].find(", 0, 0, 0, 0, 0, 0, 0, 0.000000, 0.000000, "), std::string::npos) << file[3];
    EXPECT_NE(file[4].find(", 5, 0, 5, 0, 0, 0, 0, "), std::string::npos) << file[4];
    // Positions 4 and 19 fit a time stamp such as 2024/01/31 12:34:56.789.
    EXPECT_EQ(file[4][4], '/');
    EXPECT_EQ(file[4][19], '.');
}

TEST(ZyrtSocketUtilStatisticsRecorder, DeclinesWithoutTransportRecording) {
    zyrtest::TempDir dir;
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(dir.file("stat"));
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    util.setupStatisticsRecording(0, parameters);
    // Declined recording yields an empty destination, unlike the exception after a teardown.
    EXPECT_EQ(util.getStatisticsRecordingDestination(), "");
    // Even a forced run returns false here, and it gets by without a place for the next time.
    EXPECT_FALSE(util.runStatisticsRecording(nullptr, true));
    EXPECT_NE(util.getStatisticsRcordingParameters(), nullptr);
}
