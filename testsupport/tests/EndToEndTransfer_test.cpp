// Files move between the test client and the test server, each its own
// process: an upload of a fixture tree and its download back, over every
// transport, cipher family and channel count, and the server's document
// root holding against paths that leave it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/FileOpenHold.h"
#include "testsupport/FileTree.h"
#include "testsupport/HttpProxy.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

class EndToEndTransfer : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        source = work.file("src");
        zyrtest::makeFileTree(source);
        root = work.file("root");
        ::mkdir(root.c_str(), 0755);
        back = work.file("back");
        ::mkdir(back.c_str(), 0755);
    }

    // Starts a server of transfers beneath root; its TCP port.
    std::string startTransferServer(std::vector<std::string> options = {}) {
        options.push_back("root=" + root);
        return startServer(options);
    }

    // One transfer: the options, the verb and its paths after the
    // connection's words; what the client said.
    Said transfer(const std::string& port, const std::string& cipher, bool deflate, std::vector<std::string> words) {
        return finishSaying(*startClient(port, "alice", PASSWORD, cipher, "", deflate, words));
    }

    void expectSameTree(const std::string& copy) {
        EXPECT_EQ(zyrtest::treeListing(copy), zyrtest::treeListing(source));
        EXPECT_EQ(zyrtest::treeContentsDigest(copy), zyrtest::treeContentsDigest(source));
    }

    // large/big of mebibytes MiB, each MiB of its own bytes; its path.
    std::string largeFile(int mebibytes) {
        ::mkdir(work.file("large").c_str(), 0755);
        const std::string big = work.file("large/big");
        std::ofstream out(big, std::ios::binary);
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761U) >> 13);
        for (int i = 0; i < mebibytes; ++i) {
            block[0] = static_cast<char>(i);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        return big;
    }

    zyrtest::TempDir work;
    std::string source;
    std::string root;
    std::string back;
};

struct Road {
    const char* name;
    const char* transport;  // the listener the client connects to
    const char* cipher;
    bool deflate;
    uint32_t channels;
    const char* digest = "SHA256";  // of chunks and files
};

// What a running process holds resident of its own, without the pages of
// its program and libraries (RssAnon in /proc); 0 when unread.
uint64_t anonymousResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string word; status >> word;) {
        uint64_t kib = 0;
        if (word == "RssAnon:" && status >> kib) return kib * 1024;
    }
    return 0;
}

void PrintTo(const Road& road, std::ostream* out) {
    *out << road.name;
}

class EndToEndTransferRoad : public EndToEndTransfer, public ::testing::WithParamInterface<Road> {};

// The tree goes up and comes back down unchanged, with the channels the
// server offered and no complaint on either side.
TEST_P(EndToEndTransferRoad, UploadsATreeAndDownloadsItBack) {
    const Road& road = GetParam();
    // Each channel's connection counts as one of the server's sessions.
    std::vector<std::string> options = {"sessions=" + std::to_string(2 * road.channels)};
    const std::string transport = road.transport;
    if (transport != "tcp") options.push_back(transport + "=0");
    if (road.channels > 1) options.push_back("channels=" + std::to_string(road.channels));
    const std::string tcp = startTransferServer(options);
    ASSERT_FALSE(tcp.empty());
    const std::string port = transport == "tcp" ? tcp : listening[transport];
    const std::string via = "transport=" + transport;
    const std::string digest = std::string("digest=") + road.digest;

    const Said up = transfer(port, road.cipher, road.deflate, {via, digest, "recursive", "upload", source, "tree"});
    EXPECT_EQ(up.exitCode(), "0x0000") << up.told();
    EXPECT_EQ(up.printed.at("reason"), "0x0000");
    const auto served = serverSession();
    EXPECT_EQ(served.at("reason"), "0x0000");
    EXPECT_EQ(served.at("channels"), std::to_string(road.channels));
    expectSameTree(root + "/tree");

    const Said down = transfer(port, road.cipher, road.deflate, {via, digest, "recursive", "download", "tree", back});
    EXPECT_EQ(down.exitCode(), "0x0000") << down.told();
    EXPECT_EQ(serverSession().at("reason"), "0x0000");
    expectSameTree(back + "/tree");
    expectQuiet(up.out + up.err + down.out + down.err);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, EndToEndTransferRoad,
    ::testing::Values(Road{"tcp_gcm", "tcp", "31", false, 1}, Road{"tcp_gcm_xxh3", "tcp", "31", false, 1, "XXH3"},
                      Road{"tcp_gcm_no_digest", "tcp", "31", false, 1, "NONE"},
                      Road{"tcp_ctr_hmac_deflate", "tcp", "25", true, 1}, Road{"tcp_cbc_vmac", "tcp", "19", false, 1},
                      Road{"tcp_cbc_hmac", "tcp", "02", false, 1}, Road{"tcp_ctr_vmac_deflate", "tcp", "29", true, 1},
                      Road{"tcp_four_channels", "tcp", "31", false, 4},
                      Road{"tcp_four_channels_deflate", "tcp", "25", true, 4}, Road{"kelv_gcm", "kelv", "31", false, 1},
                      Road{"kelv_four_channels", "kelv", "31", false, 4}, Road{"ws_gcm", "ws", "31", false, 1},
                      Road{"ws_four_channels", "ws", "31", false, 4},
                      Road{"wss_ctr_hmac_deflate", "wss", "25", true, 1},
                      Road{"wss_four_channels_deflate", "wss", "31", true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// While the server takes nothing (stopped mid-upload), what the client
// holds stays at a few chunks per queue between its threads, near 32 MiB at
// its peak: the stage in front of the socket does not fill the 16 MiB its
// queue may hold, which would raise the peak to over 60 MiB. The upload then
// finishes intact.
TEST_F(EndToEndTransfer, AStalledUploadHoldsFewChunksAheadOfTheSocket) {
    const std::string big = largeFile(256);
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    ::mkdir((root + "/up").c_str(), 0755);
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, {"upload", big, "up"});
    // Stopped once the file being written has appeared beneath the root.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::filesystem::is_empty(root + "/up") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(std::filesystem::is_empty(root + "/up")) << client->errorOutput();
    server->kill(SIGSTOP);
    // The client fills what it may while the server is stopped: its peak
    // grows until every queue in front of the full socket is full.
    uint64_t peak = client->peakResidentBytes();
    for (int stable = 0, i = 0; stable < 5 && i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const uint64_t now = client->peakResidentBytes();
        stable = now == peak ? stable + 1 : 0;
        peak = now;
    }
    server->kill(SIGCONT);
    const Said up = finishSaying(*client);
    EXPECT_EQ(up.exitCode(), "0x0000") << up.told();
    EXPECT_EQ(zyrtest::treeContentsDigest(root + "/up"), zyrtest::treeContentsDigest(work.file("large")));
    EXPECT_LT(peak, 40ULL << 20) << "the client's peak resident memory while the server was stopped";
}

// While the server writes slowly (at 64 Mbit/s), what it takes off the
// socket stays at a few chunks per queue between its threads, about 16 MiB
// above its idle size: the backlog waits in the connection, not in front of
// the stage that opens each message, whose queue may hold 16 MiB and held
// the server 30 MiB above it. Over four connections the queue that puts
// their messages back in order holds a few chunks each, not 16 MiB, which
// held the server 30 MiB above its idle size; over Kelv the receive ring
// holds 8 MiB of the backlog, not 16 (34 MiB above). The upload finishes
// intact.
TEST_F(EndToEndTransfer, ASlowWritingServerLeavesTheBacklogInTheConnection) {
    const std::string big = largeFile(40);
    struct Row {
        std::string transport;
        int channels;
        uint64_t above;  // the most the peak may lie above the idle size
    };
    // Kelv's receive ring holds 8 MiB of the backlog, and its instance's
    // batches of datagrams some more. Four connections lie 17-21 MiB above
    // idle, once 26 on a machine loaded seventy deep, against 29-30 with the
    // session-wide reorder queue.
    for (const Row& row : {Row{"tcp", 1, 24ULL << 20}, Row{"tcp", 4, 27ULL << 20}, Row{"kelv", 1, 29ULL << 20}}) {
        const std::string& transport = row.transport;
        const int channels = row.channels;
        SCOPED_TRACE(transport + ", " + std::to_string(channels) + " channels");
        const std::string tcp =
            startTransferServer({"write-limit=64000000", "channels=" + std::to_string(channels), "kelv=0"});
        ASSERT_FALSE(tcp.empty());
        const std::string port = transport == "tcp" ? tcp : listening[transport];
        const uint64_t idle = server->peakResidentBytes();
        const std::string up = "up-" + transport + std::to_string(channels);
        ::mkdir((root + "/" + up).c_str(), 0755);
        const Said said = transfer(
            port, "31", false, {"transport=" + transport, "channels=" + std::to_string(channels), "upload", big, up});
        EXPECT_EQ(said.exitCode(), "0x0000") << said.told();
        EXPECT_EQ(zyrtest::treeContentsDigest(root + "/" + up), zyrtest::treeContentsDigest(work.file("large")));
        const uint64_t peak = server->peakResidentBytes();
        EXPECT_LT(peak, idle + row.above) << "the server's peak resident memory, idle " << idle;
    }
}

// An upload on as many cores as the machine has: both sides peak at what
// their buffers hold, not at what the machine's cores add. With an
// allocator arena for each quarter of a core, each with metadata of its own
// and keeping what its threads freed apart, on 15 cores an idle server held
// 7.2 MiB of its own (2.6 with eight arenas) and an upload's client peaked
// at up to 33 MiB.
TEST_F(EndToEndTransfer, APeakMemoryDoesNotGrowWithTheCores) {
    const std::string big = largeFile(256);
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    EXPECT_LT(anonymousResidentBytes(server->pid()), 4ULL << 20) << "the idle server's own resident memory";
    ::mkdir((root + "/up").c_str(), 0755);
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, {"upload", big, "up"});
    const Said up = finishSaying(*client);
    EXPECT_EQ(up.exitCode(), "0x0000") << up.told();
    EXPECT_EQ(zyrtest::treeContentsDigest(root + "/up"), zyrtest::treeContentsDigest(work.file("large")));
    EXPECT_LT(client->peakResidentBytes(), 32ULL << 20) << "the client's peak resident memory";
    EXPECT_LT(server->peakResidentBytes(), 32ULL << 20) << "the server's peak resident memory";
}

// Uploads of many small files: the client's peak resident memory follows
// the files it has in work, not the tree's size. It grew by about 1.3 KB a
// file, all the records the walk had found ahead of what the server had
// confirmed; a tree four times as large now costs little more (with no
// bound on the files in work, 20,000 files peak 18 MB over 5,000, at 45.5
// MB). On a loaded machine one upload's peak lies up to several megabytes
// over its level, from what its queues held while the server waited for a
// core (5,000 files peaked at 26.3-32.1 MB in 24 runs eight at once, 20,000
// at 29.9-48.0): each tree is uploaded twice, its level the lower peak, and
// 20,000 files may lie two thirds of the unbounded growth over 5,000.
TEST_F(EndToEndTransfer, ThePeakMemoryOfAnUploadStaysLevelAsItsFilesMultiply) {
    const std::string port = startTransferServer({"sessions=4"});
    ASSERT_FALSE(port.empty());
    const auto levelOfUpload = [&](const std::string& name, int files) -> uint64_t {
        const std::string tree = work.file(name);
        ::mkdir(tree.c_str(), 0755);
        for (int i = 0; i < files; ++i) {
            const std::string folder = tree + "/d" + std::to_string(i / 100);
            if (i % 100 == 0) ::mkdir(folder.c_str(), 0755);
            std::ofstream(folder + "/f" + std::to_string(i % 100)) << "file " << i << "\n";
        }
        uint64_t level = 0;
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(zyrtest::runCommand({"rm", "-rf", root + "/" + name}).status, 0);
            auto client = startClient(port, "alice", PASSWORD, "31", "", false,
                                      {"digest=NONE", "recursive", "upload", tree, "."});
            const Said up = finishSaying(*client);
            EXPECT_EQ(up.exitCode(), "0x0000") << up.told();
            EXPECT_EQ(zyrtest::treeContentsDigest(root + "/" + name), zyrtest::treeContentsDigest(tree));
            const uint64_t peak = client->peakResidentBytes();
            level = run == 0 ? peak : std::min(level, peak);
        }
        return level;
    };
    const uint64_t few = levelOfUpload("few", 5000);
    const uint64_t many = levelOfUpload("many", 20000);
    ASSERT_GT(few, 0U);
    std::printf("[ figures ] peak of 5,000 files %llu bytes, of 20,000 %llu\n", static_cast<unsigned long long>(few),
                static_cast<unsigned long long>(many));
    EXPECT_LT(many, few + (12ULL << 20)) << "peak of 5,000 files " << few << " bytes, of 20,000 " << many;
}

