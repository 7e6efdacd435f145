#include "engine/operations/statistics/ZyrnApplicationStatistics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/operations/statistics/ZyrnApplicationStatisticsListener.h"
#include "engine/operations/statistics/ZyrnApplicationStatisticsWriter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/tests/BrokenDownTime.h"
#include "engine/operations/tests/EndPointLogCapture.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::node::ZyrnApplicationStatistics;
using _zyr::node::ZyrnApplicationStatisticsWriter;
using _zyr::node::ZyrnEndPointUtility;
using _zyr::node::ZyrnInitiatorProperties;
using _zyr::util::ZyruStatisticsRecorderDefaultParameters;

namespace zyrn_application_statistics_test {

struct tm someTime(int second) {
    return brokenDownTime(2026, 12, 17, 9, 5, second);
}

struct Fields {
    int64_t diffUsec = 2000000;
    std::string operationName = "rename";
    uint16_t exitCode = 0;
    std::string remoteHost = "host";
    std::string username = "alice";
    uint64_t payload = 1000000;
    std::string security = "AES/CBC/PKCS5Padding SHA256";
    std::string local = "127.0.0.1:40000";
    bool noPrintVersion = false;
};

ZyrnApplicationStatistics recordOf(const Fields& f) {
    const struct tm start = someTime(1);
    const struct tm end = someTime(3);
    ZyrnApplicationStatistics r;
    r.update(&start, &end, f.diffUsec, f.operationName, f.exitCode, f.remoteHost, f.username, 1234, f.payload, 5, 6,
             "UTF-8", f.security, "None", "TCP", f.local, "10.0.0.1:22", 4321, f.noPrintVersion, 3, 1);
    return r;
}

ZyruStatisticsRecorderDefaultParameters recordingInto(const std::string& base) {
    ZyruStatisticsRecorderDefaultParameters params(base);
    params.setApplicationRecording(true, false, false, 0, 0, "");
    return params;
}

class ZyrnApplicationStatisticsTest : public endpoint_log_capture::EndPointLogCapture {
protected:
    std::string logPath() const { return dir.file("stat.application"); }
    std::string logText() const { return zyrtest::readFile(logPath()); }
    zyrtest::TempDir dir;
};

TEST_F(ZyrnApplicationStatisticsTest, UpdateRefusesNullTimesAndKeepsTheRecordEmpty) {
    const struct tm t = someTime(0);
    ZyrnApplicationStatistics r;
    EXPECT_THROW(r.update(nullptr, &t, 0, "", 0, "", "", 0, 0, 0, 0, "", "", "", "", "", "", 0, false, 0, 0),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_FALSE(r.isUpdated());
    EXPECT_THROW(r.queryStartDateAndTime(nullptr), sefo::_rt::SefoNullPointerException);
}

TEST_F(ZyrnApplicationStatisticsTest, RowsFollowTheLogFormat) {
    struct Case {
        const char* name;
        Fields fields;
        std::string expected;
    };
    Fields zeroTime;
    zeroTime.diffUsec = 0;
    zeroTime.exitCode = 0x9FFD;
    zeroTime.noPrintVersion = true;
    const std::vector<Case> cases = {
        {"two seconds, one million payload bytes", Fields{},
         "2026/12/17 09:05:01, 2026/12/17 09:05:03, 0000, host, alice, rename [3.1], 1234, 1000000, 5, 6, "
         "4000000.000000, UTF-8, AES/CBC/PKCS5Padding SHA256, None, TCP, 127.0.0.1:40000, 10.0.0.1:22, 4321"},
        {"no time, no version", zeroTime,
         "2026/12/17 09:05:01, 2026/12/17 09:05:03, 9FFD, host, alice, rename, 1234, 1000000, 5, 6, 0.000000, UTF-8, "
         "AES/CBC/PKCS5Padding SHA256, None, TCP, 127.0.0.1:40000, 10.0.0.1:22, 4321"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZyrnApplicationStatisticsWriter::formatRow(recordOf(c.fields)), c.expected) << c.name;
    }
}

TEST_F(ZyrnApplicationStatisticsTest, AnEmptyFileGetsTheHeaderOnceAndRowsReadBackAsCsv) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    const auto params = recordingInto(dir.file("stat"));
    Fields awkward;
    awkward.remoteHost = "host, with \"quotes\"";
    awkward.username = " leading blank";
    awkward.operationName = "re,name";
    ZyrnApplicationStatisticsWriter::write(params, recordOf(Fields{}));
    ZyrnApplicationStatisticsWriter::write(params, recordOf(awkward));

    const std::string script =
        "import csv, sys, json\n"
        "rows = list(csv.reader(open(sys.argv[1], newline=''), skipinitialspace=True))\n"
        "print(json.dumps(rows))\n";
    const auto result = zyrtest::runCommand({"python3", "-c", script, logPath()});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string header =
        "[\"Start Date_Time\", \"End Date_Time\", \"Exit\", \"Remote Host\", \"User\", \"Application\", \"Total "
        "(bytes)\", \"Payload (bytes)\", \"Files\", \"Directories\", \"Average Throughput (bps)\", \"Encoding\", "
        "\"Security\", \"Compression\", \"Proto\", \"Local\", \"Foreign\", \"PID\"]";
    const std::string plain =
        "[\"2026/12/17 09:05:01\", \"2026/12/17 09:05:03\", \"0000\", \"host\", \"alice\", \"rename [3.1]\", \"1234\", "
        "\"1000000\", \"5\", \"6\", \"4000000.000000\", \"UTF-8\", \"AES/CBC/PKCS5Padding SHA256\", \"None\", \"TCP\", "
        "\"127.0.0.1:40000\", \"10.0.0.1:22\", \"4321\"]";
    const std::string quoted =
        "[\"2026/12/17 09:05:01\", \"2026/12/17 09:05:03\", \"0000\", \"host, with \\\"quotes\\\"\", \" leading "
        "blank\", \"re,name [3.1]\", \"1234\", \"1000000\", \"5\", \"6\", \"4000000.000000\", \"UTF-8\", "
        "\"AES/CBC/PKCS5Padding SHA256\", \"None\", \"TCP\", \"127.0.0.1:40000\", \"10.0.0.1:22\", \"4321\"]";
    EXPECT_EQ(result.out, "[" + header + ", " + plain + ", " + quoted + "]\n");
    // Each row names a user: only the owner may read the log.
    struct stat status {};
    ASSERT_EQ(::stat(logPath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(ZyrnApplicationStatisticsTest, AListenerTakesTheRecordInPlaceOfTheFile) {
    struct Listener : _zyr::node::ZyrnApplicationStatisticsListener {
        void onRecord(const struct tm* start, const struct tm*, int64_t diffUsec, const std::string& name, uint16_t,
                      const std::string&, const std::string&, uint64_t, uint64_t payload, uint64_t, uint64_t,
                      const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&, int, bool, uint8_t number, uint8_t revised) override {
            seen = name + " " + std::to_string(start->tm_sec) + " " + std::to_string(diffUsec) + " " +
                   std::to_string(payload) + " " + std::to_string(number) + "." + std::to_string(revised);
        }
        std::string seen;
    } listener;
    auto params = recordingInto(dir.file("stat"));
    params.setApplicationStatisticsListener(&listener);
    ZyrnApplicationStatisticsWriter::write(params, recordOf(Fields{}));
    EXPECT_EQ(listener.seen, "rename 1 2000000 1000000 3.1");
    EXPECT_NE(::access(logPath().c_str(), F_OK), 0);
}

TEST_F(ZyrnApplicationStatisticsTest, ABusyFileIsWaitedForAndTheRecordKept) {
    const auto params = recordingInto(dir.file("stat"));
    const int fd = ::open(dir.write("stat.application", "").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    onLine([fd](const std::string& text) {
        if (text.find("lock_busy") != std::string::npos) ::flock(fd, LOCK_UN);
    });
    ZyrnApplicationStatisticsWriter::write(params, recordOf(Fields{}));
    ::close(fd);
    EXPECT_TRUE(logged("lock_busy", 2)) << all();
    EXPECT_FALSE(logged("Lock operation before logging application statistics was failed.")) << all();
    EXPECT_EQ(logText(), std::string(ZyrnApplicationStatisticsWriter::HEADER_) + "\n" +
                             ZyrnApplicationStatisticsWriter::formatRow(recordOf(Fields{})) + "\n");
}

TEST_F(ZyrnApplicationStatisticsTest, AFileBusyBeyondTheWaitLosesOnlyThatRecord) {
    const auto params = recordingInto(dir.file("stat"));
    const int fd = ::open(dir.write("stat.application", "").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    ZyrnApplicationStatisticsWriter::write(params, recordOf(Fields{}));
    ::close(fd);
    EXPECT_TRUE(logged("Lock operation before logging application statistics was failed.", 3)) << all();
    EXPECT_EQ(logText(), "");
}

TEST_F(ZyrnApplicationStatisticsTest, AnEndPointRecordIsWrittenOnlyWhenFilledAndAskedFor) {
    ZyrnApplicationStatisticsWriter::writeEndPointRecord(nullptr, recordOf(Fields{}));
    ZyruStatisticsRecorderDefaultParameters off(dir.file("stat"));
    ZyrnApplicationStatisticsWriter::writeEndPointRecord(&off, recordOf(Fields{}));
    EXPECT_NE(::access(logPath().c_str(), F_OK), 0);

    const auto on = recordingInto(dir.file("stat"));
    ZyrnApplicationStatisticsWriter::writeEndPointRecord(&on, ZyrnApplicationStatistics());
    EXPECT_TRUE(logged("Skip logging application statistics ...", 3));
    EXPECT_NE(::access(logPath().c_str(), F_OK), 0);

    ZyrnApplicationStatisticsWriter::writeEndPointRecord(&on, recordOf(Fields{}));
    EXPECT_NE(logText().find(", rename [3.1], "), std::string::npos);
}

TEST_F(ZyrnApplicationStatisticsTest, AFailureRecordNamesTheConfiguredPeer) {
    ZyrnInitiatorProperties p;
    p.setStatisticsLogPath(dir.file("stat"));
    p.setStatisticsLogApplication(true);
    p.setHost("h");
    p.setPort(22);
    p.setTransportProto("SOCK");
    ZyrnEndPointUtility::recordApplicationStatistics(p, 0xB002);
    const std::string text = logText();
    const size_t row = text.find('\n') + 1;
    const std::string line = text.substr(row);
    // Everything after the two times.
    EXPECT_EQ(line.substr(42),
              "B002, h, -, -, 0, 0, 0, 0, 0.000000, -, -, -, TCP, , h:22, " + std::to_string(::getpid()) + "\n");
}

}  // namespace zyrn_application_statistics_test
