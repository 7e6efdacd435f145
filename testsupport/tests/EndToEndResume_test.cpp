// A transfer between the test client and the test server killed with
// SIGKILL part-way, at either end and twice over, then resumed from the
// result-record file of the run before: the copy ends byte for byte the
// source with nothing beside it (no temporary or partial file), and the
// resumed run reads from its source only what that record and the
// destination say is missing. Then the two ways a resume or an abort must
// not harm a destination: one longer than its source, and a good one that
// keep on abort finds in place.
//
// What a run sent is counted as the bytes the sending process read
// (/proc/PID/io "rchar", taken when it ended): the source's data is read
// with read(2), while the session's socket is written with send(2), which
// that count leaves out, so it is the source bytes plus a few files of
// settings (the record file among them) and owes nothing to our own
// statistics.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/FileTree.h"
#include "testsupport/FreePort.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;
namespace fs = std::filesystem;

constexpr uint64_t MIB = 1 << 20;
// The transport time-out of both ends: how long the end that lives on waits
// for the killed one (whose sockets the kernel closes at once), and how long
// a sending client that has sent everything waits for the server to write
// what it still holds, which on a loaded machine takes seconds.
const std::string GIVE_UP = "timeout=10";
// How far the first run and the first resumed run get before the kill, as
// shares of the bytes at the receiving side. What the sending side had sent
// by then still arrives after its kill: tens of megabytes in the queues
// between the two, which the sizes below leave room for.
constexpr double KILL_POINTS[] = {0.25, 0.5};
// How long a client keeps its files' outcomes before it writes them into
// its record, at most.
constexpr auto RECORD_HOLD = std::chrono::milliseconds(100);

// The regular files below dir, by their path relative to it, with their
// sizes. It is read while a transfer runs, whose temporary files come and
// go: a file gone between the listing and its look is left out, and the
// relative path is made from the names alone.
std::map<std::string, uint64_t> filesBelow(const std::string& dir) {
    std::map<std::string, uint64_t> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code size;
        if (it->is_regular_file(size)) {
            const uint64_t bytes = it->file_size(size);
            if (!size) files[it->path().lexically_relative(dir)] = bytes;
        }
    }
    return files;
}

uint64_t bytesBelow(const std::string& dir) {
    uint64_t total = 0;
    for (const auto& [path, size] : filesBelow(dir)) total += size;
    return total;
}

// The file records of a result-record file as the independent reader reads
// them: the first result of each path, in capitals.
std::map<std::string, std::string> recordedResults(const std::string& record) {
    static const char* const byPath =
        "import json, sys\n"
        "for r in json.load(sys.stdin)['records']:\n"
        "    if r['kind'].upper() == 'FT':\n"
        "        print(r['result'].upper(), bytes(r['path']).decode('utf-8', 'surrogateescape'))\n";
    const auto read = zyrtest::runCommand({"sh", "-c", "python3 \"$1\" \"$2\" 1 | python3 -c \"$3\"", "sh",
                                           ZYR_SOURCE_DIR "/testsupport/resultrecord/resultrecord.py", record, byPath});
    EXPECT_EQ(read.status, 0) << record << ": " << read.err;
    std::map<std::string, std::string> results;
    size_t start = 0;
    for (size_t end; (end = read.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = read.out.substr(start, end - start);
        const size_t space = line.find(' ');
        if (space != std::string::npos) results.emplace(line.substr(space + 1), line.substr(0, space));
    }
    return results;
}

// Whether a record file names a regular file as done or in transfer. A
// file's outcome reaches the record a tenth of a second at most after it was
// taken, with the outcomes that follow it: a client killed sooner than that
// after its first file left none of them, and its next run sends all again.
bool namesAFile(const std::string& record) {
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        const bool outcome = line.rfind("OK ", 0) == 0 || line.rfind("ST ", 0) == 0;
        if (outcome && line.size() > 11 && line.compare(7, 4, " FT ") == 0) return true;
    }
    return false;
}

enum class Victim { CLIENT, SERVER };

// Where the partial directory is: the receiving side's own, a link in its
// place to a directory outside the destination, or (a setting of the
// receiving client's own) a directory on another file system. The writer
// keeps no file in the last two: it writes beside the destination.
enum class PartialPlace { OWN, LINK_OUT, OTHER_FS };

struct Interruption {
    const char* name;
    bool upload;
    bool tree;  // a tree of many files; else one big file
    Victim victim;
    // The client's word for how the receiving side saves ("" writes the
    // destination in place), and the partial directory it names.
    const char* saving;
    const char* partialDirectory;
    PartialPlace place = PartialPlace::OWN;
    // One big file of fileBytes, or treeFiles files of up to treeFileBytes.
    uint64_t fileBytes = 0;
    uint32_t treeFiles = 0;
    uint32_t treeFileBytes = 0;
};

void PrintTo(const Interruption& c, std::ostream* out) {
    *out << c.name;
}