// A WebSocket over TLS through a proxy that asks for a password carries a
// transfer up and back as it carries any operation.
struct ProxyRoad {
    zyrtest::HttpProxy::Kind kind;
    const char* name;
};

void PrintTo(const ProxyRoad& road, std::ostream* out) {
    *out << road.name;
}

class EndToEndTransferProxy : public EndToEndTransfer, public ::testing::WithParamInterface<ProxyRoad> {};

TEST_P(EndToEndTransferProxy, UploadsAndDownloadsThroughAnAuthenticatingProxy) {
    const ProxyRoad& road = GetParam();
    if (!zyrtest::HttpProxy::available(road.kind)) GTEST_SKIP() << road.name << " is missing";
    zyrtest::HttpProxy proxy(road.kind, "carol", "proxy-pw-7");
    ASSERT_FALSE(startTransferServer({"wss=0", "sessions=2"}).empty());
    const std::vector<std::string> via = {"transport=wss", "proxy=" + proxy.address(), "proxy-user=carol", "recursive"};
    auto run = [&](std::vector<std::string> words) {
        words.insert(words.begin(), via.begin(), via.end());
        return finishSaying(*startClient(listening["wss"], "alice", PASSWORD, "31", "", false, words, "proxy-pw-7"));
    };
    const Said up = run({"upload", source, "tree"});
    EXPECT_EQ(up.exitCode(), "0x0000") << up.told() << proxy.log();
    expectSameTree(root + "/tree");
    const Said down = run({"download", "tree", back});
    EXPECT_EQ(down.exitCode(), "0x0000") << down.told() << proxy.log();
    expectSameTree(back + "/tree");
}

INSTANTIATE_TEST_SUITE_P(Proxies, EndToEndTransferProxy,
                         ::testing::Values(ProxyRoad{zyrtest::HttpProxy::Kind::TINYPROXY, "tinyproxy"},
                                           ProxyRoad{zyrtest::HttpProxy::Kind::SQUID_BASIC, "squid_basic"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Paths that leave the document root are refused, and nothing outside it
// is written or read.
TEST_F(EndToEndTransfer, TheDocumentRootHoldsAgainstPathsThatLeaveIt) {
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    const Said out = transfer(port, "31", false, {"recursive", "upload", source, "../outside"});
    EXPECT_NE(out.exitCode(), "0x0000");
    struct stat st {};
    EXPECT_NE(::stat(work.file("outside").c_str(), &st), 0) << "written outside the document root";

    const std::string secret = work.file("secret.txt");
    zyrtest::runCommand({"sh", "-c", "echo not yours > \"$1\"", "sh", secret});
    const Said in = transfer(port, "31", false, {"download", secret, back});
    EXPECT_NE(in.exitCode(), "0x0000");
    EXPECT_NE(::stat((back + "/secret.txt").c_str(), &st), 0) << "read outside the document root";
}

// Without the modes kept, each folder a transfer makes starts from the
// source folder's permission bits under the receiving side's umask, as
// cp -r makes it and as the files are made: private folders stay private
// both ways.
TEST_F(EndToEndTransfer, NewFoldersTakeTheSourcesPermissionBitsUnderTheUmask) {
    const std::string tree = work.file("modes");
    for (const auto& [folder, mode] : std::vector<std::pair<std::string, mode_t>>{
             {"", 0775}, {"/private", 0700}, {"/private/inner", 0750}, {"/shared", 0777}}) {
        ASSERT_EQ(::mkdir((tree + folder).c_str(), 0700), 0);
        ASSERT_EQ(::chmod((tree + folder).c_str(), mode), 0);
    }
    const std::string secret = work.write("modes/private/inner/f.txt", "mine\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0640), 0);
    const auto copied = [](const std::string& umask, const std::string& from, const std::string& to) {
        return zyrtest::runCommand({"sh", "-c", "umask " + umask + " && cp -r \"$1\" \"$2\"", "sh", from, to}).status ==
               0;
    };
    // Each side a umask of its own.
    serverWrapper = {"/bin/sh", "-c", "umask 027; exec \"$@\"", "sh"};
    clientEnvironment = {"/bin/sh", "-c", "umask 002; exec \"$@\"", "sh"};
    const std::string port = startTransferServer({"sessions=2"});
    ASSERT_FALSE(port.empty());
    const Said up = transfer(port, "31", false, {"recursive", "upload", tree, "up"});
    ASSERT_EQ(up.exitCode(), "0x0000") << up.err;
    ASSERT_TRUE(copied("027", tree, work.file("cp-up")));
    EXPECT_EQ(zyrtest::treeWithOwners(root + "/up"), zyrtest::treeWithOwners(work.file("cp-up")));

    const Said down = transfer(port, "31", false, {"recursive", "download", "up", back + "/down"});
    ASSERT_EQ(down.exitCode(), "0x0000") << down.err;
    ASSERT_TRUE(copied("002", root + "/up", work.file("cp-down")));
    EXPECT_EQ(zyrtest::treeWithOwners(back + "/down"), zyrtest::treeWithOwners(work.file("cp-down")));
}

// Without the modes kept, a file that replaces a regular file keeps that
// file's mode and a new file takes the source's under the umask, both ways,
// as rsync without -p leaves them on a twin of the receiving side's tree.
TEST_F(EndToEndTransfer, AReplacedFileKeepsItsModeAsRsyncWithoutPermissionsLeavesIt) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    struct Row {
        const char* name;
        mode_t source;
        mode_t old;  // 0: none there yet
    };
    const Row rows[] = {
        {"private", 0644, 0600}, {"shared", 0600, 0644}, {"run", 0644, 0755}, {"script", 0755, 0640}, {"new", 0640, 0}};
    // Under dir/modes: each row's file with the source's or the old mode.
    const auto make = [&](const std::string& dir, bool old) {
        ::mkdir(dir.c_str(), 0755);
        ::mkdir((dir + "/modes").c_str(), 0755);
        for (const Row& row : rows) {
            if (old && row.old == 0) continue;
            const std::string path = dir + "/modes/" + row.name;
            zyrtest::makePatternFile(path, old ? 1000 : 70000, old ? 9 : 1);
            ASSERT_EQ(::chmod(path.c_str(), old ? row.old : row.source), 0);
        }
    };
    const std::string port = startTransferServer({"sessions=2"});
    ASSERT_FALSE(port.empty());
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string from = upload ? work.file("mine") : root + "/theirs";
        const std::string to = upload ? root + "/up" : back;
        make(from, false);
        make(to, true);
        make(work.file(upload ? "twin-up" : "twin-down"), true);
        const Said said = upload ? transfer(port, "31", false, {"recursive", "upload", from + "/modes", "up"})
                                 : transfer(port, "31", false, {"recursive", "download", "theirs/modes", back});
        ASSERT_EQ(said.exitCode(), "0x0000") << said.told();
        const auto rsync =
            zyrtest::runCommand({"rsync", "-r", from + "/modes", work.file(upload ? "twin-up" : "twin-down")});
        ASSERT_EQ(rsync.status, 0) << rsync.err;
        EXPECT_EQ(zyrtest::treeWithOwners(to + "/modes"),
                  zyrtest::treeWithOwners(work.file(upload ? "twin-up" : "twin-down") + "/modes"));
        EXPECT_EQ(zyrtest::treeContentsDigest(to + "/modes"), zyrtest::treeContentsDigest(from + "/modes"));
    }
}

// An in-place upload outside the synchronisation mode writes the file into
// the one already there, whatever that holds: a shorter or an equally long
// file ended "Internal error" and kept its old bytes, a resume being judged
// by digests the sending side never made. It ends as rsync --inplace -I leaves
// a twin of it: the source's bytes in the same inode.
TEST_F(EndToEndTransfer, AnInPlaceUploadOverwritesWhatTheDestinationHoldsAsRsyncDoes) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    const std::string mine = work.file("mine.bin");
    zyrtest::makePatternFile(mine, 1000000, 3);
    const std::string bytes = zyrtest::readFile(mine);
    struct Row {
        const char* name;
        std::string old;
    };
    const Row rows[] = {{"its_first_part", bytes.substr(0, 300000)},
                        {"shorter", std::string(300000, 'x')},
                        {"equally_long", std::string(bytes.size(), 'x')},
                        {"longer", bytes + std::string(500000, 'x')},
                        {"empty", ""}};
    const auto inodeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const std::string port = startTransferServer({"sessions=" + std::to_string(std::size(rows))});
    ASSERT_FALSE(port.empty());
    ::mkdir(work.file("twin").c_str(), 0755);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string there = work.write("root/" + std::string(row.name), row.old);
        const std::string twin = work.write("twin/" + std::string(row.name), row.old);
        const ino_t inode = inodeOf(there);
        const Said said = transfer(port, "31", false, {"inplace", "upload", mine, row.name});
        EXPECT_EQ(said.exitCode(), "0x0000") << said.told();
        // A copy, not a mirror: sent whatever the size and time say.
        const auto rsync = zyrtest::runCommand({"rsync", "--inplace", "--ignore-times", mine, twin});
        ASSERT_EQ(rsync.status, 0) << rsync.err;
        const std::string arrived = zyrtest::readFile(there);
        EXPECT_TRUE(arrived == zyrtest::readFile(twin)) << arrived.size() << " bytes arrived";
        EXPECT_TRUE(arrived == bytes) << arrived.size() << " bytes arrived";
        EXPECT_EQ(inodeOf(there), inode) << "not written in place";
    }
}

