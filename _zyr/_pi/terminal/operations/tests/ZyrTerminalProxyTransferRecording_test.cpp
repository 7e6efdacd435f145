#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyTransferRecording.h"

#include <gtest/gtest.h>

#include <memory>

#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"
#include "testsupport/TempDir.h"

namespace _zyr::_pi::terminal {
namespace zyr_terminal_proxy_transfer_recording_test {

// Each file is named once in the recording, with its latest state: the
// outcome, or a repeated in-transfer line, takes the place of the file's
// in-transfer line; a file recorded only by its outcome is appended.
TEST(ZyrTerminalProxyTransferRecordingTest, EachFileIsNamedOnceWithItsLatestState) {
    zyrtest::TempDir dir;
    std::unique_ptr<ZyrTerminalProxyOperationContext> stream(
        ZyrTerminalProxyOperationContext::createInstance(2, 1, nullptr, nullptr, dir.path()));
    for (const uint32_t sources : {1u, 2u}) {
        SCOPED_TRACE(sources);
        ZyrTerminalProxyTransferRecording recording;
        recording.init("recording-test", "initiator", 1, 2, nullptr, stream.get(), dir.path());
        ASSERT_FALSE(recording.getPath().empty());
        recording.setNumberOfSources(sources);
        recording.record("SRC %s\n", "/s");
        recording.fileEnded("suspended", 0, 1, "ST", "/s/a");
        recording.fileEnded("suspended", 0, 2, "ST", "/s/b");
        recording.fileResult("performed", 0, 1, "OK", 0, "/s/a");
        recording.fileResult("performed", 0, 3, "OK", 0, "/s/c");
        recording.fileEnded("suspended", 0, 2, "ST", "/s/b");
        recording.fileResult("failed", 0, 2, "NG", 0xA00B, "/s/b");
        recording.fileEnded("canceled", 0, 4, "SW", "/s/d");
        const std::string source = sources > 1 ? "SRC0 " : "";
        auto line = [&](const std::string& head, const std::string& path) { return head + " " + source + path + "\n"; };
        const std::string expected = "SRC /s\n" + line("OK 0000 FT 00000001", "/s/a") +
                                     line("NG A00B FT 00000002", "/s/b") + line("OK 0000 FT 00000003", "/s/c") +
                                     line("SW ---- FT 00000004", "/s/d");
        EXPECT_EQ(zyrtest::readFile(recording.getPath()), expected);
    }
}

// A path past the log's line cap (a chain of long folder names) is
// recorded whole with its line break, in place of its in-transfer line
// too, and the record after it stays a line of its own.
TEST(ZyrTerminalProxyTransferRecordingTest, ALongPathsLineIsWrittenWhole) {
    zyrtest::TempDir dir;
    std::unique_ptr<ZyrTerminalProxyOperationContext> stream(
        ZyrTerminalProxyOperationContext::createInstance(2, 1, nullptr, nullptr, dir.path()));
    ZyrTerminalProxyTransferRecording recording;
    recording.init("recording-test", "initiator", 1, 2, nullptr, stream.get(), dir.path());
    ASSERT_FALSE(recording.getPath().empty());
    recording.setNumberOfSources(1);
    std::string deep = "/s";
    for (int i = 0; i < 9; ++i) deep += "/d" + std::to_string(i) + std::string(238, 'x');
    ASSERT_GT(deep.size(), 2100u);
    recording.fileEnded("suspended", 0, 1, "ST", deep + "/f");
    recording.fileResult("failed", 0, 1, "NG", 0xA00B, deep + "/f");
    recording.fileResult("performed", 0, 2, "OK", 0, "/s/three.txt");
    EXPECT_EQ(zyrtest::readFile(recording.getPath()),
              "NG A00B FT 00000001 " + deep + "/f\nOK 0000 FT 00000002 /s/three.txt\n");
}

}  // namespace zyr_terminal_proxy_transfer_recording_test
}  // namespace _zyr::_pi::terminal