class EndToEndResume : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        root = work.file("root");
        mine = work.file("mine");
        ::mkdir(root.c_str(), 0755);
        ::mkdir(mine.c_str(), 0755);
    }

    // A server for one session, ready; its port. Every run of a test reaches
    // the server at the same address, which the result records name: a port
    // below the kernel's ephemeral range, which no connection of a test
    // beside this one takes while the server is away.
    std::string startOneSessionServer() {
        if (serverPort == "0") serverPort = std::to_string(zyrtest::portBelowEphemeralRange());
        serverPort = startServer({"root=" + root, "sessions=1", GIVE_UP}, serverPort);
        return serverPort;
    }

    // The client's words for a run: the transfer of name from the sending
    // side's directory into the receiving side's.
    std::vector<std::string> transferWords(bool upload, const std::string& name, std::vector<std::string> words) {
        words.push_back(GIVE_UP);
        if (upload) {
            words.insert(words.end(), {"upload", mine + "/" + name, "."});
        } else {
            words.insert(words.end(), {"download", name, mine});
        }
        return words;
    }

    // Kills the victim once the receiving side's directory holds bytes, and
    // this run has written a tenth of that itself (what an earlier run had
    // under way may still have arrived after it), and a killed client's
    // record (clientRecord, when one is named) names a file; then waits for
    // the other end to give up. The client must not have finished first.
    // The client (the sending end of an upload, the receiving end of a
    // download) is held stopped while the directory is measured, so that a
    // fast transfer cannot end between the measure and the kill.
    // A run whose mark lies past the whole of the source (total, when
    // given; an earlier kill that came late left less than a tenth to send)
    // cannot be interrupted: it ends as a whole resume, which is no fault.
    void killAt(SpawnedProgram& client, Victim victim, const std::string& receiving, uint64_t bytes,
                const std::string& clientRecord = {}, uint64_t total = 0) {
        ASSERT_TRUE(server->waitForLine("accepted ", WAIT).has_value()) << "the client did not connect";
        const uint64_t mark = std::max(bytes, bytesBelow(receiving) + bytes / 10);
        const auto deadline = std::chrono::steady_clock::now() + WAIT;
        for (;;) {
            if (client.wait(std::chrono::milliseconds(0)).has_value()) {
                const Said said = finishSaying(client);
                if (total != 0 && mark >= total) {
                    EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
                    ASSERT_TRUE(server->wait(WAIT).has_value()) << "the server did not end";
                    return;
                }
                FAIL() << "the client ended before the kill, with " << bytesBelow(receiving) << " of " << mark
                       << " bytes arrived:\n"
                       << said.out << said.err;
            }
            client.kill(SIGSTOP);
            const bool recorded = victim == Victim::SERVER || clientRecord.empty() || namesAFile(clientRecord);
            const bool reached = bytesBelow(receiving) >= mark;
            if ((reached && recorded) || std::chrono::steady_clock::now() >= deadline) break;
            // Past the mark with nothing recorded yet: the client writes
            // its files' outcomes once RECORD_HOLD has passed, which a
            // tree that moves in less time than that never lets it reach
            // while it runs. Held stopped that long, it writes them as
            // soon as it runs again, and runs only a moment before the
            // next look.
            if (reached) std::this_thread::sleep_for(RECORD_HOLD);
            client.kill(SIGCONT);
            std::this_thread::sleep_for(std::chrono::milliseconds(reached ? 1 : 2));
        }
        (victim == Victim::CLIENT ? client : *server).kill(SIGKILL);
        client.kill(SIGCONT);
        const Said said = finishSaying(client);
        if (victim == Victim::SERVER) {
            EXPECT_NE(said.exitCode(), "0x0000") << said.out << said.err;
            EXPECT_NE(said.exitCode(), "none") << said.out << said.err;
        }
        ASSERT_TRUE(server->wait(WAIT).has_value()) << "the server did not end:\n" << server->errorOutput();
    }

    // Kills the client the moment the receiving side's file holds bytes,
    // sooner than its record's lines are written in the ordinary course.
    void killAtFirstBytes(SpawnedProgram& client, const std::string& file) {
        ASSERT_TRUE(server->waitForLine("accepted ", WAIT).has_value()) << "the client did not connect";
        const auto deadline = std::chrono::steady_clock::now() + WAIT;
        struct stat st {};
        while ((::stat(file.c_str(), &st) != 0 || st.st_size == 0) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        client.kill(SIGKILL);
        finishSaying(client);
        ASSERT_TRUE(server->wait(WAIT).has_value()) << "the server did not end:\n" << server->errorOutput();
    }

    // big.bin in the sending side's directory (sourceBytes) and in the
    // receiving side's (a file of its own, destinationBytes).
    void putBigFiles(bool upload, uint64_t sourceBytes, uint64_t destinationBytes) {
        zyrtest::makePatternFile((upload ? mine : root) + "/big.bin", sourceBytes);
        zyrtest::makePatternFile((upload ? root : mine) + "/big.bin", destinationBytes, 9);
    }
    // An earlier run's record that says big.bin was still in transfer, as
    // the client leaves it when the server dies: the transfer's sides (the
    // server's by the port it listens on), then the file's record.
    std::string inTransferRecord(bool upload, const std::string& port) const {
        const std::string server = "127.0.0.1:" + port + ":";
        const std::string sides = upload ? "SRC " + mine + "/big.bin\nDST " + server + ".\n"
                                         : "SRC " + server + "big.bin\nDST " + mine + "\n";
        return work.write("earlier", sides + "ST ---- FT 00000001 " + mine + "/big.bin\n");
    }

    std::string record(int run) const { return work.file("record-" + std::to_string(run)); }

    zyrtest::TempDir work;
    std::string serverPort = "0";
    std::string root;  // the server's document root
    std::string mine;  // the client's files
};