// A folder whose path below the source reaches 2,048 bytes is passed over
// with what it holds, and the walk goes on: with the default fail action,
// which halts at a failed file, every other entry arrives all the same, both
// ways. The transfer's exit code is the reason of a name that cannot be held
// (0x9006), and the requesting side's result record and its output name
// the folder, in a download as in an upload (the record's line cut at the
// record's line length).
TEST_F(EndToEndTransfer, AFolderWithAPathTooLongIsPassedOverAndTheRestArrives) {
    const std::string deep = work.file("deep");
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
    // Beside the deep chain, folders and files enough that some of them come
    // after it in any listing order.
    for (int i = 0; i < 12; ++i) {
        const std::string beside = "deep/beside" + std::to_string(i);
        ASSERT_EQ(::mkdir(work.file(beside).c_str(), 0755), 0);
        work.write(beside + "/g.txt", std::to_string(i) + "\n");
        work.write("deep/h" + std::to_string(i) + ".txt", std::to_string(i) + "\n");
    }
    std::string level = deep;
    for (int i = 0; i < 15; ++i) {
        level += "/" + std::to_string(10 + i) + std::string(248, 'x');
        ASSERT_EQ(::mkdir(level.c_str(), 0755), 0);
        zyrtest::runCommand({"sh", "-c", "echo $2 > \"$1\"/f.txt", "sh", level, std::to_string(i)});
    }
    const auto count = [](const std::string& top, const char* name) {
        return zyrtest::runCommand({"sh", "-c", "find \"$1\" -name \"$2\" | wc -l", "sh", top, name}).out;
    };
    const auto failedIn = [](const std::string& record) {
        std::vector<std::string> failed;
        std::istringstream lines(zyrtest::readFile(record));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("NG ", 0) == 0) failed.push_back(line);
        return failed;
    };
    const std::string port = startTransferServer({"sessions=2"});
    ASSERT_FALSE(port.empty());

    const auto check = [&](const Said& said, const std::string& top, const std::string& record) {
        EXPECT_EQ(said.exitCode(), "0x9006") << said.told();
        EXPECT_EQ(serverReason(), "0x9006");
        EXPECT_EQ(count(top, "f.txt"), "8\n");  // the levels whose folder's path stays below 2,048 bytes
        EXPECT_EQ(count(top, "g.txt"), "12\n") << said.told();
        EXPECT_EQ(count(top, "h*.txt"), "12\n") << said.told();
        const auto failed = failedIn(record);
        ASSERT_EQ(failed.size(), 1u) << zyrtest::readFile(record);
        EXPECT_EQ(failed.front().rfind("NG 9006 FT ", 0), 0u) << failed.front();
        EXPECT_NE(failed.front().find("/deep/10xxx"), std::string::npos) << failed.front();
        // The client names the folder passed over (its line cut at the log
        // line's length), whichever side's walk passed it.
        EXPECT_NE((said.out + said.err).find("/deep/10" + std::string(248, 'x')), std::string::npos) << said.told();
    };
    const Said up = transfer(port, "31", false, {"recursive", "record=" + work.file("up.rec"), "upload", deep, "up"});
    check(up, root + "/up", work.file("up.rec"));

    ASSERT_EQ(zyrtest::runCommand({"cp", "-r", deep, root + "/deep"}).status, 0);
    const Said down = transfer(port, "31", false,
                               {"recursive", "record=" + work.file("down.rec"), "download", "deep", back + "/down"});
    check(down, back + "/down", work.file("down.rec"));
}

// A chain of folders that hold only folders, its last one's path too long,
// arrives as rsync -a leaves it: every folder within the length is made
// although nothing inside it arrives, and the last one is passed over with
// the reason of a name that cannot be held; the result record calls none of
// the made ones failed and the passed-over one not completed. An empty chain
// beside it arrives as well. Both ways.
TEST_F(EndToEndTransfer, FoldersThatHoldOnlyFoldersAreMadeUpToTheOnePassedOver) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    const std::string top = work.file("chain");
    ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
    std::string level = top;
    std::vector<std::string> levels;  // below the chain's top, d0 to d8
    std::string below;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "d" + std::to_string(i) + std::string(238, 'y');
        below += (below.empty() ? "" : "/") + name;
        levels.push_back(below);
        level += "/" + name;
        ASSERT_EQ(::mkdir(level.c_str(), 0755), 0) << level;
    }
    ASSERT_EQ(zyrtest::runCommand({"mkdir", "-p", top + "/e0/e1/e2"}).status, 0);
    const auto listing = [](const std::string& at) {
        return zyrtest::runCommand({"sh", "-c", "cd \"$1\" && find . -type d | sort", "sh", at}).out;
    };
    const auto recordOf = [](const std::string& record, const std::string& path) {
        std::vector<std::string> said;
        std::istringstream lines(zyrtest::readFile(record));
        for (std::string line; std::getline(lines, line);) {
            if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0)
                said.push_back(line.substr(0, line.find(' ', 3)));
        }
        return said;
    };
    // rsync's copy of the same tree, without the last folder, which rsync
    // refuses only beyond its own longer limit.
    const std::string twin = work.file("twin");
    ::mkdir(twin.c_str(), 0755);
    ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", top, twin}).status, 0);
    std::string expected;
    std::istringstream made(listing(twin + "/chain"));
    for (std::string line; std::getline(made, line);)
        if (line.find("/d8") == std::string::npos) expected += line + "\n";
    ASSERT_NE(expected.find("/d7"), std::string::npos);

    const std::string port = startTransferServer({"sessions=2"});
    ASSERT_FALSE(port.empty());
    const auto check = [&](const Said& said, const std::string& copy, const std::string& record) {
        EXPECT_EQ(said.exitCode(), "0x9006") << said.told();
        EXPECT_EQ(serverReason(), "0x9006");
        EXPECT_EQ(listing(copy), expected) << said.told();
        const std::string text = zyrtest::readFile(record);
        for (size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(i);
            for (const std::string& said : recordOf(record, levels[i])) {
                EXPECT_EQ(said.rfind(i + 1 < levels.size() ? "OK " : "NG 9006", 0), 0u) << said << "\n" << text;
            }
        }
    };
    const Said up = transfer(port, "31", false, {"recursive", "record=" + work.file("up.rec"), "upload", top, "up"});
    check(up, root + "/up", work.file("up.rec"));

    ASSERT_EQ(zyrtest::runCommand({"cp", "-r", top, root + "/chain"}).status, 0);
    const Said down = transfer(port, "31", false,
                               {"recursive", "record=" + work.file("down.rec"), "download", "chain", back + "/down"});
    check(down, back + "/down", work.file("down.rec"));
}

// A mirror made again after a file and a folder swapped kinds at the source
// (x a file, then a folder; y a folder, then a file) arrives as
// rsync -a --delete leaves the same change, in the copy mode that mirrors
// and in the rsync-like synchronisation with deletion alike, downloaded and
// uploaded.
TEST_F(EndToEndTransfer, AMirrorFollowsFilesAndFoldersThatSwappedKinds) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    const auto make = [](const std::string& at, const std::string& script) {
        ASSERT_EQ(zyrtest::runCommand({"sh", "-c", "mkdir -p \"$1\" && cd \"$1\" && " + script, "sh", at}).status, 0);
    };
    const std::string before =
        "echo x > x && mkdir y && echo inner > y/inner && mkdir y/deeper && "
        "echo d > y/deeper/d && echo kept > kept";
    const std::string after = "rm x && mkdir x && echo new > x/inside && rm -r y && echo y > y";
    const std::string port = startTransferServer({"sessions=8"});
    ASSERT_FALSE(port.empty());
    for (const bool upload : {false, true}) {
        for (const auto& words : {std::vector<std::string>{"mode=SYNC"}, std::vector<std::string>{"sync", "delete"}}) {
            const std::string name = std::string(upload ? "up-" : "down-") + words.front();
            SCOPED_TRACE(name);
            const std::string top = upload ? work.file("top") : root + "/top";
            ASSERT_EQ(zyrtest::runCommand({"rm", "-rf", top}).status, 0);
            make(top, before);
            const std::string mirror = upload ? root + "/" + name : back + "/" + name;
            const std::string judged = work.file("judged-" + name);
            ::mkdir(mirror.c_str(), 0755);
            const std::string record = work.file("record-" + name);
            std::vector<std::string> args = {"recursive", "record=" + record};
            args.insert(args.end(), words.begin(), words.end());
            if (upload) {
                args.insert(args.end(), {"upload", top, name});
            } else {
                args.insert(args.end(), {"download", "top", mirror});
            }
            const Said first = transfer(port, "31", false, args);
            ASSERT_EQ(first.exitCode(), "0x0000") << first.told();
            EXPECT_EQ(serverReason(), "0x0000");
            ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "--delete", top, judged}).status, 0);

            make(top, after);
            const Said again = transfer(port, "31", false, args);
            EXPECT_EQ(again.exitCode(), "0x0000") << again.told();
            EXPECT_EQ(serverReason(), "0x0000");
            ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "--delete", top, judged}).status, 0);
            EXPECT_EQ(zyrtest::treeListing(mirror + "/top"), zyrtest::treeListing(judged + "/top"))
                << zyrtest::readFile(record);
            EXPECT_EQ(zyrtest::treeContentsDigest(mirror + "/top"), zyrtest::treeContentsDigest(judged + "/top"));
        }
    }
}

