// A program drives the engine through the tools API's public types against
// the test server: zyr_api_probe starts the library, connects a terminal
// whose user name and passphrase it answers when asked, runs uploads and
// downloads in its session, aborts one, closes the terminal and cleans up.
// The probe runs with a home of its own, where the session keeps its files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/FileTree.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

class EndToEndToolsApi : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        source = work.file("src");
        sourceBytes = zyrtest::makeWideTree(source, FILES, MAX_FILE_SIZE);
        root = work.file("root");
        back = work.file("back");
        home = work.file("home");
        for (const std::string& dir : {root, back, home}) ::mkdir(dir.c_str(), 0755);
    }

    // A terminal server beneath root for sessions sessions; its port.
    std::string startTerminalServer(int sessions) {
        return startServer({"root=" + root, "terminal", "sessions=" + std::to_string(sessions)});
    }

    // The probe's run of steps against port, answering user and password.
    Said probe(const std::string& port, const std::string& user, const std::string& password,
               const std::vector<std::string>& steps) {
        std::vector<std::string> argv = {"/usr/bin/env", "HOME=" + home, ZYR_API_PROBE,
                                         "127.0.0.1",    port,           file("cert.pem")};
        argv.insert(argv.end(), steps.begin(), steps.end());
        SpawnedProgram program(argv, outputs.file("probe-" + std::to_string(++probes) + ".err"));
        program.write(user + "\n" + password + "\n");
        program.closeInput();
        return finishSaying(program);
    }

    // The command probe's run of one command against port (none for a
    // local copy), answering user and password.
    Said command(const std::string& port, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"/usr/bin/env", "HOME=" + home, ZYR_API_COMMAND_PROBE,
                                         "127.0.0.1",    port,           file("cert.pem")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        SpawnedProgram program(argv, outputs.file("command-" + std::to_string(++probes) + ".err"));
        program.write("alice\n" + PASSWORD + "\n");
        program.closeInput();
        return finishSaying(program);
    }

    // The "op VERB ..." line of the probe's output, or an empty text.
    static std::string opLine(const std::string& out, const std::string& verb) {
        const size_t at = out.find("op " + verb + " ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    }

    static constexpr uint32_t FILES = 120;
    static constexpr uint32_t MAX_FILE_SIZE = 300000;

    zyrtest::TempDir work;
    std::string source;
    uint64_t sourceBytes = 0;
    std::string root;
    std::string back;
    std::string home;
    int probes = 0;
};

// The terminal asks for the user name and the passphrase, which the program
// answers; the authentication event says a passphrase was given but never
// carries it. An upload and a download in the one session are operations 1
// and 2, each file's progress reports come in their order, say how many
// bytes were moved so far, never fewer than before, and end at the file's
// size, so that they count every byte of the tree; a clean close leaves
// exit code 0 and reason 0.
TEST_F(EndToEndToolsApi, AProgramConnectsTransfersBothWaysAndCloses) {
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD, {"upload", source, "tree", "download", "tree", back});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_NE(said.out.find("question user 127.0.0.1\n"), std::string::npos) << said.out;
    EXPECT_NE(said.out.find("question passphrase alice\n"), std::string::npos) << said.out;
    EXPECT_NE(said.out.find("authentication completed alice passphrase 1\n"), std::string::npos) << said.out;
    EXPECT_EQ(said.out.find(PASSWORD), std::string::npos);
    const std::string files = " files " + std::to_string(FILES) + " ";
    const std::string bytes = " bytes " + std::to_string(sourceBytes) + " order ok sizes ok";
    const std::string upload = opLine(said.out, "upload");
    EXPECT_EQ(upload.rfind("op upload seq 1 exit 0 reason 0x0000 files ", 0), 0u) << said.out;
    EXPECT_NE(upload.find(files), std::string::npos) << upload;
    EXPECT_NE(upload.find(bytes), std::string::npos) << upload;
    const std::string download = opLine(said.out, "download");
    EXPECT_EQ(download.rfind("op download seq 2 exit 0 reason 0x0000 files ", 0), 0u) << said.out;
    EXPECT_NE(download.find(files), std::string::npos) << download;
    EXPECT_NE(download.find(bytes), std::string::npos) << download;
    EXPECT_NE(said.out.find("terminal exit 0 reason 0x0000\n"), std::string::npos) << said.out;
    // The session's TCP samples reach the program's statistics listener, and
    // so does each operation's application record.
    EXPECT_EQ(said.out.find("statistics samples 0 "), std::string::npos) << said.out;
    EXPECT_NE(said.out.find("statistics samples "), std::string::npos) << said.out;
    EXPECT_NE(said.out.find(" records 2\n"), std::string::npos) << said.out;
    EXPECT_EQ(zyrtest::treeListing(root + "/tree"), zyrtest::treeListing(source));
    EXPECT_EQ(zyrtest::treeContentsDigest(back + "/tree"), zyrtest::treeContentsDigest(source));
    expectQuiet(said.out + said.err);
}

