// What the owning side of a make-directory writes to a server's
// file-operation log.
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryOutput.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/operations/tests/OutputLogFile.h"
#include "testsupport/TempDir.h"

namespace zyrdi_make_directory_output_test {

using _zyr::driver::mkd::initiator::ZyrdiMakeDirectoryOutput;

class Output : public ZyrdiMakeDirectoryOutput {
public:
    SEFOLogHandler* serverLog = nullptr;

protected:
    SEFOLogHandler* _fetchFileOperationLog() const override { return serverLog; }
};

TEST(ZyrdiMakeDirectoryOutput, AServerLogsEachDirectoryAsItIsMadeAndAgainWhenItCompletes) {
    zyrtest::TempDir dir;
    transfertest::OutputLogFile server(dir, "server");
    Output output;
    output.serverLog = server.handle();
    output.setup(1, nullptr, nullptr, nullptr, "peer", "bob");
    output.directoryCreated("/d/a");
    output.directoryCreated("/d/b");  // its acknowledgement never comes
    output.directoryEnded(1, "OK", 0, "a", "/d/a", true, true);
    output.directoryEnded(3, "OK", 0, "c", "/d/c", true, false);  // there already: no line
    const std::string stamp = R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{6} peer bob )";
    EXPECT_TRUE(std::regex_match(server.text(), std::regex(stamp + "DirectoryCreated\\[DC\\] /d/a\n" + stamp +
                                                           "DirectoryCreated\\[DC\\] /d/b\n" + stamp + "DC /d/a\n")))
        << server.text();
}

}  // namespace zyrdi_make_directory_output_test