// The rsync-like synchronisation runs as the desktop client's rsync -a:
// a folder replaced by a link to its sibling at the source becomes that
// link in the mirror, and the mirror made twice more stays as
// rsync -a --delete leaves it, downloaded and uploaded.
TEST_F(EndToEndTransfer, TheSynchronisationMirrorsAFolderReplacedByALink) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    const auto sh = [](const std::string& at, const std::string& script) {
        ASSERT_EQ(zyrtest::runCommand({"sh", "-c", "mkdir -p \"$1\" && cd \"$1\" && " + script, "sh", at}).status, 0);
    };
    const std::string port = startTransferServer({"sessions=6"});
    ASSERT_FALSE(port.empty());
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string name = upload ? "up" : "down";
        const std::string top = upload ? work.file("top") : root + "/top";
        sh(top, "mkdir d e && echo a > d/a && echo b > e/b");
        const std::string mirror = (upload ? root : back) + "/" + name;
        const std::string judged = work.file("judged-" + name);
        ::mkdir(mirror.c_str(), 0755);
        const std::vector<std::string> words = {
            "recursive",           "sync", "delete", upload ? "upload" : "download", upload ? top : "top",
            upload ? name : mirror};
        ASSERT_EQ(transfer(port, "31", false, words).exitCode(), "0x0000");
        sh(top, "rm -r d && ln -s e d");
        for (int run = 0; run < 2; ++run) {
            const Said said = transfer(port, "31", false, words);
            EXPECT_EQ(said.exitCode(), "0x0000") << said.told();
        }
        ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "--delete", top, judged}).status, 0);
        EXPECT_EQ(zyrtest::treeListing(mirror + "/top"), zyrtest::treeListing(judged + "/top"));
    }
}

// The statistics lines of an rsync-style output: each "Label: value" line
// under its label, the two closing lines under "sent" and "total size".
std::map<std::string, std::string> statisticsOf(const std::string& out) {
    static const std::regex labelled("([A-Z][A-Za-z ]+): (.*)");
    std::map<std::string, std::string> lines;
    std::istringstream in(out);
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, match, labelled)) {
            lines[match[1]] = match[2];
        } else if (line.rfind("sent ", 0) == 0) {
            lines["sent"] = line;
        } else if (line.rfind("total size is ", 0) == 0) {
            lines["total size"] = line;
        }
    }
    return lines;
}

std::string lineOf(const std::map<std::string, std::string>& lines, const std::string& label) {
    const auto line = lines.find(label);
    return line == lines.end() ? "(none)" : line->second;
}

// rsync's created-files figure as the summary writes it: the total, then
// the regular files and the folders. rsync leaves out a kind it made none
// of (every kind when it made nothing) and names links apart, which the
// summary counts in the total only.
std::string createdInOurForm(const std::string& rsync) {
    const auto kind = [&rsync](const std::string& name) {
        std::smatch match;
        return std::regex_search(rsync, match, std::regex(name + ": ([0-9]{1,3}(,[0-9]{3})*)")) ? match[1].str()
                                                                                                : std::string("0");
    };
    return rsync.substr(0, rsync.find(' ')) + " (reg: " + kind("reg") + ", dir: " + kind("dir") + ")";
}

uint64_t numberOf(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return std::stoull(text);
}

// Every statistics line rsync prints, judged against ours: the figures of
// the tree and the run are rsync's; what depends on the protocol (the bytes
// each way) or on timing (the speed) only has rsync's form; the closing
// size and speed-up are of the bytes sent, where rsync's are of the whole
// tree. The lines rsync has beyond these the summary does not print.
void expectStatisticsAsRsyncs(const std::string& rsyncOut, const std::string& ourOut, bool upload) {
    const auto theirs = statisticsOf(rsyncOut);
    const auto ours = statisticsOf(ourOut);
    EXPECT_EQ(lineOf(ours, "Number of created files"), createdInOurForm(lineOf(theirs, "Number of created files")));
    EXPECT_EQ(lineOf(ours, "Number of regular files transferred"),
              lineOf(theirs, "Number of regular files transferred"));
    const std::string size = lineOf(ours, "Total transferred file size");
    EXPECT_EQ(size + " bytes", lineOf(theirs, "Total transferred file size"));

    const std::regex number("[0-9]{1,3}(,[0-9]{3})*");
    for (const char* label : {"Total bytes sent", "Total bytes received"}) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(std::regex_match(lineOf(theirs, label), number));
        ASSERT_TRUE(std::regex_match(lineOf(ours, label), number)) << ourOut;
    }
    EXPECT_GE(numberOf(lineOf(ours, upload ? "Total bytes sent" : "Total bytes received")), numberOf(size));
    std::smatch match;
    const std::string sent = lineOf(ours, "sent");
    ASSERT_TRUE(std::regex_match(sent, match, std::regex("sent (\\S+) bytes  received (\\S+) bytes (\\S+) bytes/sec")))
        << sent;
    EXPECT_EQ(match[1], lineOf(ours, "Total bytes sent"));
    EXPECT_EQ(match[2], lineOf(ours, "Total bytes received"));
    EXPECT_TRUE(std::regex_match(match[3].str(), number)) << sent;
    EXPECT_TRUE(
        std::regex_match(lineOf(theirs, "sent"), std::regex("sent \\S+ bytes  received \\S+ bytes  \\S+ bytes/sec")));
    const std::string total = lineOf(ours, "total size");
    ASSERT_TRUE(std::regex_match(total, match, std::regex("total size is (\\S+) speedup is ([0-9]+\\.[0-9]{2})")))
        << total;
    EXPECT_EQ(match[1], size);
    EXPECT_TRUE(std::regex_match(lineOf(theirs, "total size"), std::regex("total size is \\S+  speedup is [0-9.]+")));

    const std::set<std::string> judged = {
        "Number of created files", "Number of regular files transferred", "Total transferred file size",
        "Total bytes sent", "Total bytes received", "sent", "total size",
        // Not in the summary.
        "Number of files", "Number of deleted files", "Total file size", "Literal data", "Matched data",
        "File list size", "File list generation time", "File list transfer time"};
    for (const auto& line : theirs) EXPECT_TRUE(judged.count(line.first) == 1) << "rsync printed " << line.first;
}

// An rsync-style run with statistics and progress prints what rsync -a
// --stats --progress prints of the same tree of files, folders and links:
// each file's name and finished progress line, and the statistics, both
// ways, into an empty folder and then once more with nothing to do.
TEST_F(EndToEndTransfer, AnRsyncStyleRunPrintsStatisticsAndProgressAsRsyncDoes) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    for (const bool upload : {true, false}) {
        const std::string top = upload ? work.file("up/top") : root + "/top";
        std::filesystem::create_directories(top + "/d/e");
        std::ofstream(top + "/a") << "hello\n";
        std::ofstream(top + "/d/b") << std::string(5000, 'b');
        std::ofstream(top + "/d/e/c") << std::string(70000, 'c');
        ASSERT_EQ(::symlink("a", (top + "/l").c_str()), 0);
        ASSERT_EQ(::symlink("../a", (top + "/d/l2").c_str()), 0);
        const std::string into = upload ? "ours" : back + "/ours";
        std::filesystem::create_directories(upload ? root + "/ours" : into);
        const std::string judged = work.file(upload ? "judged-up" : "judged-down");
        for (const bool fresh : {true, false}) {
            SCOPED_TRACE(std::string(upload ? "upload" : "download") + (fresh ? ", fresh" : ", up to date"));
            const Said ours = transfer(
                port, "31", false,
                {"recursive", "sync", "stats", "progress", upload ? "upload" : "download", upload ? top : "top", into});
            ASSERT_EQ(ours.exitCode(), "0x0000") << ours.told();
            const zyrtest::CommandResult theirs =
                zyrtest::runCommand({"rsync", "-a", "--stats", "--progress", top, judged});
            ASSERT_EQ(theirs.status, 0) << theirs.err;
            for (const char* line : {"\ntop/a\n", "\ntop/d/b\n", " 5,000 100% ", "\ntop/d/e/c\n", " 70,000 100% "}) {
                SCOPED_TRACE(line);
                EXPECT_EQ(("\n" + theirs.out).find(line) != std::string::npos, fresh) << theirs.out;
                EXPECT_EQ(("\n" + ours.out).find(line) != std::string::npos, fresh) << ours.out;
            }
            expectStatisticsAsRsyncs(theirs.out, ours.out, upload);
        }
    }
}

// A FIFO and a socket in a tree are not sent, and an rsync-style run with
// the skip messages on names each as rsync names it, whichever side walks
// the tree: "skipping non-regular file "top/sub/fifo"".
TEST_F(EndToEndTransfer, AFifoAndASocketPassedOverAreNamedAsRsyncNamesThem) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string parent = upload ? work.file("up") : root + "/down";
        const std::string top = parent + "/top";
        std::filesystem::create_directories(top + "/sub");
        std::ofstream(top + "/a") << "a\n";
        ASSERT_EQ(::mkfifo((top + "/sub/fifo").c_str(), 0644), 0);
        ASSERT_TRUE(
            zyrtest::runCommand({"python3", "-c", "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])",
                                 top + "/sub/sock"})
                .status == 0);
        const std::string into = upload ? "into-up" : back + "/into-down";
        std::filesystem::create_directories((upload ? root + "/" : std::string()) + into);
        const Said ours = transfer(
            port, "31", false,
            {"recursive", "sync", "info=skip", upload ? "upload" : "download", upload ? top : "down/top", into});
        ASSERT_EQ(ours.exitCode(), "0x0000") << ours.told();
        // rsync -a sends special files (-D); without it rsync passes them
        // over, as the run without the specials option here does.
        const zyrtest::CommandResult theirs = zyrtest::runCommand({"rsync", "-rlpt", top, work.file("judged")});
        for (const char* name : {"fifo", "sock"}) {
            const std::string line = std::string("skipping non-regular file \"top/sub/") + name + "\"\n";
            EXPECT_NE(theirs.out.find(line), std::string::npos) << theirs.out << theirs.err;
            EXPECT_EQ(countOf(ours.out, line), 1u) << ours.told();
        }
        EXPECT_TRUE(std::filesystem::exists((upload ? root + "/" : std::string()) + into + "/top/a"));
        EXPECT_FALSE(std::filesystem::exists((upload ? root + "/" : std::string()) + into + "/top/sub/fifo"));
    }
}

