#include <gtest/gtest.h>

#include "engine/transport/ws/tests/WsEcho.h"
#include "engine/transport/ws/tests/WsTestPeer.h"
#include "engine/transport/ws/ws_api.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

// 64 MiB of random bytes to a Python websockets echo server and back, plain
// and over TLS.
TEST(WsStreamsSlow, SixtyFourMebibytesEchoBack) {
    if (!zyrtest::haveProgram("python3") ||
        zyrtest::runCommand({"/usr/bin/python3", "-c", "import websockets"}).status != 0) {
        if (zyrtest::inCI()) ADD_FAILURE() << "python3-websockets missing";
        GTEST_SKIP() << "python3-websockets";
    }
    zyrtest::TempDir dir;
    ASSERT_EQ(zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                   dir.file("key.pem"), "-out", dir.file("cert.pem"), "-days", "1", "-subj",
                                   "/CN=zyr-test", "-addext", "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1"})
                  .status,
              0);
    for (bool tls : {false, true}) {
        std::vector<std::string> argv = {"/usr/bin/python3", wsPeersScript(), "echo"};
        if (tls) argv.insert(argv.end(), {"--cert", dir.file("cert.pem"), "--key", dir.file("key.pem")});
        WsTestPeer server(argv);
        ASSERT_GT(server.port(), 0);
        const std::string ca = dir.file("cert.pem");
        ws_instance* instance = ws_client_instance_init(tls, 0, 0, 0, 0, 0, nullptr, nullptr,
                                                        tls ? ca.c_str() : nullptr, nullptr, nullptr, 1, 0);
        const int handle = ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(server.port()), nullptr, nullptr);
        ws_instance_release(instance);
        ASSERT_GE(handle, 0) << tls;
        EXPECT_TRUE(echoes(handle, size_t(64) << 20)) << tls;
        ws_close(handle);
    }
}

}  // namespace