class EndToEndResumeInterruption : public EndToEndResume, public ::testing::WithParamInterface<Interruption> {
protected:
    // What the receiving side keeps of a file to continue it: the file
    // itself written in place, or its namesake in the partial directory
    // beside it, or, kept on abort or where the partial directory could not
    // hold it, what is beside it under a temporary name; "" for none. Kept
    // on abort, the destination itself is never continued (it may be a good
    // file of the destination's own), not even one the killed run had
    // committed: its record still named it in transfer, since a file's
    // outcome reaches the record only after the writer's last steps, which
    // run behind its commits by as many as tens of files on a loaded machine.
    std::string kept(const std::string& destination) const {
        const Interruption& c = GetParam();
        if (partialDirectory.empty() && *c.saving == '\0') return destination;
        const fs::path path(destination);
        const std::string inPartial =
            partialDirectory.empty() ? "" : (path.parent_path() / partialDirectory / path.filename()).string();
        if (!partialDirectory.empty() && c.place == PartialPlace::OWN) return inPartial;
        const std::string prefix = "." + path.filename().string() + ".";
        for (const auto& [name, size] : filesBelow(path.parent_path())) {
            if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 6)
                return (path.parent_path() / name).string();
        }
        return inPartial;
    }

    // Puts the partial directory where the case says below the receiving
    // side's directory; false when it cannot be.
    bool placePartialDirectory(const std::string& receiving) {
        const Interruption& c = GetParam();
        partialDirectory = c.partialDirectory;
        if (c.place == PartialPlace::LINK_OUT) {
            outside = work.file("outside");
            ::mkdir(outside.c_str(), 0755);
            return ::symlink(outside.c_str(), (receiving + "/" + partialDirectory).c_str()) == 0;
        }
        if (c.place != PartialPlace::OTHER_FS) return true;
        char shm[] = "/dev/shm/zyrresumeXXXXXX";
        struct stat here {
        }, there{};
        if (::mkdtemp(shm) == nullptr) return false;
        outside = partialDirectory = shm;
        return ::stat(receiving.c_str(), &here) == 0 && ::stat(shm, &there) == 0 && here.st_dev != there.st_dev;
    }

    void TearDown() override {
        EndToEndResume::TearDown();
        if (GetParam().place == PartialPlace::OTHER_FS && !outside.empty()) fs::remove_all(outside);
    }

    // The partial directory as the receiving side is told it, and the
    // directory outside the destination that takes no file.
    std::string partialDirectory;
    std::string outside;

    // The bytes still to send from the sending side's directory to the
    // receiving side's by the earlier run's record: a file recorded "OK"
    // none, one recorded still in transfer ("ST") what lies past the end of
    // what the receiving side kept of it, any other the whole file. The
    // record names the client's paths.
    uint64_t lackingBytes(const std::string& earlier, const std::string& sending, const std::string& receiving) {
        const auto results = recordedResults(earlier);
        uint64_t lacking = 0;
        for (const auto& [path, size] : filesBelow(sending)) {
            const auto found = results.find(mine + "/" + path);
            const std::string result = found == results.end() ? "" : found->second;
            if (result == "OK") continue;
            std::error_code ec;
            const std::string keptPath = kept(receiving + "/" + path);
            const uint64_t have = fs::is_regular_file(keptPath, ec) ? fs::file_size(keptPath, ec) : 0;
            lacking += result == "ST" && have <= size ? size - have : size;
        }
        return lacking;
    }
};

// Killed at two points and resumed each time, the transfer ends as a copy
// of the source, and the last run reads only what was missing.
TEST_P(EndToEndResumeInterruption, EndsLikeTheSourceAndSendsOnlyWhatWasMissing) {
    const Interruption& c = GetParam();
    const std::string from = c.upload ? mine : root;
    const std::string to = c.upload ? root : mine;
    const std::string name = c.tree ? "tree" : "big.bin";
    const uint64_t total = c.tree ? zyrtest::makeWideTree(from + "/tree", c.treeFiles, c.treeFileBytes)
                                  : (zyrtest::makePatternFile(from + "/big.bin", c.fileBytes), c.fileBytes);
    if (!placePartialDirectory(to)) GTEST_SKIP() << "no partial directory of this case's kind can be made";
    std::vector<std::string> options;
    if (c.tree) options.push_back("recursive");
    if (*c.saving != '\0') options.push_back(c.saving);
    if (c.place == PartialPlace::OTHER_FS) options.push_back("partial-dir=" + partialDirectory);

    int run = 0;
    int interrupted = 0;  // kills that left part of the source to send
    for (const double point : KILL_POINTS) {
        std::vector<std::string> words = options;
        words.push_back("record=" + record(run));
        if (run > 0) words.push_back("resume=" + record(run - 1));
        const std::string port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        auto client = startClient(port, "alice", PASSWORD, "31", "", false, transferWords(c.upload, name, words));
        killAt(*client, c.victim, to, static_cast<uint64_t>(point * static_cast<double>(total)), record(run), total);
        if (HasFatalFailure()) return;
        ++run;
        const uint64_t left = lackingBytes(record(run - 1), from, to);
        std::printf("[ figures ] %s: killed at %.2f, %llu bytes left\n", c.name, point,
                    static_cast<unsigned long long>(left));
        // A receiving client may still hold the rest of the file in its
        // queues when the sending server dies, and write it all: then this
        // kill came too late to leave anything, which is no fault.
        if (left > 0) ++interrupted;
        // The record tells what the receiving side holds, of a resumed file
        // as well, for the next run to continue: from the client that lives
        // on, and from the killed one, whose record has each file in
        // transfer named since its data began to arrive.
        EXPECT_LT(left, total) << "the record lost the part the receiving side holds";
    }

    ASSERT_GT(interrupted, 0) << "no kill left anything to resume";

    const uint64_t lacking = lackingBytes(record(run - 1), from, to);
    std::vector<std::string> words = options;
    words.insert(words.end(), {"record=" + record(run), "resume=" + record(run - 1)});
    const std::string port = startOneSessionServer();
    ASSERT_FALSE(port.empty());
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, transferWords(c.upload, name, words));
    const Said said = finishSaying(*client);
    EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
    ASSERT_TRUE(server->wait(WAIT).has_value());
    const uint64_t read = c.upload ? client->bytesRead() : server->bytesRead();

    if (!outside.empty()) {
        EXPECT_TRUE(fs::is_empty(outside)) << "a file was kept outside the destination";
        if (c.place == PartialPlace::LINK_OUT) fs::remove(to + "/" + partialDirectory);
    }
    EXPECT_EQ(zyrtest::treeListing(to), zyrtest::treeListing(from)) << "a temporary or partial file was left";
    EXPECT_EQ(zyrtest::treeContentsDigest(to), zyrtest::treeContentsDigest(from));
    if (!c.tree) {
        EXPECT_EQ(zyrtest::runCommand({"cmp", from + "/" + name, to + "/" + name}).status, 0);
    }
    // The settings and the record file read beside the data come to well
    // under a megabyte; a file sent again from its start would be far more.
    EXPECT_GE(read, lacking);
    EXPECT_LE(read, lacking + 2 * MIB + lacking / 100) << "lacking " << lacking;
    std::printf("[ figures ] %s: %llu bytes of %llu lacking, %llu read by the sending side\n", c.name,
                static_cast<unsigned long long>(lacking), static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(read));
    // The last record knows every file as done, so that a further resume
    // would send nothing.
    const auto results = recordedResults(record(run));
    for (const auto& [path, size] : filesBelow(from)) {
        const auto found = results.find(mine + "/" + path);
        EXPECT_TRUE(found != results.end() && found->second == "OK") << path;
    }
}