// A delete-timing switch of an rsync-like synchronisation deletes only
// with the deletion asked for: alone it deletes nothing and the transfer
// runs as without it, both ways (the server's side reads the switches from
// the client's REQUEST); with delete, what the source lacks goes.
TEST_F(EndToEndTransfer, TheDeleteTimingSwitchesDeleteOnlyWithTheDeletion) {
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    int run = 0;
    for (const bool upload : {false, true}) {
        for (const char* timing : {"delete-before", "delete-after"}) {
            for (const bool deleting : {false, true}) {
                const std::string name = "m" + std::to_string(++run);
                SCOPED_TRACE(name + (upload ? " upload " : " download ") + timing + (deleting ? " delete" : ""));
                const std::string top = upload ? work.file(name) : root + "/" + name;
                std::filesystem::create_directories(top + "/d");
                std::ofstream(top + "/a") << "a\n";
                std::ofstream(top + "/d/b") << "b\n";
                // The copy lands in the folder of the source's name beneath
                // the destination, where it finds a file the source lacks.
                const std::string destination = "into-" + name;
                const std::string parent = (upload ? root : back) + "/" + destination;
                const std::string mirror = parent + "/" + name;
                std::filesystem::create_directories(mirror);
                std::ofstream(mirror + "/extra") << "x\n";
                std::vector<std::string> words = {"recursive", "sync", timing};
                if (deleting) words.push_back("delete");
                words.insert(words.end(),
                             {upload ? "upload" : "download", upload ? top : name, upload ? destination : parent});
                const Said said = transfer(port, "31", false, words);
                EXPECT_EQ(said.exitCode(), "0x0000") << said.told();
                EXPECT_EQ(zyrtest::readFile(mirror + "/a"), "a\n");
                EXPECT_EQ(zyrtest::readFile(mirror + "/d/b"), "b\n");
                EXPECT_EQ(std::filesystem::exists(mirror + "/extra"), !deleting);
            }
        }
    }
}

// A link to a folder named alone as the source goes to a new name as the
// link itself, as cp -r and rsync -a make it, and into a folder that is
// there as the link beside the rest: uploaded and downloaded, as a copy and
// as the rsync-like synchronisation.
TEST_F(EndToEndTransfer, ALinkToAFolderGivenAsTheSourceArrivesAsTheLink) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    for (const std::string& at : {work.file("lk"), root + "/lk"}) {
        ASSERT_EQ(zyrtest::runCommand(
                      {"sh", "-c", "mkdir -p \"$1/dir\" && echo f > \"$1/dir/f\" && ln -s dir \"$1/lnk\"", "sh", at})
                      .status,
                  0);
    }
    // What a link holds, or "no link".
    const auto linkText = [](const std::string& path) {
        char text[64];
        const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
        return length < 0 ? std::string("no link") : std::string(text, static_cast<size_t>(length));
    };
    const std::string judged = work.file("judged");
    ::mkdir(judged.c_str(), 0755);
    ASSERT_EQ(zyrtest::runCommand({"cp", "-r", work.file("lk/lnk"), judged + "/by-cp"}).status, 0);
    ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", work.file("lk/lnk"), judged + "/by-rsync"}).status, 0);
    const std::string port = startTransferServer({"sessions=8"});
    ASSERT_FALSE(port.empty());
    for (const bool upload : {true, false}) {
        for (const char* how : {"recursive", "sync"}) {
            SCOPED_TRACE(std::string(upload ? "upload " : "download ") + how);
            const std::string name = std::string(upload ? "up-" : "down-") + how;
            const std::string place = upload ? root : back;
            std::vector<std::string> words = {"recursive"};
            if (std::string(how) == "sync") words.emplace_back("sync");
            const auto run = [&](const std::string& to) {
                std::vector<std::string> all = words;
                all.insert(all.end(), {upload ? "upload" : "download", upload ? work.file("lk/lnk") : "lk/lnk",
                                       upload ? to : place + "/" + to});
                const Said said = transfer(port, "31", false, all);
                EXPECT_EQ(said.exitCode(), "0x0000") << said.told();
            };
            run(name);
            EXPECT_EQ(linkText(place + "/" + name), "dir");
            EXPECT_EQ(linkText(judged + "/by-cp"), "dir");
            EXPECT_EQ(linkText(judged + "/by-rsync"), "dir");
            ::mkdir((place + "/" + name + "-there").c_str(), 0755);
            run(name + "-there");
            EXPECT_EQ(linkText(place + "/" + name + "-there/lnk"), "dir");
        }
    }
}

// A partial directory the user names by an absolute path outside the
// destination is the user's to choose: a download writes through it and
// ends as a copy of the tree, leaving nothing there. The same directory
// sent by the client to the server in an upload is the peer's, which the
// server does not write outside its destination.
TEST_F(EndToEndTransfer, AUsersOwnPartialDirectoryMayLieOutsideTheDestination) {
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    const Said up = transfer(port, "31", false, {"recursive", "upload", source, "tree"});
    ASSERT_EQ(up.exitCode(), "0x0000") << up.err;

    const std::string parts = work.file("parts");
    const Said down = transfer(port, "31", false, {"recursive", "partial-dir=" + parts, "download", "tree", back});
    EXPECT_EQ(down.exitCode(), "0x0000") << down.out << down.err << server->errorOutput();
    expectSameTree(back + "/tree");
    EXPECT_TRUE(!std::filesystem::exists(parts) || std::filesystem::is_empty(parts));

    const std::string peers = work.file("peers");
    transfer(port, "31", false, {"recursive", "partial-dir=" + peers, "upload", source, "again"});
    EXPECT_FALSE(std::filesystem::exists(peers)) << "the server wrote where the peer told it";
}

// A folder for temporary files or partial data that the user names on
// another file system than the destination (either on the memory file
// system) cannot be committed from by a rename: the download arrives all the
// same, nothing stays in that folder, and the client tells that it wrote
// beside the destination instead.
TEST_F(EndToEndTransfer, ASavingFolderOnAnotherFileSystemFallsBackBesideTheDestination) {
    char memory[] = "/dev/shm/zyrsavingXXXXXX";
    if (::mkdtemp(memory) == nullptr) GTEST_SKIP() << "no folder can be made on /dev/shm";
    const std::string other = memory;
    struct stat here {
    }, there{};
    if (::stat(work.path().c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
        std::filesystem::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the test folder's file system";
    }
    const std::string port = startTransferServer({"sessions=8"});
    ASSERT_FALSE(port.empty());
    ASSERT_EQ(transfer(port, "31", false, {"recursive", "upload", source, "tree"}).exitCode(), "0x0000");
    clientEnvironment = {"ZYR_TEST_LOG_LEVEL=3"};
    const struct {
        const char* word;
        const char* told;
    } folders[] = {{"temp-dir=", "The temporary directory"}, {"partial-dir=", "The partial directory"}};
    int run = 0;
    for (const auto& folder : folders) {
        for (const bool destinationInMemory : {true, false}) {
            SCOPED_TRACE(std::string(folder.word) + (destinationInMemory ? ", into memory" : ", from memory"));
            const std::string mine = std::to_string(++run);
            const std::string into = destinationInMemory ? other + "/into" + mine : work.file("into" + mine);
            const std::string saving = destinationInMemory ? work.file("saving" + mine) : other + "/saving" + mine;
            ASSERT_EQ(::mkdir(into.c_str(), 0755), 0);
            ASSERT_EQ(::mkdir(saving.c_str(), 0755), 0);
            const Said down =
                transfer(port, "31", false, {"recursive", folder.word + saving, "download", "tree", into});
            EXPECT_EQ(down.exitCode(), "0x0000") << down.out << down.err;
            expectSameTree(into + "/tree");
            EXPECT_TRUE(std::filesystem::is_empty(saving));
            EXPECT_NE(down.err.find(std::string(folder.told) + " (" + saving +
                                    ") is not on the destination's file "
                                    "system"),
                      std::string::npos)
                << down.err;
        }
    }
    std::filesystem::remove_all(other);
}

// A partial or temporary folder the client names for the server's files,
// or a files-from list it asks the server to read, that lies outside the
// server's document root is refused with the reason of a path outside the
// document roots: the client says so, the server names what it refused,
// and nothing is written.
TEST_F(EndToEndTransfer, APeersFolderOrListOutsideTheRootIsRefusedWithItsReason) {
    struct Row {
        const char* name;
        std::vector<std::string> words;
        const char* says;  // the start of the server's line
    };
    const std::string outside = work.file("outside");
    const std::string list = work.write("list.txt", "file.txt\n");
    const std::string file = work.write("file.txt", "data\n");
    ::mkdir((root + "/from").c_str(), 0755);
    work.write("root/from/file.txt", "served\n");
    const Row rows[] = {
        {"partial_folder", {"partial-dir=" + outside, "upload", file, "up.txt"}, "The peer's partial directory ("},
        {"temporary_folder", {"temp-dir=" + outside, "upload", file, "up.txt"}, "The peer's temporary directory ("},
        {"files_from_list_down", {"files-from=:" + list, "download", "from", back}, "The files-from list ("},
        {"files_from_list_up", {"files-from=:" + list, "upload", work.path(), "up"}, "The files-from list ("},
    };
    const std::string port = startTransferServer({"sessions=" + std::to_string(std::size(rows))});
    ASSERT_FALSE(port.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Said said = transfer(port, "31", false, row.words);
        EXPECT_EQ(said.exitCode(), "0xAFFE") << said.out << said.err;
        EXPECT_NE(said.out.find("exit 0xAFFE The path is outside the document roots.\n"), std::string::npos)
            << said.out;
        const auto refused = server->waitForLine(row.says, WAIT);
        ASSERT_TRUE(refused.has_value());
        EXPECT_NE(refused->find("was refused"), std::string::npos) << *refused;
        EXPECT_EQ(serverReason(), "0xAFFE");
        EXPECT_FALSE(std::filesystem::exists(outside));
        EXPECT_FALSE(std::filesystem::exists(root + "/up.txt"));
        EXPECT_FALSE(std::filesystem::exists(root + "/up"));
        EXPECT_TRUE(std::filesystem::is_empty(back));
    }
}

// An empty download destination names no file: it is refused, as rsync
// and cp refuse it, and nothing lands in the client's working directory.
TEST_F(EndToEndTransfer, AnEmptyDownloadDestinationIsRefused) {
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    zyrtest::runCommand({"sh", "-c", "echo data > \"$1\"", "sh", root + "/file.txt"});
    const std::string cwd = work.file("cwd");
    ::mkdir(cwd.c_str(), 0755);
    clientEnvironment = {"-C", cwd};
    const Said said = transfer(port, "31", false, {"download", "file.txt", ""});
    EXPECT_NE(said.exitCode(), "0x0000") << said.out << said.err;
    EXPECT_NE(said.status, std::optional<int>(0)) << said.out << said.err;
    EXPECT_TRUE(std::filesystem::is_empty(cwd)) << "written into the working directory";
}

class EndToEndTerminal : public EndToEndTransfer, public ::testing::WithParamInterface<const char*> {
protected:
    // Starts a server of one terminal session beneath root, with the
    // further options; its port on transport, or an empty string.
    std::string startTerminalServer(const std::string& transport, std::vector<std::string> options = {}) {
        options.insert(options.end(), {"terminal", "sessions=1"});
        if (transport != "tcp") options.push_back(transport + "=0");
        const std::string tcp = startTransferServer(options);
        return transport == "tcp" || tcp.empty() ? tcp : listening[transport];
    }
    // Runs the script's lines in one terminal session against a server
    // whose callback files cannot be made (their folder would lie beneath a
    // file), so that no operation's owning half can be set up there; a.txt
    // lies in its root.
    Said runWhereNoHalfCanBeSetUp(const std::string& lines) {
        const std::string transport = GetParam();
        const std::string store = work.write("a-file", "") + "/store";
        const std::string port = startTerminalServer(transport, {"callback-store=" + store});
        EXPECT_FALSE(port.empty());
        EXPECT_EQ(zyrtest::runCommand({"sh", "-c", "echo a > \"$1/a.txt\"", "sh", root}).status, 0);
        if (port.empty()) return Said{};
        const std::string script = work.write("script", lines);
        return finishSaying(
            *startClient(port, "alice", PASSWORD, "31", "", false, {"transport=" + transport, "script", script}));
    }

    struct Row {
        const char* ours;  // a script line, its paths beneath the table's folder
        const char* tool;  // the outside tool's command, run in the twin
        const char* line;  // the result line's "%s %04X"
    };
    struct Table {
        Said said;
        std::string ours;  // the table's folder beneath root
        std::string twin;
    };
    // Rows of a table through the test server, one after another in one
    // session on transport: the table's folder beneath root and a twin both
    // start as make leaves them, each row's tool command runs in the twin,
    // and each row's result line must say what the row says.
    Table runTable(const std::string& transport, const std::string& folder, const std::string& make,
                   const std::vector<Row>& rows) {
        Table table;
        const std::string port = startTerminalServer(transport);
        table.twin = work.file("twin");
        table.ours = root + "/" + folder;
        ::mkdir(table.twin.c_str(), 0755);
        ::mkdir(table.ours.c_str(), 0755);
        for (const std::string& dir : {table.ours, table.twin})
            EXPECT_EQ(zyrtest::runCommand({"sh", "-c", "cd \"$1\" && " + make, "sh", dir}).status, 0) << make;
        std::string lines;
        for (const Row& row : rows) {
            lines += std::string(row.ours) + "\n";
            EXPECT_EQ(
                zyrtest::runCommand({"sh", "-c", "cd \"$1\" && " + std::string(row.tool), "sh", table.twin}).status, 0)
                << row.tool;
        }
        if (port.empty()) {
            ADD_FAILURE() << "no server on " << transport;
            return table;
        }
        table.said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false,
                                               {"transport=" + transport, "script", work.write("rows", lines)}));
        std::vector<std::string> outcomes;
        const std::string& out = table.said.out;
        for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
            const std::string line = out.substr(at, out.find('\n', at) - at);
            if (line.rfind("OK ", 0) == 0 || line.rfind("NG ", 0) == 0) outcomes.push_back(line.substr(0, 7));
            if (out.find('\n', at) == std::string::npos) break;
        }
        EXPECT_EQ(outcomes.size(), rows.size()) << out;
        for (size_t i = 0; i < outcomes.size() && i < rows.size(); ++i)
            EXPECT_EQ(outcomes[i], rows[i].line) << rows[i].ours;
        return table;
    }
};

