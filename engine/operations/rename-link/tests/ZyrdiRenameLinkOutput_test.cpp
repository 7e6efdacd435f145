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

TEST(ZyrdiRenameLinkOutput, AServerLogsEachRenamedFileInItsFileOperationLogInPlaceOfTheOutputLog) {
    zyrtest::TempDir dir;
    LogFile server(dir, "server");
    Output rename(VuriRenameLinkKind::RENAME);
    rename.serverLog = server.handle();
    {
        LogFile output(dir, "output");
        EXPECT_THROW(rename.setup(1, output.handle(), nullptr, nullptr, "peer", "bob"),
                     sefo::_rt::SefoIllegalArgumentException);
    }
    rename.setup(1, nullptr, nullptr, nullptr, "peer", "bob");
    rename.parameters([](uint32_t) { return false; }, false);  // no parameter file: nothing
    rename.source(0, "/a");
    rename.fileCompleted(1, "/a", true, "/a", "/b", false);
    rename.fileCompleted(2, "/c", false, "/c", "/c", false);  // not renamed: no line
    const std::string stamp = R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{6} peer bob )";
    EXPECT_TRUE(
        std::regex_match(server.text(), std::regex(stamp + "FileRenamed\\[FM\\] /a /b\n" + stamp + "FM /a /b\n")));
}

}  // namespace zyrdi_rename_link_output_test