// The cases at one scale: each end killed in an upload and in a download
// of one big file and of a tree, a file kept on abort, and a file kept in a
// partial directory (of its own, a link out of the destination, one on
// another file system), the sending and the receiving end killed.
std::vector<Interruption> interruptions(uint64_t fileBytes, uint32_t treeFiles, uint32_t treeFileBytes) {
    std::vector<Interruption> cases = {
        {"upload_file_server_killed", true, false, Victim::SERVER, "", ""},
        {"upload_file_client_killed", true, false, Victim::CLIENT, "", ""},
        {"download_file_server_killed", false, false, Victim::SERVER, "", ""},
        {"download_file_client_killed", false, false, Victim::CLIENT, "", ""},
        {"download_file_server_killed_partial_dir", false, false, Victim::SERVER, "partial-dir=.partial", ".partial"},
        {"download_file_client_killed_partial_dir", false, false, Victim::CLIENT, "partial-dir=.partial", ".partial"},
        {"upload_file_server_killed_partial_dir", true, false, Victim::SERVER, "partial-dir=.partial", ".partial"},
        {"upload_file_client_killed_keep_on_abort", true, false, Victim::CLIENT, "keep-on-abort", ""},
        {"upload_file_server_killed_keep_on_abort", true, false, Victim::SERVER, "keep-on-abort", ""},
        {"download_file_server_killed_keep_on_abort", false, false, Victim::SERVER, "keep-on-abort", ""},
        {"download_file_client_killed_partial_dir_link", false, false, Victim::CLIENT, "partial-dir=.partial",
         ".partial", PartialPlace::LINK_OUT},
        {"upload_file_server_killed_partial_dir_link", true, false, Victim::SERVER, "partial-dir=.partial", ".partial",
         PartialPlace::LINK_OUT},
        {"download_file_client_killed_partial_dir_other_fs", false, false, Victim::CLIENT, "", "",
         PartialPlace::OTHER_FS},
        {"upload_tree_server_killed", true, true, Victim::SERVER, "", ""},
        {"upload_tree_client_killed", true, true, Victim::CLIENT, "", ""},
        {"download_tree_server_killed", false, true, Victim::SERVER, "", ""},
        {"download_tree_client_killed", false, true, Victim::CLIENT, "", ""},
        {"download_tree_client_killed_keep_on_abort", false, true, Victim::CLIENT, "keep-on-abort", ""},
    };
    for (Interruption& c : cases) {
        c.fileBytes = fileBytes;
        c.treeFiles = treeFiles;
        c.treeFileBytes = treeFileBytes;
    }
    return cases;
}

const auto caseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Fast, EndToEndResumeInterruption,
                         ::testing::ValuesIn(interruptions(128 * MIB, 500, 512 << 10)), caseName);
// Labelled "slow" by the build, and run one at a time.
INSTANTIATE_TEST_SUITE_P(Slow, EndToEndResumeInterruption,
                         ::testing::ValuesIn(interruptions(1024 * MIB, 10000, 64 << 10)), caseName);