// With output listeners the results of an upload and of a download reach
// the program: its one source first, then every file performed, one result
// each.
TEST_F(EndToEndToolsApi, OutputListenersReceiveEveryFilesResult) {
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD, {"outputs", "upload", source, "tree", "download", "tree", back});
    ASSERT_EQ(said.status, 0) << said.out << said.err;
    const size_t download = said.out.find("op download ");
    ASSERT_NE(download, std::string::npos) << said.out;
    const std::string results = "results " + std::to_string(FILES) + " 1\n";
    EXPECT_NE(said.out.substr(0, download).find(results), std::string::npos) << said.out;
    EXPECT_NE(said.out.substr(download).find(results), std::string::npos) << said.out;
    EXPECT_EQ(zyrtest::treeContentsDigest(back + "/tree"), zyrtest::treeContentsDigest(source));
}

// A wrong passphrase ends the connect with the authentication's exit code
// 72 and its reason, thrown as the terminal's exception.
TEST_F(EndToEndToolsApi, AFailedLoginIsThrownWithItsExitCodeAndReason) {
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", "wrong", {"upload", source, "tree"});
    EXPECT_EQ(said.status, 1) << said.out << said.err;
    EXPECT_NE(said.out.find("failed exit 72 reason 0x9008\n"), std::string::npos) << said.out << said.err;
}

// An upload aborted from the program as soon as its first bytes were read
// ends with the abort's reason and exit code 99, and the session goes on:
// the next upload is the next operation and completes.
TEST_F(EndToEndToolsApi, AnAbortedUploadEndsWithTheAbortsReasonAndTheSessionGoesOn) {
    const std::string big = work.file("big");
    ::mkdir(big.c_str(), 0755);
    zyrtest::makePatternFile(big + "/large", uint64_t{256} << 20);
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD, {"abort", big, "big", "upload", source, "tree"});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_EQ(opLine(said.out, "abort").rfind("op abort seq 1 exit 99 reason 0x9FFD ", 0), 0u) << said.out;
    EXPECT_EQ(opLine(said.out, "upload").rfind("op upload seq 2 exit 0 reason 0x0000 ", 0), 0u) << said.out;
    EXPECT_EQ(zyrtest::treeListing(root + "/tree"), zyrtest::treeListing(source));
}

// An upload at a low bandwidth limit (4 Mbit/s: a 32 MiB file takes a
// minute), aborted once 8 MiB were read and queued for the session, ends
// within seconds, not when the limited rate would have sent what was
// queued: with the abort's reason, and the session goes on with the next
// operation. Its records resume it to the end.
TEST_F(EndToEndToolsApi, AnAbortOfABandwidthLimitedUploadEndsPromptlyAndResumes) {
    const std::string big = work.file("limited");
    ::mkdir(big.c_str(), 0755);
    zyrtest::makePatternFile(big + "/large", uint64_t{32} << 20, 3);
    const std::string port = startTerminalServer(2);
    ASSERT_FALSE(port.empty());
    const std::string record = work.file("records of limited");
    const Said aborted = probe(port, "alice", PASSWORD,
                               {"record=" + record, "bwlimit=" + std::to_string(4 << 20),
                                "abortat=" + std::to_string(8 << 20), "abort", big, ".", "pwd"});
    ASSERT_EQ(aborted.status, 0) << aborted.out << aborted.err << server->errorOutput();
    EXPECT_EQ(opLine(aborted.out, "abort").rfind("op abort seq 1 exit 99 reason 0x9FFD ", 0), 0u) << aborted.out;
    const size_t at = aborted.out.find("abort-ms ");
    ASSERT_NE(at, std::string::npos) << aborted.out;
    EXPECT_LT(std::atof(aborted.out.c_str() + at + 9), 5000.0) << aborted.out;
    EXPECT_EQ(opLine(aborted.out, "pwd").rfind("op pwd seq 2 exit 0 reason 0x0000", 0), 0u) << aborted.out;
    const Said resumed = probe(port, "alice", PASSWORD, {"resume=" + record, "upload", big, "."});
    ASSERT_EQ(resumed.status, 0) << resumed.out << resumed.err << server->errorOutput();
    EXPECT_EQ(opLine(resumed.out, "upload").rfind("op upload seq 1 exit 0 reason 0x0000 ", 0), 0u) << resumed.out;
    EXPECT_EQ(zyrtest::treeContentsDigest(root + "/limited"), zyrtest::treeContentsDigest(big));
}

