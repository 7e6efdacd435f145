#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyTransferRecording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationTransferOutputListeners.h"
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

// Names holding a line break, a carriage return, a terminal escape or the
// escape's own start were written raw: a line break split the record in
// two, so that its second half read as a record of its own ("OK ... FT
// ... secret" below), and the resume read none of them back as the name it
// was. Each is written escaped, as the engine's own result records write
// it, in the source and destination lines as well.
TEST(ZyrTerminalProxyTransferRecordingTest, NamesWithControlCharactersStayOnTheirOwnLinesEscaped) {
    zyrtest::TempDir dir;
    std::unique_ptr<ZyrTerminalProxyOperationContext> stream(
        ZyrTerminalProxyOperationContext::createInstance(2, 1, nullptr, nullptr, dir.path()));
    ZyrTerminalProxyOperationTransferResponderOutputListener listener;
    listener.init(1, 2, nullptr, stream.get(), dir.path());
    ASSERT_FALSE(listener.getRecordingPath().empty());
    listener.onNumberOfSourcesDetermined(1);
    listener.onSourceDetermined(0, "h", 22, "/s\nx");
    listener.onDestinationDetermined("", 0, "/d\rx");
    const struct {
        const char* name;
        const char* written;
    } names[] = {
        {"/s/a\nOK 0000 FT 00000009 secret", "/s/a\\#012OK 0000 FT 00000009 secret"},
        {"/s/b\rc", "/s/b\\#015c"},
        {"/s/\x1b]0;t\x07", "/s/\\#033]0;t\\#007"},
        {"/s/e\\#012f", "/s/e\\#134#012f"},
    };
    std::string expected = "SRC h:22:/s\\#012x\nDST /d\\#015x\n";
    uint32_t sequence = 1;
    for (const auto& name : names) {
        listener.onFileTransferSuspended(0, sequence, "ST", name.name);
        listener.onFileTransferPerformed(0, sequence, "OK", 0, name.name);
        char head[32];
        std::snprintf(head, sizeof head, "OK 0000 FT %08X ", sequence++);
        expected += head + std::string(name.written) + "\n";
    }
    EXPECT_EQ(zyrtest::readFile(listener.getRecordingPath()), expected);
}

}  // namespace zyr_terminal_proxy_transfer_recording_test
}  // namespace _zyr::_pi::terminal
