// The mode texts and owner texts that rsync's --chmod and --chown accept
// or refuse, beside what the test client's chmod and chown do with the same
// text against the test server: one row a text, both sides run for real. A
// text is accepted when the run succeeds and changes what it names; rsync
// refuses one by failing, or by warning that a name does not resolve (it
// then leaves the owner alone), ours by refusing the command line or by
// reporting the file NG. Where the two differ on purpose the row says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/RsyncTexts.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

// The option of a row is the client's verb as well: "chmod" or "chown".
using TextRow = zyrtest::RsyncTextRow;

using zyrtest::MODES_COPY_NEEDS_CLASS;
using zyrtest::MODES_ONE_PREFIX;
const char* const WIDER = zyrtest::MODES_WIDER;
// A change of nothing cannot travel: the opening REQUEST must carry a mode
// or an owner.
const char* const NOTHING = "a request that changes nothing is refused";
const std::vector<TextRow> ROWS = {
    {"chmod", "644", true, true, ""},
    {"chmod", "0644", true, true, ""},
    {"chmod", "7777", true, true, ""},
    {"chmod", "07777", true, true, ""},
    {"chmod", "u+x", true, true, ""},
    {"chmod", "u=rwx,go=rx", true, true, ""},
    {"chmod", "a-w", true, true, ""},
    {"chmod", "+r", true, true, ""},
    {"chmod", "=r", true, true, ""},
    {"chmod", "+X", true, true, ""},
    {"chmod", "a+X", true, true, ""},
    {"chmod", "g=u", true, true, ""},
    {"chmod", "go=u", true, true, ""},
    {"chmod", "u=g", true, true, ""},
    {"chmod", "a=u", true, true, ""},
    {"chmod", "D755", true, true, ""},
    {"chmod", "F644", true, true, ""},
    {"chmod", "Dg+s", true, true, ""},
    {"chmod", "Fo-x", true, true, ""},
    {"chmod", "D+X", true, true, ""},
    {"chmod", "755,u+x", true, true, ""},
    {"chmod", "u+rwxst", true, true, ""},
    {"chmod", "o+t", true, true, ""},
    {"chmod", "ug+s", true, true, ""},
    {"chmod", "u+", true, true, ""},
    {"chmod", "+", true, true, ""},
    {"chmod", "=", true, true, ""},
    {"chmod", "8", false, false, ""},
    {"chmod", "99999", false, false, ""},
    {"chmod", "777777", false, false, ""},
    {"chmod", "DFu+x", false, false, ""},
    {"chmod", ",u+x", false, false, ""},
    {"chmod", "u+x,,g+w", false, false, ""},
    {"chmod", "D", false, false, ""},
    {"chmod", "F", false, false, ""},
    {"chmod", "u=755", false, false, ""},
    {"chmod", "u+8", false, false, ""},
    {"chmod", "x+r", false, false, ""},
    {"chmod", "U+x", false, false, ""},
    {"chmod", "u+ x", false, false, ""},
    {"chmod", " u+x", false, false, ""},
    {"chmod", "u+x ", false, false, ""},
    {"chmod", "u+r-w", false, true, WIDER},
    {"chmod", "u++x", false, true, WIDER},
    {"chmod", "u+-x", false, true, WIDER},
    {"chmod", "+-=r", false, true, WIDER},
    {"chmod", "+755", false, true, WIDER},
    {"chmod", "ur", false, true, WIDER},
    {"chmod", "u", false, true, WIDER},
    {"chmod", "", false, false, ""},
    {"chmod", "u+x,", false, true, WIDER},
    {"chmod", "17777", false, true, WIDER},
    {"chmod", "0123456", false, true, WIDER},
    {"chmod", "DD755", true, false, MODES_ONE_PREFIX},
    {"chmod", "=u", true, false, MODES_COPY_NEEDS_CLASS},
    {"chown", "root", true, true, ""},
    {"chown", "root:root", true, true, ""},
    {"chown", ":root", true, true, ""},
    {"chown", "root:", true, true, ""},
    {"chown", "daemon:daemon", true, true, ""},
    {"chown", ":daemon", true, true, ""},
    {"chown", "0", true, true, ""},
    {"chown", "0:0", true, true, ""},
    {"chown", ":0", true, true, ""},
    {"chown", "1234", true, true, ""},
    {"chown", "1234:5678", true, true, ""},
    {"chown", "4294967295", true, true, ""},
    {"chown", "", true, false, NOTHING},
    {"chown", ":", true, false, NOTHING},
    {"chown", "4294967296", false, false, ""},
    {"chown", "nosuchuserhere", false, false, ""},
    {"chown", ":nosuchgrouphere", false, false, ""},
    {"chown", "nosuchuserhere:root", false, false, ""},
    {"chown", "root:root:root", false, false, ""},
    {"chown", "*", false, false, ""},
    {"chown", "ro*", false, false, ""},
    {"chown", " root", false, false, ""},
    {"chown", "root ", false, false, ""},
    {"chown", "-1", false, false, ""},
    {"chown", "root,daemon", false, false, ""},
    {"chown", "root.root", false, true, "chown's older separator: owner root, group root"},
};

class EndToEndRsyncTexts : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        if (!zyrtest::RsyncJudge::available()) GTEST_SKIP() << "rsync is missing";
        root = work.file("root");
        ::mkdir(root.c_str(), 0755);
        work.write("root/f", "f\n");
    }

    // Ours: the test client's command on the server's file, under way.
    std::unique_ptr<zyrtest::SpawnedProgram> startOurs(const std::string& port, const TextRow& row) {
        return startClient(port, "alice", PASSWORD, "31", "", false, {row.option, row.text, "f"});
    }
    // It ended well and reported the file OK.
    static bool oursAccepted(zyrtest::SpawnedProgram& client) {
        const Said said = finishSaying(client);
        return said.status == 0 && said.exitCode() == "0x0000" && said.out.find("NG ") == std::string::npos;
    }

    zyrtest::TempDir work;
    std::string root;
    zyrtest::RsyncJudge rsync;
};

TEST_F(EndToEndRsyncTexts, ModeAndOwnerTextsAreAcceptedAndRefusedAsRsyncDoes) {
    const bool owners = ::geteuid() == 0;
    const std::string port = startServer({"root=" + root, "serve=chattr", "sessions=200"});
    ASSERT_FALSE(port.empty());
    std::vector<const TextRow*> rows;
    for (const TextRow& row : ROWS) {
        if (owners || std::string(row.option) != "chown") rows.push_back(&row);
    }
    // A few clients at a time, each in a session of its own.
    constexpr size_t AT_ONCE = 6;
    for (size_t first = 0; first < rows.size(); first += AT_ONCE) {
        const size_t end = std::min(rows.size(), first + AT_ONCE);
        std::vector<std::unique_ptr<zyrtest::SpawnedProgram>> clients;
        for (size_t i = first; i < end; ++i) clients.push_back(startOurs(port, *rows[i]));
        for (size_t i = first; i < end; ++i)
            zyrtest::expectVerdicts(*rows[i], rsync.accepts(*rows[i]), oursAccepted(*clients[i - first]));
    }
    if (!owners) GTEST_SKIP() << "the owner rows need root";
}

}  // namespace
