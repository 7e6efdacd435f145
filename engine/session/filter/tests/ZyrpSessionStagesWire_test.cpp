// What the sending stages put on the wire, judged by the independent Python
// codec (zlib and cryptography underneath): a channel writes into a raw
// socket, and testsupport/zyrwire decodes, inflates, decrypts and checks the
// message it read.
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/session/tests/ZyrpChannelFixture.h"
#include "testsupport/RunCommand.h"

namespace zyrsesstest {
namespace {

// The first whole message written into sock; empty after 30 s.
std::string readOneMessage(int sock) {
    std::string bytes;
    for (;;) {
        // Bytes 6 and 7 carry the whole message's length, high byte first, so nothing can be
        // decided before eight bytes are there. With 0x0B and 0xE0 there the length is 3040, and
        // reading goes on until that many bytes have come. Bytes read beyond the length are cut
        // off.
        if (bytes.size() >= 8) {
            const size_t length = (static_cast<uint8_t>(bytes[6]) << 8) | static_cast<uint8_t>(bytes[7]);
            if (bytes.size() >= length) return bytes.substr(0, length);
        }
        // The 30 s start anew with each wait. A timeout, an error and a closed connection all give
        // the empty string, even when part of a message was read.
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, 30000) != 1) return {};
        char buffer[4096];
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// A channel setup and the name the decoder must report for the message it produces.
struct WireCase {
    ChannelConfig config;
    const char* envelope;
};

class ZyrpSessionStagesWire : public ::testing::TestWithParam<WireCase> {};

TEST_P(ZyrpSessionStagesWire, EnvelopesDecodeInZyrwire) {
    if (!zyrtest::havePythonModule("cryptography")) GTEST_SKIP() << "python3 cryptography missing";
    const WireCase& c = GetParam();
    RecordingHub hub;
    configure(hub.properties, c.config);
    zyrttest::LoopbackPair sockets;
    std::unique_ptr<_zyr::proto::ZyrpSessionPrimaryChannel> channel(
        _zyr::proto::ZyrpSessionPrimaryChannel::createInstance(
            _zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(sockets.client), &hub, false));
    channel->setup();
    channel->start();
    const Bytes payload = pattern(3000, 7);
    hub.send(dataChunk(payload));
    // Read before the hub finishes and the channel shuts down, so the chunk is what arrives first.
    // The result is checked only after the join, because a failing ASSERT leaves the test at once.
    const std::string wire = readOneMessage(sockets.server);
    hub.finish();
    channel->shutdown(true, false, false);
    channel->join();
    ASSERT_FALSE(wire.empty());

    std::vector<std::string> argv = {"python3", std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire/zyrwire.py",
                                     "decode"};
    // Cipher 0 means nothing is encrypted, so the decoder gets no key. Otherwise 0x31 uses the
    // first 16 bytes of the hub's key and other ciphers use 32.
    if (c.config.cipher != 0) {
        const std::string key(reinterpret_cast<const char*>(hub.key), c.config.cipher == 0x31 ? 16 : 32);
        argv.insert(argv.end(), {"--key", zyrtest::toHex(key), "--cipher", std::to_string(c.config.cipher), "--digest",
                                 "7", "--aad", zyrtest::toHex(std::string(reinterpret_cast<const char*>(hub.aad), 8)),
                                 "--sequence", "0"});
    }
    const auto r = zyrtest::runCommand(argv, zyrtest::toHex(wire));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("\"name\": \"") + c.envelope + "\""), std::string::npos) << r.out;
    // The payload must appear in clear and in one piece, which shows that decryption and inflation
    // both gave back the sent bytes.
    EXPECT_NE(r.out.find(zyrtest::toHex(std::string(payload.begin(), payload.end()))), std::string::npos) << r.out;
}

// With compression and encryption together, the outer envelope is still SECURE.
const WireCase CASES[] = {
    {{"deflate", 0, false, false, true, true}, "COMPRESSED"},
    {{"gcm", 0x31, true, true, false, false}, "SECURE"},
    {{"cbc_hmac", 0x08, true, true, false, false}, "SECURE"},
    {{"gcm_deflate", 0x31, true, true, true, true}, "SECURE"},
};

// The config names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stages, ZyrpSessionStagesWire, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.config.name); });

}  // namespace
}  // namespace zyrsesstest
