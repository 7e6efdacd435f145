// What the owning side of a rename or link writes to the callback script's
// files, the output log and a server's file-operation log.
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkOutput.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/operations/tests/OutputLogFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/TempDir.h"

namespace zyrdi_rename_link_output_test {

using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::VuriRenameLinkOptionBits;
using _zyr::driver::renamelink::initiator::ZyrdiRenameLinkOutput;

using LogFile = transfertest::OutputLogFile;

class Output : public ZyrdiRenameLinkOutput {
public:
    using ZyrdiRenameLinkOutput::ZyrdiRenameLinkOutput;
    SEFOLogHandler* serverLog = nullptr;

protected:
    SEFOLogHandler* _fetchFileOperationLog() const override { return serverLog; }
};

TEST(ZyrdiRenameLinkOutput, TheCallbackScriptGetsOptionsSourcesAndRecordsWithNamesEscaped) {
    zyrtest::TempDir dir;
    LogFile parameters(dir, "parameters");
    LogFile results(dir, "results");
    LogFile output(dir, "output");
    Output link(VuriRenameLinkKind::LINK);
    link.setup(2, output.handle(), parameters.handle(), results.handle(), "10.0.0.1:22", "alice");
    const uint32_t word = VuriRenameLinkOptionBits::FORCE_ | VuriRenameLinkOptionBits::SYMBOLIC_;
    link.parameters([&](uint32_t bits) { return (word & bits) == bits; }, true);
    link.destination("/d");
    link.source(0, "/a\nOK 0000 FL 00000009 /forged");
    link.source(1, "/b");
    link.fileDone("/a", "/d/a", true);  // no file-operation log: nothing
    link.fileCompleted(42, "/a", true, "/a", "/d/a", true);
    link.fileEnded(43, "NG", 0xA002, "/b\x1b[2J");
    EXPECT_EQ(parameters.text(),
              "OPT force yes\nOPT interactive no\nOPT no_dereference no\nOPT symbolic yes\nOPT logical no\n"
              "OPT physical no\nOPT dest_dir yes\nOPT no_dest_dir no\nLINK_NAME/DIR /d\n"
              "TARGET0 /a\\#012OK 0000 FL 00000009 /forged\nTARGET1 /b\n");
    const std::string records = "OK 0000 FL 0000002A /a\nNG A002 FL 0000002B /b\\#033[2J\n";
    EXPECT_EQ(results.text(), records);
    EXPECT_EQ(output.text(), records);
}

TEST(ZyrdiRenameLinkOutput, AServerLogsEachFileAsItIsRenamedOrLinkedAndAgainWhenItCompletes) {
    zyrtest::TempDir dir;
    const std::string stamp = R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{6} peer bob )";
    // Each file's line is written when it is done; a file whose
    // acknowledgement never comes (/x) keeps it.
    const struct {
        VuriRenameLinkKind kind;
        bool symbolic;
        std::string lines;
    } cases[] = {
        {VuriRenameLinkKind::RENAME, false,
         stamp + "FileRenamed\\[FM\\] /a /b\n" + stamp + "FileRenamed\\[FM\\] /x /y\n" + stamp + "FM /a /b\n"},
        {VuriRenameLinkKind::LINK, true,
         stamp + "SymbolicLinkCreated\\[FL\\] /a /b\n" + stamp + "SymbolicLinkCreated\\[FL\\] /x /y\n" + stamp +
             "FL S /a /b\n"},
        {VuriRenameLinkKind::LINK, false,
         stamp + "LinkCreated\\[FL\\] /a /b\n" + stamp + "LinkCreated\\[FL\\] /x /y\n" + stamp + "FL H /a /b\n"},
    };
    int round = 0;
    for (const auto& c : cases) {
        LogFile server(dir, "server" + std::to_string(++round));
        Output output(c.kind);
        output.serverLog = server.handle();
        {
            LogFile given(dir, "output");
            EXPECT_THROW(output.setup(1, given.handle(), nullptr, nullptr, "peer", "bob"),
                         sefo::_rt::SefoIllegalArgumentException);
        }
        output.setup(1, nullptr, nullptr, nullptr, "peer", "bob");
        output.parameters([](uint32_t) { return false; }, false);  // no parameter file: nothing
        output.source(0, "/a");
        output.fileDone("/a", "/b", c.symbolic);
        output.fileDone("/x", "/y", c.symbolic);
        output.fileCompleted(1, "/a", true, "/a", "/b", c.symbolic);
        output.fileCompleted(2, "/c", false, "/c", "/c", c.symbolic);  // not done: no line
        EXPECT_TRUE(std::regex_match(server.text(), std::regex(c.lines))) << server.text();
    }
}

}  // namespace zyrdi_rename_link_output_test