// One terminal session logs in, uploads the tree into the user's home (the
// server's working directory after login), downloads it back and logs out;
// the server serves each operation inside the session, numbered from 1.
TEST_P(EndToEndTerminal, RunsAScriptOfOperationsInOneSession) {
    const std::string transport = GetParam();
    const std::string port = startTerminalServer(transport);
    ASSERT_FALSE(port.empty());
    const std::string script = work.write(
        "script", "# up and back\nrecursive upload " + source + " tree\n\nrecursive download tree " + back + "\n");

    Said said = finishSaying(
        *startClient(port, "alice", PASSWORD, "31", "", false, {"transport=" + transport, "script", script}));
    EXPECT_EQ(said.printed["reason"], "0x0000") << "status " << said.status.value_or(-2) << "\n"
                                                << said.out << said.err << server->errorOutput();
    // Each operation's lines follow its script line's number.
    const size_t second = said.out.find("line 4\n");
    ASSERT_NE(second, std::string::npos) << said.out;
    EXPECT_EQ(countOf(said.out.substr(0, second), "exit 0x0000"), 1u) << said.out;
    EXPECT_EQ(countOf(said.out.substr(second), "exit 0x0000"), 1u) << said.out;
    EXPECT_TRUE(server->waitForLine("operation 1 seq 1 exit 0x0000", WAIT));
    EXPECT_TRUE(server->waitForLine("operation 1 seq 2 exit 0x0000", WAIT));
    EXPECT_EQ(serverSession().at("reason"), "0x0000");
    expectSameTree(root + "/tree");
    expectSameTree(back + "/tree");
    expectQuiet(said.out + said.err);
}

// Where text's last line that begins with prefix begins, or npos.
size_t lastLine(const std::string& text, const std::string& prefix) {
    const size_t at = text.rfind("\n" + prefix);
    if (at != std::string::npos) return at + 1;
    return text.rfind(prefix, 0) == 0 ? 0 : std::string::npos;
}

// The figures after "prefix" in text's last line that begins with it, read
// with format; false when there is no such line.
bool figuresAfter(const std::string& text, const std::string& prefix, const char* format, unsigned long long& first,
                  unsigned long long& second) {
    const size_t at = lastLine(text, prefix);
    if (at == std::string::npos) return false;
    return std::sscanf(text.c_str() + at + prefix.size(), format, &first, &second) == 2;
}

// After a session that uploads the tree and downloads it back, the client's
// terminal prints what its session counted over both operations (the last
// figures it prints: with verbose logging the engine also prints them as
// they stood after each operation) and the server's terminal hands over its
// own: each side received what the other sent, and each direction carried
// at least the tree's contents.
TEST_P(EndToEndTerminal, BothSidesCountTheSessionsBytesOverAllItsOperations) {
    const std::string transport = GetParam();
    const std::string port = startTerminalServer(transport);
    ASSERT_FALSE(port.empty());
    const std::string script =
        work.write("script", "recursive upload " + source + " tree\nrecursive download tree " + back + "\n");

    Said said = finishSaying(
        *startClient(port, "alice", PASSWORD, "31", "", false, {"transport=" + transport, "script", script}));
    ASSERT_EQ(said.printed["reason"], "0x0000") << said.out << said.err;
    unsigned long long sent = 0, received = 0;
    ASSERT_TRUE(figuresAfter(said.out, "Transport statistics : ", "tx/rx %llu bytes/%llu bytes", sent, received))
        << said.out;
    // Then the messages, each direction on the primary channel and over all.
    const size_t figures = lastLine(said.out, "Transport statistics : ");
    size_t last = figures;
    for (const char* label : {"Session statistics (sender) :", "Session statistics (sender, multiple aware) :",
                              "Session statistics (receiver) :", "Session statistics (receiver, multiple aware) :"}) {
        const size_t at = said.out.find(std::string("\n") + label, last);
        ASSERT_NE(at, std::string::npos) << label << " after the transport's figures in:\n" << said.out;
        last = at + 1;
    }

    const auto totals = server->waitForLine("terminal 1 tx ", WAIT);
    ASSERT_TRUE(totals.has_value());
    unsigned long long serverSent = 0, serverReceived = 0;
    ASSERT_TRUE(figuresAfter(*totals, "terminal 1 ", "tx %llu rx %llu", serverSent, serverReceived)) << *totals;
    EXPECT_EQ(sent, serverReceived);
    EXPECT_EQ(received, serverSent);
    uint64_t contents = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source))
        if (entry.is_regular_file() && !entry.is_symlink()) contents += entry.file_size();
    EXPECT_GT(sent, contents);
    EXPECT_GT(received, contents);
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string linkText(const std::string& path) {
    char text[4096];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    return length < 0 ? std::string() : std::string(text, static_cast<size_t>(length));
}

// Between an upload and a download, one session renames files in place,
// moves two into a directory, links one hard into another directory and
// makes a relative and a dangling symbolic link; the paths are relative to
// the user's home, the server's working directory after login. The
// server's tree and the downloaded one are what cp, mv and ln make of the
// same tree.
TEST_P(EndToEndTerminal, RenamesAndLinksBetweenTransfersInOneSession) {
    const std::string transport = GetParam();
    const std::string port = startTerminalServer(transport);
    ASSERT_FALSE(port.empty());
    const std::string script = work.write("script", "recursive perms upload " + source +
                                                        " tree\n"
                                                        "rename tree/a.txt tree/renamed.txt\n"
                                                        "rename tree/renamed.txt tree/empty.bin tree/sub/deeper\n"
                                                        "link tree/sub/deeper/renamed.txt tree/hard.txt\n"
                                                        "symbolic link deeper/renamed.txt tree/sub/rel\n"
                                                        "symbolic link nowhere tree/dangling\n"
                                                        "recursive download tree " +
                                                        back + "\n");
    const std::string expected = work.file("expected");
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cp -a \"$1\" \"$2\" && cd \"$2\" && mv a.txt renamed.txt && "
                                   "mv renamed.txt empty.bin sub/deeper && ln sub/deeper/renamed.txt hard.txt && "
                                   "ln -s deeper/renamed.txt sub/rel && ln -s nowhere dangling",
                                   "sh", source, expected})
                  .status,
              0);

    Said said = finishSaying(
        *startClient(port, "alice", PASSWORD, "31", "", false, {"transport=" + transport, "script", script}));
    EXPECT_EQ(said.printed["reason"], "0x0000") << said.out << said.err << server->errorOutput();
    for (const char* line : {"OK 0000 FM 00000001 tree/a.txt\n",
                             "OK 0000 FM 00000001 tree/renamed.txt\nOK 0000 FM 00000002 tree/empty.bin\n",
                             "OK 0000 FL 00000001 tree/sub/deeper/renamed.txt\n",
                             "OK 0000 FL 00000001 deeper/renamed.txt\n", "OK 0000 FL 00000001 nowhere\n"})
        EXPECT_NE(said.out.find(line), std::string::npos) << line << " in:\n" << said.out;
    EXPECT_EQ(countOf(said.out, "exit 0x0000"), 7u) << said.out;
    for (int sequence = 1; sequence <= 7; ++sequence)
        EXPECT_TRUE(server->waitForLine("operation 1 seq " + std::to_string(sequence) + " exit 0x0000", WAIT));
    EXPECT_EQ(serverSession().at("reason"), "0x0000");

    const std::string tree = root + "/tree";
    EXPECT_EQ(zyrtest::treeWithLinkGroups(tree), zyrtest::treeWithLinkGroups(expected));
    EXPECT_EQ(inodeOf(tree + "/hard.txt"), inodeOf(tree + "/sub/deeper/renamed.txt"));
    EXPECT_EQ(linkText(tree + "/sub/rel"), "deeper/renamed.txt");
    EXPECT_EQ(linkText(tree + "/dangling"), "nowhere");
    EXPECT_EQ(zyrtest::treeListing(back + "/tree"), zyrtest::treeListing(expected));
    EXPECT_EQ(zyrtest::treeContentsDigest(back + "/tree"), zyrtest::treeContentsDigest(expected));
    expectQuiet(said.out + said.err);
}

