// Files move between the test client and the test server, each its own
// process: an upload of a fixture tree and its download back, over every
// transport, cipher family and channel count, and the server's document
// root holding against paths that leave it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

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
    EXPECT_EQ(up.printed.at("exit"), "0x0000") << up.err;
    EXPECT_EQ(up.printed.at("reason"), "0x0000");
    const auto served = serverSession();
    EXPECT_EQ(served.at("reason"), "0x0000");
    EXPECT_EQ(served.at("channels"), std::to_string(road.channels));
    expectSameTree(root + "/tree");

    const Said down = transfer(port, road.cipher, road.deflate, {via, digest, "recursive", "download", "tree", back});
    EXPECT_EQ(down.printed.at("exit"), "0x0000") << down.err;
    EXPECT_EQ(serverSession().at("reason"), "0x0000");
    expectSameTree(back + "/tree");
    expectQuiet(up.out + up.err + down.out + down.err);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, EndToEndTransferRoad,
    ::testing::Values(Road{"tcp_gcm", "tcp", "31", false, 1}, Road{"tcp_gcm_xxh3", "tcp", "31", false, 1, "XXH3"},
                      Road{"tcp_gcm_no_digest", "tcp", "31", false, 1, "NONE"},
                      Road{"tcp_ctr_hmac_deflate", "tcp", "25", true, 1}, Road{"tcp_cbc_vmac", "tcp", "19", false, 1},
                      Road{"tcp_four_channels", "tcp", "31", false, 4},
                      Road{"tcp_four_channels_deflate", "tcp", "25", true, 4}, Road{"kelv_gcm", "kelv", "31", false, 1},
                      Road{"ws_gcm", "ws", "31", false, 1}, Road{"wss_ctr_hmac_deflate", "wss", "25", true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A WebSocket over TLS through a proxy that asks for a password carries a
// transfer as it carries any operation.
TEST_F(EndToEndTransfer, UploadsThroughAnAuthenticatingProxy) {
    if (!zyrtest::HttpProxy::available(zyrtest::HttpProxy::Kind::TINYPROXY)) GTEST_SKIP() << "tinyproxy is missing";
    zyrtest::HttpProxy proxy(zyrtest::HttpProxy::Kind::TINYPROXY, "carol", "proxy-pw-7");
    ASSERT_FALSE(startTransferServer({"wss=0"}).empty());
    const Said up = finishSaying(*startClient(
        listening["wss"], "alice", PASSWORD, "31", "", false,
        {"transport=wss", "proxy=" + proxy.address(), "proxy-user=carol", "recursive", "upload", source, "tree"},
        "proxy-pw-7"));
    EXPECT_EQ(up.printed.at("exit"), "0x0000") << up.err;
    expectSameTree(root + "/tree");
}

// Paths that leave the document root are refused, and nothing outside it
// is written or read.
TEST_F(EndToEndTransfer, TheDocumentRootHoldsAgainstPathsThatLeaveIt) {
    const std::string port = startTransferServer();
    ASSERT_FALSE(port.empty());
    const Said out = transfer(port, "31", false, {"recursive", "upload", source, "../outside"});
    EXPECT_NE(out.printed.at("exit"), "0x0000");
    struct stat st {};
    EXPECT_NE(::stat(work.file("outside").c_str(), &st), 0) << "written outside the document root";

    const std::string secret = work.file("secret.txt");
    zyrtest::runCommand({"sh", "-c", "echo not yours > \"$1\"", "sh", secret});
    const Said in = transfer(port, "31", false, {"download", secret, back});
    EXPECT_NE(in.printed.at("exit"), "0x0000");
    EXPECT_NE(::stat((back + "/secret.txt").c_str(), &st), 0) << "read outside the document root";
}

}  // namespace

class EndToEndTerminal : public EndToEndTransfer, public ::testing::WithParamInterface<const char*> {};

// One terminal session logs in, uploads the tree into the user's home (the
// server's working directory after login), downloads it back and logs out;
// the server serves each operation inside the session, numbered from 1.
TEST_P(EndToEndTerminal, RunsAScriptOfOperationsInOneSession) {
    const std::string transport = GetParam();
    std::vector<std::string> options = {"terminal", "sessions=1"};
    if (transport != "tcp") options.push_back(transport + "=0");
    const std::string tcp = startTransferServer(options);
    ASSERT_FALSE(tcp.empty());
    const std::string port = transport == "tcp" ? tcp : listening[transport];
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

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndTerminal, ::testing::Values("tcp", "kelv"),
                         [](const auto& info) { return std::string(info.param); });