// So does a download at the limit, aborted once 1 MiB was written: the
// data still coming for it is dropped, and the session goes on.
TEST_F(EndToEndToolsApi, AnAbortOfABandwidthLimitedDownloadEndsPromptlyAndTheSessionGoesOn) {
    ::mkdir((root + "/offered").c_str(), 0755);
    zyrtest::makePatternFile(root + "/offered/large", uint64_t{32} << 20, 5);
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD,
                            {"bwlimit=" + std::to_string(4 << 20), "abortat=" + std::to_string(1 << 20),
                             "abortdownload", "offered", back, "pwd"});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_EQ(opLine(said.out, "abortdownload").rfind("op abortdownload seq 1 exit 99 reason 0x9FFD ", 0), 0u)
        << said.out;
    const size_t at = said.out.find("abort-ms ");
    ASSERT_NE(at, std::string::npos) << said.out;
    EXPECT_LT(std::atof(said.out.c_str() + at + 9), 5000.0) << said.out;
    EXPECT_EQ(opLine(said.out, "pwd").rfind("op pwd seq 2 exit 0 reason 0x0000", 0), 0u) << said.out;
    EXPECT_NE(said.out.find("terminal exit 0 reason 0x0000\n"), std::string::npos) << said.out;
}

// A transfer in the terminal's session ends at its own bound, as one with a
// session of its own does: its run-time limit, its run-until deadline (here
// passed already) or its measuring time aborts it with 0x9FFD and exit code
// 99 long before the bandwidth limit (4 Mbit/s, 8 s for the 4 MiB) would
// have let it end, run to its end or started and polled. The run ends once,
// with one application record, and the session goes on with the next
// operation.
TEST_F(EndToEndToolsApi, ATransferInTheSessionEndsAtItsRunTimeBounds) {
    ::mkdir((root + "/offered").c_str(), 0755);
    zyrtest::makePatternFile(root + "/offered/large", uint64_t{4} << 20, 9);
    const std::string bounded = work.file("bounded");
    ::mkdir(bounded.c_str(), 0755);
    zyrtest::makePatternFile(bounded + "/large", uint64_t{4} << 20, 11);
    struct Case {
        std::string bound;
        std::vector<std::string> transfer;
    };
    const std::vector<Case> cases = {
        {"runlimit=1", {"upload", bounded, "."}},
        {"rununtil=-60", {"download", "offered", back}},
        // Started and polled, as the engine program runs it ("restart" starts
        // it twice; the second start is refused).
        {"measure=1", {"restart", bounded, "."}},
    };
    const std::string port = startTerminalServer(int(cases.size()));
    ASSERT_FALSE(port.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        std::vector<std::string> steps = {"bwlimit=" + std::to_string(4 << 20), c.bound};
        steps.insert(steps.end(), c.transfer.begin(), c.transfer.end());
        steps.push_back("pwd");
        const Said said = probe(port, "alice", PASSWORD, steps);
        ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
        const std::string& verb = c.transfer[0];
        EXPECT_EQ(opLine(said.out, verb).rfind("op " + verb + " seq 1 exit 99 reason 0x9FFD ", 0), 0u) << said.out;
        EXPECT_EQ(opLine(said.out, "pwd"), "op pwd seq 2 exit 0 reason 0x0000") << said.out;
        EXPECT_NE(said.out.find("terminal exit 0 reason 0x0000\n"), std::string::npos) << said.out;
        EXPECT_NE(said.out.find(" records 2\n"), std::string::npos) << said.out;
    }
}