// Rows of the coreutils table through the test server, one after another
// in one session: each leaves the server's tree as mv or ln leave a twin,
// and says so in its result line.
TEST_P(EndToEndTerminal, RenamesAndLinksAgreeWithCoreutils) {
    const std::vector<Row> rows = {
        {"rename ct/a.txt ct/b.txt", "mv a.txt b.txt", "OK 0000"},
        {"no-overwrite rename ct/x.txt ct/d/x.txt", "mv -n x.txt d/x.txt", "NG A002"},
        {"interactive answer=no rename ct/b.txt ct/d/y.txt", "echo n | mv -i b.txt d/y.txt", "OK 2C03"},
        {"interactive answer=yes rename ct/x.txt ct/d/x.txt", "echo y | mv -i x.txt d/x.txt", "OK 0000"},
        {"force link ct/d/x.txt ct/b.txt", "ln -f d/x.txt b.txt", "OK 0000"},
        {"link ct/d/y.txt ct/e", "ln d/y.txt e", "OK 0000"},
        {"link ct/d/y.txt ct/e", "ln d/y.txt e; exit 0", "NG A002"},
        {"symbolic link ../d/x.txt ct/e/sx", "ln -s ../d/x.txt e/sx", "OK 0000"},
        // A path through a loop of links names no file, on either side.
        {"rename ct/loop/x ct/y", "mv loop/x y 2>/dev/null; exit 0", "NG A001"},
        {"rename ct/d/x.txt ct/loop/x", "mv d/x.txt loop/x 2>/dev/null; exit 0", "NG A001"},
        {"link ct/d/y.txt ct/loop/x", "ln d/y.txt loop/x 2>/dev/null; exit 0", "NG A001"},
        // So does one in the home of a user the server does not know.
        {"rename ~no-such-zyr-user/x ct/y", "mv '~no-such-zyr-user/x' y 2>/dev/null; exit 0", "NG A001"},
    };
    const Table table = runTable(GetParam(), "ct",
                                 "mkdir d e && echo a > a.txt && echo b > b.txt && echo X > x.txt && "
                                 "echo x > d/x.txt && echo y > d/y.txt && ln -s loop loop",
                                 rows);
    // The client ends with the first refused operation's exit code.
    EXPECT_EQ(table.said.printed.count("reason") ? table.said.printed.at("reason") : "", "0xA002")
        << table.said.out << table.said.err;
    EXPECT_EQ(zyrtest::treeWithLinkGroups(table.ours), zyrtest::treeWithLinkGroups(table.twin));
}

// Operations whose owning half cannot be set up (the server's callback
// files cannot be made beneath a file) each end alone, the set-up failure
// their reason: the session goes on to the next and logs out, and the
// server ends its one session as it should. The half's table went with it
// while the session still called it: the server died of it.
TEST_P(EndToEndTerminal, OperationsThatCannotBeSetUpEndAlone) {
    const Said said = runWhereNoHalfCanBeSetUp("rename a.txt b.txt\nmkdir d\nrm a.txt\n");
    if (HasFailure()) return;
    EXPECT_EQ(countOf(said.out, "exit 0xBFFB"), 3u) << said.out << said.err;
    for (int sequence = 1; sequence <= 3; ++sequence)
        EXPECT_TRUE(server->waitForLine("operation 1 seq " + std::to_string(sequence) + " exit 0xBFFB", WAIT));
    EXPECT_EQ(serverSession().at("reason"), "0xBFFB");
    EXPECT_EQ(server->wait(WAIT), 0) << server->errorOutput();
    struct stat st {};
    EXPECT_EQ(::stat((root + "/a.txt").c_str(), &st), 0);
    EXPECT_NE(::stat((root + "/d").c_str(), &st), 0);
}

// So does a transfer whose half cannot be set up, either way: its table
// went with the half as well, and the server died of it.
TEST_P(EndToEndTerminal, TransfersThatCannotBeSetUpEndAlone) {
    const std::string up = work.write("up.txt", "up\n");
    const Said said = runWhereNoHalfCanBeSetUp("upload " + up + " .\ndownload a.txt " + work.file("got.txt") + "\n");
    if (HasFailure()) return;
    EXPECT_EQ(countOf(said.out, "exit 0xBFFB"), 2u) << said.out << said.err;
    EXPECT_EQ(server->wait(WAIT), 0) << server->errorOutput();
    struct stat st {};
    EXPECT_NE(::stat((root + "/up.txt").c_str(), &st), 0);
    EXPECT_NE(::stat(work.file("got.txt").c_str(), &st), 0);
}

// A rename in a session of its own (the standalone endpoint) acts beneath
// the server's root and nowhere else.
TEST_F(EndToEndTransfer, AStandaloneRenameStaysBeneathTheRoot) {
    const std::string port = startTransferServer({"serve=rename"});
    ASSERT_FALSE(port.empty());
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c", "echo a > \"$1/a.txt\" && mkdir \"$1/d\"", "sh", root}).status, 0);
    const Said moved = transfer(port, "31", false, {"rename", "a.txt", "d"});
    EXPECT_EQ(moved.exitCode(), "0x0000") << moved.out << moved.err;
    EXPECT_NE(moved.out.find("OK 0000 FM 00000001 a.txt\n"), std::string::npos) << moved.out;
    EXPECT_EQ(serverReason(), "0x0000");
    struct stat st {};
    EXPECT_EQ(::stat((root + "/d/a.txt").c_str(), &st), 0);

    const Said out = transfer(port, "31", false, {"rename", "d/a.txt", "../outside.txt"});
    EXPECT_NE(out.exitCode(), "0x0000") << out.out;
    EXPECT_NE(::lstat(work.file("outside.txt").c_str(), &st), 0) << "renamed outside the document root";
    EXPECT_EQ(::stat((root + "/d/a.txt").c_str(), &st), 0);
}

// More sources than the opening REQUEST holds: the rest follow in trailing
// REQUESTs, and every one is renamed.
TEST_F(EndToEndTransfer, AStandaloneRenameOfMoreSourcesThanOneRequestHolds) {
    const std::string port = startTransferServer({"serve=rename"});
    ASSERT_FALSE(port.empty());
    constexpr int COUNT = 600;
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cd \"$1\" && mkdir d && i=0; while [ $i -lt 600 ]; do "
                                   ": > \"$(printf 'n%.0s' $(seq 200))$i\"; i=$((i+1)); done",
                                   "sh", root})
                  .status,
              0);
    std::vector<std::string> words = {"rename"};
    for (int i = 0; i < COUNT; ++i) words.push_back(std::string(200, 'n') + std::to_string(i));
    words.push_back("d");
    const Said moved = transfer(port, "31", false, words);
    EXPECT_EQ(moved.exitCode(), "0x0000") << moved.err;
    EXPECT_EQ(countOf(moved.out, "OK 0000 FM "), static_cast<size_t>(COUNT));
    EXPECT_EQ(zyrtest::runCommand({"sh", "-c", "ls \"$1/d\" | wc -l", "sh", root}).out, "600\n");
}

// A link in a session of its own: the files' outcomes in order of their
// sequences, and the exit code the most telling of their reasons (a missing
// target over an existing name that came first).
TEST_F(EndToEndTransfer, AStandaloneLinkEndsWithTheMostTellingReasonOfItsFiles) {
    const std::string port = startTransferServer({"serve=link"});
    ASSERT_FALSE(port.empty());
    ASSERT_EQ(
        zyrtest::runCommand(
            {"sh", "-c", "cd \"$1\" && mkdir d && echo a > a.txt && echo b > b.txt && echo B > d/b.txt", "sh", root})
            .status,
        0);
    const Said said = transfer(port, "31", false, {"link", "b.txt", "none.txt", "a.txt", "d"});
    EXPECT_NE(said.out.find("NG A002 FL 00000001 b.txt\nNG A001 FL 00000002 none.txt\nOK 0000 FL 00000003 a.txt\n"),
              std::string::npos)
        << said.out << said.err;
    EXPECT_EQ(said.exitCode(), "0xA001") << said.out;
    EXPECT_EQ(inodeOf(root + "/d/a.txt"), inodeOf(root + "/a.txt"));
    EXPECT_NE(inodeOf(root + "/d/b.txt"), inodeOf(root + "/b.txt"));
}

// The listing GNU find gives of dir: type, mode, owner, group, path and a
// link's target, one entry a line, sorted.
std::string findListing(const std::string& dir) {
    return zyrtest::treeWithOwners(dir);
}

// Rows of mkdir through the test server, one after another in one
// session: each leaves the server's tree as GNU mkdir leaves a twin, and
// says so in its result line. Deliberate difference: a directory that
// exists already is reported (OK A002) where mkdir -p is silent.
TEST_P(EndToEndTerminal, MakesDirectoriesAsGnuMkdirDoes) {
    const std::vector<Row> rows = {
        {"mkdir md/n", "mkdir n", "OK 0000"},
        {"mkdir -p md/p/q/r", "mkdir -p p/q/r", "OK 0000"},
        {"mkdir md/x/y", "mkdir x/y; exit 0", "NG 2C05"},
        {"mkdir -p md/d", "mkdir -p d", "OK A002"},
        {"mkdir md/f.txt", "mkdir f.txt; exit 0", "NG A00A"},
        {"mkdir -p md/dangling/x", "mkdir -p dangling/x; exit 0", "NG A00A"},
        {"mkdir -p md/dl/new/deep", "mkdir -p dl/new/deep", "OK 0000"},
    };
    const Table table =
        runTable(GetParam(), "md", "mkdir d && echo f > f.txt && ln -s nowhere dangling && ln -s d dl", rows);
    // The first failed row's reason.
    EXPECT_EQ(table.said.printed.count("reason") ? table.said.printed.at("reason") : "", "0x2C05")
        << table.said.out << table.said.err;
    EXPECT_NE(table.said.out.find("OK 0000 DC 00000001 md/p/q/r\n"), std::string::npos) << table.said.out;
    const std::string listing = findListing(table.twin);
    ASSERT_NE(listing.find("./p/q/r"), std::string::npos) << listing;
    EXPECT_EQ(findListing(table.ours), listing);
}