// A mirror (SYNC mode, and the rsync-compatible sync with delete, either
// way) killed while a file that took a folder's place at the source
// arrives, at a quarter of it and long after its acceptance, leaves the
// folder whole, and beside it what the next run continues from; the next
// run ends as rsync -a --delete of the source's tree. (The sending side
// answers that it holds nothing beneath the folder however early it is
// asked; what lies beneath waits for the file's offer, whose commit takes
// it.)
TEST_F(EndToEndResume, AMirrorKilledWhileAFileTakesAFoldersPlaceLeavesTheFolder) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    for (const bool upload : {false, true}) {
        for (const auto& mode : {std::vector<std::string>{"mode=SYNC"}, std::vector<std::string>{"sync", "delete"}}) {
            SCOPED_TRACE(std::string(upload ? "upload, " : "download, ") + mode.front());
            const std::string source = (upload ? mine : root) + "/top";
            const std::string top = (upload ? root : mine) + "/top";
            ASSERT_EQ(zyrtest::runCommand({"rm", "-rf", source, top, work.file("judged")}).status, 0);
            ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                           "mkdir -p \"$1\"/y/deeper && cd \"$1\" && echo inner > y/inner && "
                                           "echo d > y/deeper/d && echo kept > kept",
                                           "sh", source})
                          .status,
                      0);
            std::vector<std::string> words = {"recursive"};
            words.insert(words.end(), mode.begin(), mode.end());
            words = transferWords(upload, "top", words);
            const auto mirror = [&] {
                const std::string port = startOneSessionServer();
                EXPECT_FALSE(port.empty());
                return startClient(port, "alice", PASSWORD, "31", "", false, words);
            };
            const Said first = finishSaying(*mirror());
            ASSERT_EQ(first.exitCode(), "0x0000") << first.out << first.err;
            ASSERT_TRUE(server->wait(WAIT).has_value());
            const std::string folder = zyrtest::treeListing(top + "/y", true);
            const std::string folderBytes = zyrtest::treeContentsDigest(top + "/y");
            ASSERT_NE(folder.find("deeper/d"), std::string::npos) << folder;

            const uint64_t big = 128 * MIB;
            ASSERT_EQ(zyrtest::runCommand({"rm", "-r", source + "/y"}).status, 0);
            zyrtest::makePatternFile(source + "/y", big);
            auto killed = mirror();
            killAt(*killed, Victim::CLIENT, top, bytesBelow(top) + big / 4);
            EXPECT_EQ(zyrtest::treeListing(top + "/y", true), folder) << "y is no longer the folder it was";
            EXPECT_EQ(zyrtest::treeContentsDigest(top + "/y"), folderBytes);

            const Said again = finishSaying(*mirror());
            EXPECT_EQ(again.exitCode(), "0x0000") << again.out << again.err;
            ASSERT_TRUE(server->wait(WAIT).has_value());
            const std::string judged = work.file("judged");
            ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "--delete", source, judged}).status, 0);
            EXPECT_EQ(zyrtest::treeListing(top), zyrtest::treeListing(judged + "/top"));
            EXPECT_EQ(zyrtest::treeContentsDigest(top), zyrtest::treeContentsDigest(judged + "/top"));
        }
    }
}

// A destination longer than its source holds no first part of it: the
// record that says the file was in transfer does not describe it, and the
// resumed transfer sends the file whole over it, on either receiving side.
TEST_F(EndToEndResume, ALongerDestinationIsSentWhole) {
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string from = upload ? mine : root;
        const std::string to = upload ? root : mine;
        putBigFiles(upload, 4 * MIB, 5 * MIB);
        const std::string port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        const Said said =
            finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false,
                                      transferWords(upload, "big.bin", {"resume=" + inTransferRecord(upload, port)})));
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        EXPECT_EQ(serverReason(), "0x0000");
        EXPECT_EQ(zyrtest::runCommand({"cmp", from + "/big.bin", to + "/big.bin"}).status, 0);
        EXPECT_EQ(zyrtest::treeListing(to), zyrtest::treeListing(from));
        ASSERT_TRUE(server->wait(WAIT).has_value());
    }
}

// A folder copied to a name that does not exist yet becomes that name (its
// files land directly in it); killed part-way, its resume finds the name
// standing as a folder, which a fresh copy would enter. The resume
// continues the files where the first run wrote them instead: nothing one
// level deeper, no cut first copy left, only what was missing sent. Up
// and down, written in place and kept on abort, killed once the record
// names the file and killed as soon as the first bytes have arrived
// (whose record may not yet have named the folder's entry).
TEST_F(EndToEndResume, AResumeIntoAFolderTheFirstRunMadeContinuesItsFilesThere) {
    constexpr uint64_t SIZE = 128 * MIB;
    for (const bool upload : {true, false}) {
        for (const std::pair<bool, bool>& way : {std::pair{false, false}, {true, false}, {false, true}}) {
            const bool keepOnAbort = way.first;
            const bool early = way.second;
            SCOPED_TRACE(std::string(upload ? "upload" : "download") + (keepOnAbort ? ", keep on abort" : "") +
                         (early ? ", killed at the first bytes" : ""));
            const std::string from = upload ? mine : root;
            const std::string to = upload ? root : mine;
            ASSERT_EQ(zyrtest::runCommand({"rm", "-rf", from + "/t", to + "/t", record(0), record(1)}).status, 0);
            ASSERT_EQ(::mkdir((from + "/t").c_str(), 0755), 0);
            zyrtest::makePatternFile(from + "/t/f.bin", SIZE);
            const auto words = [&](std::vector<std::string> options) {
                options.insert(options.end(), {GIVE_UP, "recursive"});
                if (keepOnAbort) options.emplace_back("keep-on-abort");
                if (upload) {
                    options.insert(options.end(), {"upload", mine + "/t", "t"});
                } else {
                    options.insert(options.end(), {"download", "t", mine + "/t"});
                }
                return options;
            };

            std::string port = startOneSessionServer();
            ASSERT_FALSE(port.empty());
            auto client = startClient(port, "alice", PASSWORD, "31", "", false, words({"record=" + record(0)}));
            if (early) {
                killAtFirstBytes(*client, to + "/t/f.bin");
            } else {
                killAt(*client, Victim::CLIENT, to, SIZE / 4, record(0));
            }
            if (HasFatalFailure()) return;
            uint64_t kept = 0;
            for (const auto& [path, size] : filesBelow(to + "/t")) kept += size;
            ASSERT_GT(kept, 0u) << zyrtest::treeListing(to);
            ASSERT_LT(kept, SIZE) << "the kill came after the whole file had arrived";

            port = startOneSessionServer();
            ASSERT_FALSE(port.empty());
            auto resumed = startClient(port, "alice", PASSWORD, "31", "", false,
                                       words({"record=" + record(1), "resume=" + record(0)}));
            const Said said = finishSaying(*resumed);
            EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
            ASSERT_TRUE(server->wait(WAIT).has_value());
            EXPECT_EQ(zyrtest::treeListing(to + "/t"), zyrtest::treeListing(from + "/t"))
                << "a cut copy or a deeper one was left";
            EXPECT_EQ(zyrtest::runCommand({"cmp", from + "/t/f.bin", to + "/t/f.bin"}).status, 0);
            const uint64_t read = upload ? resumed->bytesRead() : server->bytesRead();
            EXPECT_LE(read, SIZE - kept + 2 * MIB + SIZE / 100) << "sent whole: kept " << kept;
            std::printf("[ figures ] %s%s: %llu of %llu kept, %llu read by the sending side\n",
                        upload ? "upload" : "download", keepOnAbort ? ", keep on abort" : "",
                        static_cast<unsigned long long>(kept), static_cast<unsigned long long>(SIZE),
                        static_cast<unsigned long long>(read));
        }
    }
}