// An upload aborted through the API leaves its result records in the
// terminal's output log, its sources' headers and a file's record holding
// blanks; a later terminal's upload resumes from them, sends only what was
// missing, each resumed file's progress ending at its size less the resume
// position, and ends with the trees like their sources; the records refuse
// a transfer of other sources. Both with one source and with two.
TEST_F(EndToEndToolsApi, AnAbortedUploadResumesFromItsOwnRecords) {
    struct Case {
        std::vector<std::string> sources;
        std::string destination;
    };
    const std::vector<Case> cases = {{{"big one"}, "."}, {{"big two", "small three"}, "."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources[0]);
        std::string sources;
        for (const std::string& name : c.sources) {
            const std::string dir = work.file(name);
            ::mkdir(dir.c_str(), 0755);
            zyrtest::makePatternFile(dir + "/a small one", 1000);
            sources += (sources.empty() ? "" : "|") + dir;
        }
        zyrtest::makePatternFile(work.file(c.sources[0]) + "/large", uint64_t{256} << 20, 7);
        const std::string port = startTerminalServer(3);
        ASSERT_FALSE(port.empty());
        const std::string record = work.file("records of " + c.sources[0]);
        const Said aborted = probe(port, "alice", PASSWORD, {"record=" + record, "abort", sources, c.destination});
        ASSERT_EQ(aborted.status, 0) << aborted.out << aborted.err;
        ASSERT_EQ(opLine(aborted.out, "abort").rfind("op abort seq 1 exit 99 reason 0x9FFD ", 0), 0u) << aborted.out;
        const Said resumed = probe(port, "alice", PASSWORD, {"resume=" + record, "upload", sources, c.destination});
        ASSERT_EQ(resumed.status, 0) << resumed.out << resumed.err << server->errorOutput();
        const std::string upload = opLine(resumed.out, "upload");
        EXPECT_EQ(upload.rfind("op upload seq 1 exit 0 reason 0x0000 ", 0), 0u) << resumed.out;
        EXPECT_NE(upload.find(" order ok sizes ok"), std::string::npos) << upload;
        for (const std::string& name : c.sources) {
            EXPECT_EQ(zyrtest::treeContentsDigest(root + "/" + name), zyrtest::treeContentsDigest(work.file(name)))
                << name;
        }
        // The same records do not resume a transfer of other sources.
        const Said other = probe(port, "alice", PASSWORD, {"resume=" + record, "upload", source, c.destination});
        EXPECT_EQ(other.status, 1) << other.out << other.err << zyrtest::readFile(record);
        EXPECT_NE(other.err.find("SefoIllegalArgumentException @ zyr::_spi::ZyrTransferSpiImpl"), std::string::npos)
            << other.err;
        server->wait(WAIT);
    }
}

// A second start of a running upload is refused and leaves it running: it
// completes as if started once.
TEST_F(EndToEndToolsApi, ASecondStartIsRefusedAndTheRunGoesOn) {
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD, {"restart", source, "tree"});
    ASSERT_EQ(said.status, 0) << said.out << said.err;
    EXPECT_NE(said.out.find("refused Transfer is already prepared."), std::string::npos) << said.out;
    EXPECT_EQ(opLine(said.out, "restart").rfind("op restart seq 1 exit 0 reason 0x0000 ", 0), 0u) << said.out;
    EXPECT_EQ(zyrtest::treeContentsDigest(root + "/tree"), zyrtest::treeContentsDigest(source));
}

// Each operation on remote files runs in the session after an upload, in
// order, numbered on: a make-directory with parents, a rename, a symbolic
// link, a change of mode and a recursive remove, each reporting its begin
// (but the change of mode, whose begin is the server's), its end, what it
// did and its application record, and the server's tree shows each.
TEST_F(EndToEndToolsApi, EveryOperationOnRemoteFilesRunsInTheSession) {
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD,
                            {"upload", source, "tree", "mkdir", "made/deep", "outputs", "mv", "tree", "moved", "ln",
                             "moved", "link", "chmod", "700", "made", "rm", "made"});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_EQ(opLine(said.out, "mkdir"), "op mkdir seq 2 exit 0 reason 0x0000 files 1 ends 2") << said.out;
    EXPECT_EQ(opLine(said.out, "mv"), "op mv seq 3 exit 0 reason 0x0000 files 1 ends 2") << said.out;
    EXPECT_EQ(opLine(said.out, "ln"), "op ln seq 4 exit 0 reason 0x0000 files 1 ends 2") << said.out;
    EXPECT_EQ(opLine(said.out, "chmod"), "op chmod seq 5 exit 0 reason 0x0000 files 0 ends 1") << said.out;
    EXPECT_EQ(opLine(said.out, "rm").rfind("op rm seq 6 exit 0 reason 0x0000 files ", 0), 0u) << said.out;
    // The rename's and the link's source and destination and their one
    // result went to their output listeners, and so did the remove's target
    // and result: the tree removed as one entry.
    EXPECT_EQ(countOf(said.out, "outputs determined 2 completed 1 rejected 0 error 0 entered 0 exited 0\n"), size_t{2})
        << said.out;
    EXPECT_NE(said.out.find("outputs determined 1 completed 1 rejected 0 error 0 entered 0 exited 0\n"),
              std::string::npos)
        << said.out;
    // Each of the six operations left its application record with the
    // program's listener.
    EXPECT_NE(said.out.find(" records 6\n"), std::string::npos) << said.out;
    struct stat st {};
    EXPECT_NE(::stat((root + "/made").c_str(), &st), 0);
    EXPECT_EQ(zyrtest::treeListing(root + "/moved"), zyrtest::treeListing(source));
    char target[64] = {};
    EXPECT_GT(::readlink((root + "/link").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "moved");
}