// A make-directory in a session of its own (the standalone endpoint):
// several paths, missing parents made, and nothing made outside the
// server's root.
TEST_F(EndToEndTransfer, AStandaloneMakeDirectoryStaysBeneathTheRoot) {
    const std::string port = startTransferServer({"serve=mkd"});
    ASSERT_FALSE(port.empty());
    const Said made = transfer(port, "31", false, {"mkdir", "-p", "a/b", "c"});
    EXPECT_EQ(made.exitCode(), "0x0000") << made.out << made.err;
    EXPECT_NE(made.out.find("OK 0000 DC 00000001 a/b\nOK 0000 DC 00000002 c\n"), std::string::npos) << made.out;
    EXPECT_EQ(serverReason(), "0x0000");
    struct stat st {};
    EXPECT_EQ(::stat((root + "/a/b").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    const Said out = transfer(port, "31", false, {"mkdir", "-p", "../outside/x"});
    EXPECT_NE(out.exitCode(), "0x0000") << out.out;
    EXPECT_NE(::lstat(work.file("outside").c_str(), &st), 0) << "made outside the document root";
}

// The folder a make-directory makes its folders in moved out of the root
// while the server's open of it is held: nothing is made there, now
// outside, neither the first folder nor its siblings.
TEST_F(EndToEndTransfer, AFolderMovedOutOfTheRootGetsNoFolderMadeInIt) {
    ASSERT_EQ(::mkdir((root + "/a").c_str(), 0755), 0);
    const std::string port = startTransferServer({"serve=mkd"});
    ASSERT_FALSE(port.empty());
    const std::string moved = work.file("moved");
    zyrtest::FileOpenHold move(root + "/a", [&](int) { EXPECT_EQ(::rename((root + "/a").c_str(), moved.c_str()), 0); });
    if (!move.holding()) GTEST_SKIP() << "no permission to hold opens (fanotify needs root)";
    const Said made = transfer(port, "31", false, {"mkdir", "a/x", "a/y", "a/z"});
    ASSERT_TRUE(move.changed());
    EXPECT_NE(made.exitCode(), "0x0000") << made.out << made.err;
    EXPECT_EQ(zyrtest::runCommand({"ls", "-A", moved}).out, "") << "made outside the document root";
}

// Rows of chmod, chown and chgrp through the test server, one after
// another in one session over a tree with links to a file and to a
// directory and a link back up: the server's tree ends as GNU coreutils
// leave a twin. Deliberate difference: GNU chown -R -L reports the cycle
// and fails; here the directory reached again is not walked again and the
// file succeeds.
TEST_P(EndToEndTerminal, ChangesAttributesAsGnuCoreutilsDo) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    const std::vector<Row> rows = {
        {"chmod -R 750 ca/d", "chmod -R 750 d", "OK 0000"},
        {"chmod -R u+x,g-w,o= ca/ldir", "chmod -R u+x,g-w,o= ldir", "OK 0000"},
        {"chmod 600 ca/lt", "chmod 600 lt", "OK 0000"},
        {"chown -R 1234:5678 ca/d/sub", "chown -R 1234:5678 d/sub", "OK 0000"},
        {"chown -R -H 2345 ca/ldir", "chown -R -H 2345 ldir", "OK 0000"},
        {"chgrp -R -L 6789 ca/d", "chgrp -R -L 6789 d 2>/dev/null; exit 0", "OK 0000"},
        {"chown -h 3456 ca/lt", "chown -h 3456 lt", "OK 0000"},
        {"chown daemon:bin ca/top.txt", "chown daemon:bin top.txt", "OK 0000"},
        {"chown 4567 ca/dangling", "chown 4567 dangling 2>/dev/null; exit 0", "NG A00F"},
        {"chown nosuchuserhere ca/top.txt", "exit 0", "NG A00F"},
    };
    const Table table = runTable(GetParam(), "ca",
                                 "mkdir -p d/sub && echo f > d/f && echo g > d/sub/g && ln -s f d/lf && "
                                 "ln -s sub d/ld && ln -s .. d/sub/up && echo t > top.txt && ln -s top.txt lt && "
                                 "ln -s d ldir && ln -s nowhere dangling && chmod 644 d/f d/sub/g top.txt",
                                 rows);
    EXPECT_EQ(table.said.printed.count("reason") ? table.said.printed.at("reason") : "", "0xA00F")
        << table.said.out << table.said.err;
    EXPECT_EQ(findListing(table.ours), findListing(table.twin));
}

// A change-attributes in a session of its own (the standalone endpoint):
// nothing outside the server's root changes, neither named nor reached
// through a link inside the root; the refused file has no result line.
TEST_F(EndToEndTransfer, AStandaloneChangeAttributesStaysBeneathTheRoot) {
    const std::string outside = work.file("outside");
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "mkdir \"$1\" && echo o > \"$1/o.txt\" && chmod 644 \"$1/o.txt\" && "
                                   "mkdir \"$2/in\" && echo i > \"$2/in/i.txt\" && ln -s \"$1/o.txt\" \"$2/in/lo\" && "
                                   "ln -s \"$1\" \"$2/in/ldo\"",
                                   "sh", outside, root})
                  .status,
              0);
    const std::string port = startTransferServer({"serve=chattr", "sessions=6"});
    ASSERT_FALSE(port.empty());
    const Said changed = transfer(port, "31", false, {"chmod", "-R", "700", "in"});
    EXPECT_EQ(changed.exitCode(), "0x0000") << changed.out << changed.err;
    EXPECT_NE(changed.out.find("OK 0000 CA 00000001 in\n"), std::string::npos) << changed.out;
    struct stat st {};
    ASSERT_EQ(::stat((root + "/in/i.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"chmod", "600", "in/lo"}, {"chmod", "-R", "-L", "600", "in/ldo"}, {"chmod", "600", "../outside/o.txt"}}) {
        const Said refused = transfer(port, "31", false, words);
        EXPECT_EQ(refused.exitCode(), "0xAFFE") << refused.out << refused.err;
        EXPECT_EQ(refused.out.find(" CA "), std::string::npos) << refused.out;
    }
    ASSERT_EQ(::stat((outside + "/o.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "changed outside the document root";
    ASSERT_EQ(::stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "changed outside the document root";
    // The root itself may change, named relatively or absolutely.
    EXPECT_EQ(transfer(port, "31", false, {"chmod", "751", "."}).exitCode(), "0x0000");
    ASSERT_EQ(::stat(root.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_EQ(transfer(port, "31", false, {"chmod", "755", root}).exitCode(), "0x0000");
    ASSERT_EQ(::stat(root.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

// The tree a recursive change walks moved out of the root while the walk's
// listing of a folder in it is held: the change fails as out of the root
// and nothing in the tree, now outside, changes.
TEST_F(EndToEndTransfer, ATreeMovedOutOfTheRootWhileChangedChangesNothingThere) {
    ASSERT_EQ(
        zyrtest::runCommand({"sh", "-c",
                             "mkdir -p \"$1/big/sub\" && for i in $(seq 50); do echo f > \"$1/big/sub/f$i\"; done "
                             "&& chmod 644 \"$1\"/big/sub/*",
                             "sh", root})
            .status,
        0);
    const std::string port = startTransferServer({"serve=chattr"});
    ASSERT_FALSE(port.empty());
    const std::string moved = work.file("moved");
    zyrtest::FileOpenHold move(root + "/big/sub",
                               [&](int) { EXPECT_EQ(::rename((root + "/big").c_str(), moved.c_str()), 0); });
    if (!move.holding()) GTEST_SKIP() << "no permission to hold opens (fanotify needs root)";
    const Said changed = transfer(port, "31", false, {"chmod", "-R", "700", "big"});
    ASSERT_TRUE(move.changed());
    EXPECT_EQ(changed.exitCode(), "0xAFFE") << changed.out << changed.err;
    const auto modes = zyrtest::runCommand({"sh", "-c", "stat -c %a \"$1\"/sub/* | sort -u", "sh", moved});
    EXPECT_EQ(modes.out, "644\n") << "changed outside the document root";
}

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndTerminal, ::testing::Values("tcp", "kelv"),
                         [](const auto& info) { return std::string(info.param); });

// A link sent to a new name arrives as a link under that name, both ways;
// the server writes nothing where it leads.
TEST_F(EndToEndTransfer, ALinkSentToANewNameArrivesAsALinkUnderIt) {
    ASSERT_EQ(
        zyrtest::runCommand({"sh", "-c", "mkdir -p \"$1/L\" && echo t > \"$1/L/target\" && ln -s target \"$1/L/lin\"",
                             "sh", work.path()})
            .status,
        0);
    const std::string port = startTransferServer({"sessions=2"});
    ASSERT_FALSE(port.empty());
    const Said up = transfer(port, "31", false, {"upload", work.file("L/lin"), "newname"});
    EXPECT_EQ(up.exitCode(), "0x0000") << up.told();
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(root + "/newname", error).string(), "target");
    const Said down = transfer(port, "31", false, {"download", "newname", back + "/got"});
    EXPECT_EQ(down.exitCode(), "0x0000") << down.told();
    EXPECT_EQ(std::filesystem::read_symlink(back + "/got", error).string(), "target");
    EXPECT_FALSE(std::filesystem::exists(root + "/target"));
}

// The test client keeps its own record in the folder it is given for
// temporary files: one killed while it connects leaves the file there, to
// go with that folder, not in /tmp.
TEST_F(EndToEndTransfer, AKilledClientLeavesItsOwnRecordInItsTemporaryFolder) {
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    // The handshake waits on the stopped server, the record already made.
    server->kill(SIGSTOP);
    const std::string temporary = work.file("tmp");
    ASSERT_EQ(::mkdir(temporary.c_str(), 0700), 0);
    clientEnvironment = {"TMPDIR=" + temporary};
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, {"ls", "."});
    const auto made = [&] { return !std::filesystem::is_empty(temporary); };
    for (int i = 0; i < 3000 && !made(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    client->kill(SIGKILL);
    client->wait(WAIT);
    server->kill(SIGCONT);
    ASSERT_TRUE(made()) << "no record in " << temporary;
    for (const auto& entry : std::filesystem::directory_iterator(temporary))
        EXPECT_EQ(entry.path().filename().string().rfind("zyr_test_client.", 0), 0u) << entry.path();
}

}  // namespace