// A resume of a folder copied to t from a record written by hand, with what
// the earlier run left at the receiving side, continues where that run
// wrote: an upload into an existing folder stopped before the server took
// the source folder's entry wrote nothing there (its record says the entry
// and its file still wait), and goes into the folder under the source
// folder's name as a fresh copy does, beside the folder's own file; a run
// that made t of a source folder holding an entry of its own name (a file
// t, or a folder t with the file in transfer) continues in t, and does not
// take that entry for the one a run into t would have made.
TEST_F(EndToEndResume, AResumeFromItsRecordContinuesWhereTheEarlierRunWrote) {
    constexpr uint64_t SIZE = 8 * MIB;
    struct Case {
        const char* name;
        bool upload;
        // The source folder's files by their paths below it, with the bytes
        // of each that the receiving side's t held at the same path; the
        // receiving side's own file below t.
        std::vector<std::pair<std::string, uint64_t>> files;
        std::string own;
        // The earlier run's records below the header, "%" standing for the
        // client's source folder or destination.
        std::string records;
        std::map<std::string, uint64_t> expected;
    };
    const std::vector<Case> cases = {
        {"upload into an existing folder, stopped before its entry",
         true,
         {{"f.bin", 0}},
         "own.bin",
         "SW ---- DE 00000001 %\nSW ---- FT 00000002 %/f.bin\n",
         {{"own.bin", 1000}, {"t/f.bin", SIZE}}},
        {"upload that made t of a folder holding a file t",
         true,
         {{"t", SIZE}, {"f.bin", SIZE / 2}},
         "",
         "OK 0000 DE 00000001 %\nOK 0000 FT 00000002 %/t\nST ---- FT 00000003 %/f.bin\n",
         {{"t", SIZE}, {"f.bin", SIZE}}},
        {"download that made t of a folder holding a folder t",
         false,
         {{"t/f.bin", SIZE / 2}},
         "",
         "OK 0000 DE 00000001 %\nOK 0000 DE 00000002 %/t\nST ---- FT 00000003 %/t/f.bin\n",
         {{"t/f.bin", SIZE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = (c.upload ? mine : root) + "/t";
        const std::string to = (c.upload ? root : mine) + "/t";
        ASSERT_EQ(zyrtest::runCommand({"rm", "-rf", from, to}).status, 0);
        ASSERT_EQ(zyrtest::runCommand({"mkdir", "-p", from, to}).status, 0);
        for (const auto& [path, held] : c.files) {
            ASSERT_EQ(zyrtest::runCommand({"mkdir", "-p", fs::path(from + "/" + path).parent_path()}).status, 0);
            zyrtest::makePatternFile(from + "/" + path, SIZE);
            if (held == 0) continue;
            ASSERT_EQ(zyrtest::runCommand({"mkdir", "-p", fs::path(to + "/" + path).parent_path()}).status, 0);
            ASSERT_EQ(zyrtest::runCommand({"sh", "-c", "head -c \"$1\" \"$2\" > \"$3\"", "sh", std::to_string(held),
                                           from + "/" + path, to + "/" + path})
                          .status,
                      0);
        }
        if (!c.own.empty()) zyrtest::makePatternFile(to + "/" + c.own, 1000, 9);
        const std::string port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        const std::string server = "127.0.0.1:" + port + ":t";
        std::string records = c.records;
        for (size_t at; (at = records.find('%')) != std::string::npos;) records.replace(at, 1, mine + "/t");
        const std::string earlier = work.write(
            "earlier", (c.upload ? "SRC " + mine + "/t\nDST " + server : "SRC " + server + "\nDST " + mine + "/t") +
                           "\n" + records);
        std::vector<std::string> words = {GIVE_UP, "recursive", "resume=" + earlier};
        if (c.upload) {
            words.insert(words.end(), {"upload", mine + "/t", "t"});
        } else {
            words.insert(words.end(), {"download", "t", mine + "/t"});
        }
        auto resumed = startClient(port, "alice", PASSWORD, "31", "", false, words);
        const Said said = finishSaying(*resumed);
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        ASSERT_TRUE(this->server->wait(WAIT).has_value());
        EXPECT_EQ(filesBelow(to), c.expected) << zyrtest::treeListing(to);
        for (const auto& [path, held] : c.files) {
            const std::string written = c.own.empty() ? to + "/" + path : to + "/t/" + path;
            EXPECT_EQ(zyrtest::runCommand({"cmp", from + "/" + path, written}).status, 0) << written;
        }
        // What the earlier run held is not sent again.
        const uint64_t read = c.upload ? resumed->bytesRead() : this->server->bytesRead();
        if (c.own.empty()) {
            EXPECT_LE(read, SIZE / 2 + 2 * MIB) << "sent whole";
        }
    }
}

// A resume whose record names another server is refused before anything
// moves, and the refusal says which side the record names and which one
// this transfer has.
TEST_F(EndToEndResume, ARecordOfAnotherServerIsRefusedSayingSo) {
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        putBigFiles(upload, MIB, 0);
        const std::string port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        const std::string other = port == "1" ? "2" : "1";
        const std::string side = upload ? "destination" : "source";
        const std::string named = "127.0.0.1:" + other + ":" + (upload ? "." : "big.bin");
        const std::string ours = "127.0.0.1:" + port + ":" + (upload ? "." : "big.bin");
        const Said said =
            finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false,
                                      transferWords(upload, "big.bin", {"resume=" + inTransferRecord(upload, other)})));
        EXPECT_NE(said.exitCode(), "0x0000") << said.out << said.err;
        EXPECT_NE(
            said.err.find("The resuming information is of another " + side + " (" + named + "), not of " + ours + "."),
            std::string::npos)
            << said.out << said.err;
        server->kill(SIGKILL);
        server->wait(WAIT);
    }
}