// A directory that exists already is no failure of a make-directory
// without parents: exit code 1 with the reason that says so, and the
// session goes on. With an output listener the results go to it in place
// of the result records.
TEST_F(EndToEndToolsApi, AMakeDirectoryOfAnExistingDirectoryEndsWithExitCodeOne) {
    ::mkdir((root + "/there").c_str(), 0755);
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const std::string record = work.file("mkdir.out");
    const Said said = probe(port, "alice", PASSWORD,
                            {"record=" + record, "mkdir1", "there", "outputs", "mkdir1", "fresh", "mkdir1", "there"});
    ASSERT_EQ(said.status, 0) << said.out << said.err;
    EXPECT_EQ(opLine(said.out, "mkdir1"), "op mkdir1 seq 1 exit 1 reason 0xA002 files 0 ends 2") << said.out;
    const size_t second = said.out.find("op mkdir1 seq 2 exit 0 reason 0x0000 files 1 ends 2\n");
    const size_t third = said.out.find("op mkdir1 seq 3 exit 1 reason 0xA002 files 0 ends 2\n");
    ASSERT_NE(third, std::string::npos) << said.out;
    ASSERT_LT(second, third) << said.out;
    EXPECT_LT(said.out.find("outputs determined 1 completed 1 rejected 0 error 0 entered 0 exited 0\n", second), third)
        << said.out;
    EXPECT_NE(said.out.find("outputs determined 1 completed 0 rejected 1 error 0 entered 0 exited 0\n", third),
              std::string::npos)
        << said.out;
    std::ifstream in(record);
    const std::string records((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(countOf(records, " DC "), size_t{1}) << records;
    EXPECT_EQ(records.find("fresh"), std::string::npos) << records;
}

// Terminals connect and close many times in one process: each frees its
// service object, session, sockets and threads (a leak fails the probe
// under LeakSanitizer), and every session ends at the server with reason 0.
// The server's lines are read while the probe runs: a few hundred sessions
// print more than a pipe holds, and a server blocked on its output would
// hold the next connect up until the transport time-out.
class EndToEndToolsApiCycles : public EndToEndToolsApi, public ::testing::WithParamInterface<int> {};

TEST_P(EndToEndToolsApiCycles, ManyConnectsAndClosesLeaveNothingBehind) {
    const int cycles = GetParam();
    const std::string port = startTerminalServer(cycles + 1);
    ASSERT_FALSE(port.empty());
    std::string printed;
    std::thread reading([&] {
        while (auto line = server->readLine(WAIT)) printed += *line + "\n";
    });
    const Said said = probe(port, "alice", PASSWORD, {"cycles=" + std::to_string(cycles)});
    // A probe that failed leaves the server waiting for connections.
    if (said.status != 0) server->kill(SIGTERM);
    reading.join();
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_NE(said.out.find("cycles " + std::to_string(cycles) + "\n"), std::string::npos) << said.out;
    EXPECT_EQ(countOf(said.out, "question passphrase"), size_t(cycles + 1));
    EXPECT_NE(said.out.find("terminal exit 0 reason 0x0000\n"), std::string::npos) << said.out;
    EXPECT_EQ(countOf(printed, " reason 0x0000 echoed 0 corrupt 0 channels 1\n"), size_t(cycles + 1)) << printed;
}

INSTANTIATE_TEST_SUITE_P(Fast, EndToEndToolsApiCycles, ::testing::Values(200));
// Labelled "slow" by the build.
INSTANTIATE_TEST_SUITE_P(Slow, EndToEndToolsApiCycles, ::testing::Values(1000));

// What GNU ls prints for directory with options, in the C locale the
// accepting side's listing runs in, one entry per line.
std::vector<std::string> localListing(const std::string& directory, const std::string& options) {
    const std::string command = "cd '" + directory + "' && /usr/bin/env -i LC_ALL=C.UTF-8 ls " + options;
    std::vector<std::string> lines;
    FILE* ls = ::popen(command.c_str(), "r");
    if (ls == nullptr) return lines;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, ls)) > 0;) text.append(buffer, n);
    ::pclose(ls);
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// The lines the probe printed as "line TEXT", in order.
std::vector<std::string> probedListing(const std::string& out) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < out.size(); at = end + 1) {
        end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        if (out.compare(at, 5, "line ") == 0) lines.push_back(out.substr(at + 5, end - at - 5));
    }
    return lines;
}

// A program changes the session's working directory into a subdirectory,
// prints it and lists it: the printed directory is the subdirectory, and
// the listing's lines are those GNU ls prints for it here, directories
// first, with full times, a link and a name with a space among them.
TEST_F(EndToEndToolsApi, AChangedWorkingDirectoryIsPrintedAndListedAsLsListsIt) {
    const std::string listed = root + "/listed";
    ::mkdir(listed.c_str(), 0755);
    ::mkdir((listed + "/inner").c_str(), 0700);
    zyrtest::makePatternFile(listed + "/a file", 1234);
    zyrtest::makePatternFile(listed + "/zeta", 0);
    ASSERT_EQ(::symlink("zeta", (listed + "/link").c_str()), 0);
    const std::string options = "-al --full-time --group-directories-first";
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD, {"cd", "listed", "pwd", "ls", options});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_EQ(opLine(said.out, "cd"), "op cd seq 1 exit 0 reason 0x0000") << said.out;
    EXPECT_EQ(opLine(said.out, "pwd"), "op pwd seq 2 exit 0 reason 0x0000") << said.out;
    EXPECT_NE(said.out.find("pwd " + listed + "\n"), std::string::npos) << said.out;
    EXPECT_EQ(opLine(said.out, "ls"), "op ls seq 3 exit 0 reason 0x0000") << said.out;
    EXPECT_NE(said.out.find("lines end\n"), std::string::npos) << said.out;
    const std::vector<std::string> expected = localListing(listed, options);
    ASSERT_GT(expected.size(), 5u);
    EXPECT_EQ(probedListing(said.out), expected) << said.out;
}