// Keep on abort without a partial directory: a transfer that ends part-way
// over a good destination leaves that destination as it was and nothing
// beside it, whichever end the receiving side is; and a resume that finds
// the good destination where its record says a file was in transfer sends
// the file whole instead of continuing the destination.
TEST_F(EndToEndResume, KeepOnAbortNeverReplacesAGoodDestinationWithPartialData) {
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string from = upload ? mine : root;
        const std::string to = upload ? root : mine;
        putBigFiles(upload, 128 * MIB, 3 * MIB);
        const std::string good = zyrtest::treeContentsDigest(to);
        const std::string listing = zyrtest::treeListing(to);

        // The sending end dies: in an upload the client, in a download the
        // server.
        std::string port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        auto client =
            startClient(port, "alice", PASSWORD, "31", "", false, transferWords(upload, "big.bin", {"keep-on-abort"}));
        killAt(*client, upload ? Victim::CLIENT : Victim::SERVER, to, 3 * MIB + 16 * MIB);
        if (HasFatalFailure()) return;
        EXPECT_EQ(zyrtest::treeContentsDigest(to), good) << "partial data replaced the destination";
        EXPECT_EQ(zyrtest::treeListing(to), listing) << "a temporary file was left";

        port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        const Said said = finishSaying(*startClient(
            port, "alice", PASSWORD, "31", "", false,
            transferWords(upload, "big.bin", {"keep-on-abort", "resume=" + inTransferRecord(upload, port)})));
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        ASSERT_TRUE(server->wait(WAIT).has_value());
        EXPECT_EQ(zyrtest::runCommand({"cmp", from + "/big.bin", to + "/big.bin"}).status, 0);
        EXPECT_EQ(zyrtest::treeListing(to), zyrtest::treeListing(from));
        fs::remove(from + "/big.bin");
        fs::remove(to + "/big.bin");
    }
}

// A mirror with keep on abort killed part-way, then run again as it was
// (not resumed): the second run sends the file whole and what the first
// kept beside it goes, where it stayed for good, run after run; a file of
// another name beside it stays.
TEST_F(EndToEndResume, AMirrorRunAgainAfterAKilledOneLeavesNothingTheFirstKept) {
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string from = upload ? mine : root;
        const std::string to = upload ? root : mine;
        zyrtest::makePatternFile(from + "/big.bin", 128 * MIB);
        const std::string own = work.write((upload ? "root" : "mine") + std::string("/.big.bin.kept"), "mine\n");
        const auto names = [&to] {
            std::set<std::string> found;
            for (const auto& entry : fs::directory_iterator(to)) found.insert(entry.path().filename().string());
            return found;
        };

        std::string port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        auto client = startClient(port, "alice", PASSWORD, "31", "", false,
                                  transferWords(upload, "big.bin", {"sync", "keep-on-abort"}));
        killAt(*client, upload ? Victim::CLIENT : Victim::SERVER, to, 16 * MIB);
        if (HasFatalFailure()) return;
        ASSERT_EQ(names().size(), 2u) << "nothing was kept";

        port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false,
                                                    transferWords(upload, "big.bin", {"sync", "keep-on-abort"})));
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        ASSERT_TRUE(server->wait(WAIT).has_value());
        EXPECT_EQ(zyrtest::runCommand({"cmp", from + "/big.bin", to + "/big.bin"}).status, 0);
        EXPECT_EQ(names(), std::set<std::string>({"big.bin", ".big.bin.kept"}));
        EXPECT_EQ(zyrtest::readFile(own), "mine\n");
        fs::remove(from + "/big.bin");
        fs::remove(to + "/big.bin");
        fs::remove(own);
    }
}

// An upload's partial file in the server's partial directory, where its
// record says big.bin was in transfer, is a hard link of a file outside
// the root, as a local user may put there: the resumed run does not
// continue it, and the file outside keeps its bytes and its mode.
TEST_F(EndToEndResume, APartialFileWithANameOutsideTheRootIsNotContinued) {
    zyrtest::makePatternFile(mine + "/big.bin", 8 * MIB);
    const std::string outside = work.file("outside.bin");
    zyrtest::makePatternFile(outside, 3 * MIB);
    ASSERT_EQ(::chmod(outside.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((root + "/.partial").c_str(), 0700), 0);
    ASSERT_EQ(::link(outside.c_str(), (root + "/.partial/big.bin").c_str()), 0);
    const std::string before = zyrtest::runCommand({"sha256sum", outside}).out;
    const std::string port = startOneSessionServer();
    ASSERT_FALSE(port.empty());
    const Said said = finishSaying(*startClient(
        port, "alice", PASSWORD, "31", "", false,
        transferWords(true, "big.bin",
                      {"keep-on-abort", "partial-dir=.partial", "resume=" + inTransferRecord(true, port)})));
    EXPECT_EQ(said.exitCode(), "0xA014") << said.out << said.err;
    EXPECT_EQ(zyrtest::runCommand({"sha256sum", outside}).out, before);
    struct stat st {};
    ASSERT_EQ(::stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A download killed at the receiving client with keep on abort leaves its
// data under ".big.bin." and six characters beside the destination, over a
// good older file or none: the resumed run continues that file, reads only
// what it lacks, and leaves nothing beside the copy.
TEST_F(EndToEndResume, AKilledDownloadsLeftoverIsContinuedAndGoes) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older file" : "a new file");
        zyrtest::makePatternFile(root + "/big.bin", 128 * MIB);
        if (older) zyrtest::makePatternFile(mine + "/big.bin", 3 * MIB, 9);
        std::string port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        auto client = startClient(port, "alice", PASSWORD, "31", "", false,
                                  transferWords(false, "big.bin", {"keep-on-abort", "record=" + record(0)}));
        killAt(*client, Victim::CLIENT, mine, 3 * MIB + 32 * MIB);
        if (HasFatalFailure()) return;
        uint64_t kept = 0;
        int leftovers = 0;
        for (const auto& [path, size] : filesBelow(mine)) {
            if (path.rfind(".big.bin.", 0) == 0 && path.size() == std::string(".big.bin.").size() + 6) {
                ++leftovers;
                kept = size;
            }
        }
        ASSERT_EQ(leftovers, 1) << zyrtest::treeListing(mine);
        ASSERT_GT(kept, 0u);

        port = startOneSessionServer();
        ASSERT_FALSE(port.empty());
        const Said said = finishSaying(*startClient(
            port, "alice", PASSWORD, "31", "", false,
            transferWords(false, "big.bin", {"keep-on-abort", "record=" + record(1), "resume=" + record(0)})));
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        ASSERT_TRUE(server->wait(WAIT).has_value());
        EXPECT_EQ(zyrtest::runCommand({"cmp", root + "/big.bin", mine + "/big.bin"}).status, 0);
        EXPECT_EQ(zyrtest::treeListing(mine), zyrtest::treeListing(root)) << "a stray was left";
        const uint64_t lacking = 128 * MIB - kept;
        EXPECT_LE(server->bytesRead(), lacking + 2 * MIB) << "sent whole: kept " << kept;
        fs::remove(root + "/big.bin");
        fs::remove(mine + "/big.bin");
    }
}

// A local copy has the kernel copy a file's bytes in extents of several
// MiB. Killed once its record names the file in transfer and a quarter of
// it has arrived, while the kernel is still copying, it leaves a
// destination that holds a prefix of the source; the resumed run continues
// that destination to a copy byte for byte, copies only what it lacks and
// leaves nothing beside it.
TEST_F(EndToEndResume, AKilledLocalCopyIsContinuedFromWhatItsDestinationHolds) {
    constexpr uint64_t SIZE = 512 * MIB;
    const std::string from = mine + "/big.bin";
    const std::string to = root + "/big.bin";
    zyrtest::makePatternFile(from, SIZE);
    const auto localCopy = [&](const std::vector<std::string>& words) {
        // No server: the client loads no certificate.
        std::vector<std::string> argv = {ZYR_TEST_CLIENT,           "",           "0", "alice", "31",
                                         "ca=" + work.file("none"), "digest=NONE"};
        argv.insert(argv.end(), words.begin(), words.end());
        argv.insert(argv.end(), {"upload", from, to});
        auto client = std::make_unique<SpawnedProgram>(argv, work.file("local.err"));
        client->write("\n");
        client->closeInput();
        return client;
    };

    auto client = localCopy({"record=" + record(0)});
    const auto deadline = std::chrono::steady_clock::now() + WAIT;
    for (;;) {
        ASSERT_FALSE(client->wait(std::chrono::milliseconds(0)).has_value()) << "the copy ended before the kill";
        client->kill(SIGSTOP);
        std::error_code ec;
        const bool underWay = fs::exists(record(0)) && zyrtest::readFile(record(0)).find(from) != std::string::npos &&
                              fs::file_size(to, ec) >= SIZE / 4 && !ec;
        if (underWay || std::chrono::steady_clock::now() >= deadline) break;
        client->kill(SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client->kill(SIGKILL);
    client->kill(SIGCONT);
    ASSERT_TRUE(client->wait(WAIT).has_value());
    std::error_code ec;
    const uint64_t kept = fs::file_size(to, ec);
    ASSERT_FALSE(ec) << "the killed copy left no destination";
    ASSERT_LT(kept, SIZE) << "the kill came after the whole file was copied";
    EXPECT_EQ(zyrtest::runCommand({"cmp", "-n", std::to_string(kept), from, to}).status, 0);

    auto resumed = localCopy({"record=" + record(1), "resume=" + record(0)});
    const Said said = finishSaying(*resumed);
    EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
    // The kernel's copy counts as read, as read(2) does.
    EXPECT_LE(resumed->bytesRead(), SIZE - kept + 2 * MIB) << "copied whole: kept " << kept;
    EXPECT_EQ(zyrtest::runCommand({"cmp", from, to}).status, 0);
    EXPECT_EQ(zyrtest::treeListing(root), zyrtest::treeListing(mine)) << "a stray was left";
    EXPECT_EQ(recordedResults(record(1))[from], "OK");
}

}  // namespace