// A printing of the working directory started in the session while a long
// listing of 200,000 entries is in flight there is not held up behind the
// listing: it ends, with the directory, while the listing still runs, and
// the listing then brings every line. The listing is held (the server's ls
// stopped until the printing has ended), so that it cannot end first
// however long a loaded machine takes for the printing's round trips, which
// are in the test's output, alone and beside the listing.
TEST_F(EndToEndToolsApi, APrintingBesideALargeListingIsNotHeldUpBehindIt) {
    constexpr int ENTRIES = 200000;
    const std::string big = root + "/big";
    ::mkdir(big.c_str(), 0755);
    for (int i = 0; i < ENTRIES; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/entry-%06d.txt", i);
        const int fd = ::open((big + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said =
        probe(port, "alice", PASSWORD, {"pwdtime", "pwdbeside", "big", std::to_string(server->pid()), "pwdtime"});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    ASSERT_NE(said.out.find("beside "), std::string::npos) << said.out;
    const std::string beside = said.out.substr(said.out.find("beside "));
    ASSERT_EQ(beside.rfind("beside held 1 ", 0), 0u) << said.out;
    // The round trips, for the record.
    for (size_t at = 0, end; at < said.out.size(); at = end + 1) {
        end = said.out.find('\n', at);
        const std::string line = said.out.substr(at, end - at);
        if (line.rfind("alone ", 0) == 0 || line.rfind("beside ", 0) == 0) std::printf("%s\n", line.c_str());
        if (end == std::string::npos) break;
    }
    // The total, "." and ".." and the entries, each a line of the listing.
    EXPECT_NE(beside.find(" lines " + std::to_string(ENTRIES + 3) + " "), std::string::npos) << said.out;
    EXPECT_NE(beside.find(" listing-working-after-pwd 1 pwd-exit 0 listing-exit 0\n"), std::string::npos) << said.out;
}

// Every kind of operation runs as a command over a session of its own,
// each against a server that serves that one operation: the command asks
// its questions, ends with exit code 0 and the server's tree shows what it
// did.
TEST_F(EndToEndToolsApi, EveryKindOfOperationRunsAsACommandOfItsOwn) {
    ::mkdir((root + "/there").c_str(), 0755);
    zyrtest::makePatternFile(root + "/there/file", 1000);
    ::mkdir((root + "/gone").c_str(), 0755);
    zyrtest::makePatternFile(root + "/gone/file", 1000);
    zyrtest::makePatternFile(root + "/old", 10);
    zyrtest::makePatternFile(root + "/moded", 10);
    struct Case {
        std::string serve;
        std::vector<std::string> arguments;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"", {"upload", source, "tree"}, ""},      {"", {"download", "there", back}, ""},
        {"mkd", {"mkdir", "made/deep"}, ""},       {"remove", {"rm", "gone"}, ""},
        {"chattr", {"chmod", "700", "moded"}, ""}, {"rename", {"mv", "old", "new"}, ""},
        {"link", {"ln", "there", "link"}, ""},     {"ls", {"ls", "-1"}, "line there\n"},
        {"pwd", {"pwd"}, "pwd " + root + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        std::vector<std::string> options = {"root=" + root, "sessions=1"};
        if (!c.serve.empty()) options.push_back("serve=" + c.serve);
        const std::string port = startServer(options);
        ASSERT_FALSE(port.empty());
        const Said said = command(port, c.arguments);
        EXPECT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
        EXPECT_NE(said.out.find("question passphrase alice\n"), std::string::npos) << said.out;
        EXPECT_NE(said.out.find("command " + c.arguments[0] + " exit 0 reason 0x0000\n"), std::string::npos)
            << said.out << said.err;
        EXPECT_NE(said.out.find(c.said), std::string::npos) << said.out;
        server->wait(WAIT);
    }
    struct stat st {};
    EXPECT_EQ(zyrtest::treeContentsDigest(root + "/tree"), zyrtest::treeContentsDigest(source));
    EXPECT_EQ(zyrtest::treeContentsDigest(back + "/there"), zyrtest::treeContentsDigest(root + "/there"));
    EXPECT_EQ(::stat((root + "/made/deep").c_str(), &st), 0);
    EXPECT_NE(::stat((root + "/gone").c_str(), &st), 0);
    ASSERT_EQ(::stat((root + "/moded").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_NE(::stat((root + "/old").c_str(), &st), 0);
    EXPECT_EQ(::stat((root + "/new").c_str(), &st), 0);
    char target[64] = {};
    EXPECT_GT(::readlink((root + "/link").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "there");
}

// A command's upload aborted through the API as soon as its first bytes
// were read ends with the abort's reason and exit code 99.
TEST_F(EndToEndToolsApi, AnAbortedCommandEndsWithTheAbortsReason) {
    const std::string big = work.file("big");
    ::mkdir(big.c_str(), 0755);
    zyrtest::makePatternFile(big + "/large", uint64_t{256} << 20);
    const std::string port = startServer({"root=" + root, "sessions=1"});
    ASSERT_FALSE(port.empty());
    const Said said = command(port, {"abort", big, "big"});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_NE(said.out.find("command abort exit 99 reason 0x9FFD\n"), std::string::npos) << said.out;
}

// A command whose both sides are local copies the tree in this process,
// over an in-process pair of sessions, without asking anything; the copy
// equals its source.
TEST_F(EndToEndToolsApi, ALocalCopyAsACommandEqualsItsSource) {
    const std::string copy = work.file("copy");
    ::mkdir(copy.c_str(), 0755);
    const Said said = command("0", {"copy", source, copy});
    ASSERT_EQ(said.status, 0) << said.out << said.err;
    EXPECT_NE(said.out.find("command copy exit 0 reason 0x0000\n"), std::string::npos) << said.out << said.err;
    EXPECT_EQ(said.out.find("question "), std::string::npos) << said.out;
    EXPECT_EQ(zyrtest::treeListing(copy + "/src"), zyrtest::treeListing(source));
    EXPECT_EQ(zyrtest::treeContentsDigest(copy + "/src"), zyrtest::treeContentsDigest(source));
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The program answers a transfer's questions, both ways: whether to
// overwrite each file that exists at the destination (yes for the names
// holding "keep") and whether to transfer each file at all (no for the one
// holding "skip"); the destination ends as the answers said.
TEST_F(EndToEndToolsApi, TheProgramsAnswersDecideWhatIsOverwrittenAndWhatIsLeftOut) {
    struct Case {
        const char* verb;
        std::string newSide;
        std::string oldSide;
    };
    const std::string local = work.file("local");
    ::mkdir(local.c_str(), 0755);
    const std::vector<Case> cases = {{"upload", local, root}, {"download", root, local}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        const std::string name = std::string("asked-") + c.verb;
        const std::string fresh = c.newSide + "/" + name;
        const std::string old = c.oldSide + "/" + name;
        for (const std::string& dir : {fresh, fresh + "/sub", old, old + "/sub"}) ::mkdir(dir.c_str(), 0755);
        for (const char* name : {"keep1", "other2", "sub/keep3"}) {
            writeText(fresh + "/" + name, std::string("new ") + name);
            writeText(old + "/" + name, std::string("old ") + name);
        }
        writeText(fresh + "/skip4", "new skip4");
        const std::string port = startTerminalServer(1);
        ASSERT_FALSE(port.empty());
        const bool upload = std::string(c.verb) == "upload";
        const Said said = probe(port, "alice", PASSWORD,
                                {"overwrite=keep", "skip=skip", c.verb, upload ? fresh : name, upload ? "." : local});
        ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
        EXPECT_EQ(opLine(said.out, c.verb).rfind(std::string("op ") + c.verb + " seq 1 exit 0 reason 0x0000 ", 0), 0u)
            << said.out;
        EXPECT_NE(said.out.find("other2 no\n"), std::string::npos) << said.out;
        EXPECT_NE(said.out.find("skip4 no\n"), std::string::npos) << said.out;
        EXPECT_EQ(zyrtest::readFile(old + "/keep1"), "new keep1");
        EXPECT_EQ(zyrtest::readFile(old + "/sub/keep3"), "new sub/keep3");
        EXPECT_EQ(zyrtest::readFile(old + "/other2"), "old other2");
        struct stat st {};
        EXPECT_NE(::stat((old + "/skip4").c_str(), &st), 0);
        server->wait(WAIT);
    }
}

}  // namespace

namespace {

// A program asks the server to copy a tree within its root: the copy is
// one operation of the session, heard begin and end, and the copy is the
// tree; a copy that fails at the server ends with the reason of the
// server's copy (file not found), which the listener hears as a failure,
// and a path out of the root is refused there with its own reason. The
// session goes on throughout.
TEST_F(EndToEndToolsApi, ARemoteInitiatedTransferCopiesWithinTheServerAndReportsItsFailures) {
    ::mkdir((root + "/copy").c_str(), 0755);
    ASSERT_EQ(::rename(source.c_str(), (root + "/tree").c_str()), 0);
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said =
        probe(port, "alice", PASSWORD,
              {"rcopy", "tree", "copy", "rcopy", "missing", "copy", "rcopy", "../outside", "copy", "pwd"});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_NE(said.out.find("op rcopy seq 1 exit 0 reason 0x0000 files 0 ends 2\n"), std::string::npos) << said.out;
    EXPECT_EQ(zyrtest::treeContentsDigest(root + "/copy/tree"), zyrtest::treeContentsDigest(root + "/tree"));
    EXPECT_NE(said.out.find("op rcopy seq 2 exit 90 reason 0xA001 files 0 ends 2\nfailed 0xA001\n"), std::string::npos)
        << said.out;
    // Refused before its endpoint was built: no sequence, nothing heard.
    EXPECT_NE(said.out.find("op rcopy seq - exit 90 reason 0xAFFE files 0 ends 0\n"), std::string::npos) << said.out;
    EXPECT_EQ(opLine(said.out, "pwd"), "op pwd seq 4 exit 0 reason 0x0000") << said.out;
    EXPECT_NE(said.out.find("terminal exit 0 reason 0x0000\n"), std::string::npos) << said.out;
}

// The options of the held transfer reach the server's copy: a copy that
// leaves out empty directories copies the files and not the empty one,
// which a copy without that option takes along.
TEST_F(EndToEndToolsApi, ARemoteInitiatedTransferCarriesItsOptionsToTheServersCopy) {
    for (const char* dir : {"/all", "/some", "/tree", "/tree/empty", "/tree/full"}) ::mkdir((root + dir).c_str(), 0755);
    zyrtest::makePatternFile(root + "/tree/full/f", 1000);
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD, {"rcopy", "tree", "all", "rcopy-noempty", "tree", "some"});
    ASSERT_EQ(said.status, 0) << said.out << said.err << server->errorOutput();
    EXPECT_EQ(opLine(said.out, "rcopy-noempty"), "op rcopy-noempty seq 2 exit 0 reason 0x0000 files 0 ends 2")
        << said.out;
    struct stat st {};
    EXPECT_EQ(::stat((root + "/all/tree/empty").c_str(), &st), 0);
    EXPECT_EQ(::stat((root + "/some/tree/full/f").c_str(), &st), 0);
    EXPECT_NE(::stat((root + "/some/tree/empty").c_str(), &st), 0) << "the empty directory was copied";
}

// The transfer a remote-initiated one holds must be a transfer: a
// make-directory's settings are refused when the operation is created.
TEST_F(EndToEndToolsApi, ARemoteInitiatedTransferOfAnotherKindIsRefused) {
    const std::string port = startTerminalServer(1);
    ASSERT_FALSE(port.empty());
    const Said said = probe(port, "alice", PASSWORD, {"rcopy-mkdir", "made"});
    EXPECT_EQ(said.status, 1) << said.out << said.err;
    EXPECT_NE(said.err.find("SefoIllegalArgumentException @ zyr::_spi::ZyrRemoteOperationSpiImpl"), std::string::npos)
        << said.err;
    struct stat st {};
    EXPECT_NE(::stat((root + "/made").c_str(), &st), 0);
}

}  // namespace
