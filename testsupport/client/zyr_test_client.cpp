// A test client: the requesting side over TCP to a test server. Once the
// session is established it runs the echo operation (DATA CHUNKs sent, checked
// by the server and sent back) and ends the session. It prints what the
// session negotiated, how many chunks came back and how many of them were
// corrupt, and, last, "reason 0xNNNN" (0 when the operation finished). The
// password is read from standard input so that it never shows in a process
// listing.
//
//   zyr_test_client HOST PORT USER CIPHER (ca=FILE | accept-unverified) [OPTION...]
//
// CIPHER is the one transformation offered, in hexadecimal (31 AES-GCM,
// 25 AES-CTR with HMAC, 15 AES-CBC with HMAC). The server's certificate is
// verified against the trusted certificates of FILE; accept-unverified goes
// on with a server whose key was not verified, with a warning. Options:
//   deflate      offer compression as well
//   chunks=N     send N chunks (default 16)
//   size=N       of N bytes each (default 65536)
//   channels=N   ask for N connections, the primary one included (default
//                1); the session starts once all of them have started, and
//                "channels N" says how many were established
//   spoil-proof  the secondary channels prove themselves with a wrong key,
//                so that the server refuses them
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "engine/protocol/security/ZyrsKeyStore.h"
#include "engine/runtime/ZyrLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/ZyrpString.h"
#include "engine/session/tests/ZyrpClientSystemScope.h"
#include "sefo/io/SefoIOException.h"
#include "testsupport/ProgramOption.h"
#include "testsupport/client/SecondaryChannels.h"
#include "testsupport/echo/EchoOperation.h"

namespace {

using namespace _zyr::proto;

// Reason for a server that cannot be reached, and for a connection that
// ended under the session (the session reports that as an I/O exception
// without a reason of its own).
constexpr uint16_t REASON_CONNECT_FAILED = 0xB002;
constexpr uint16_t REASON_NETWORK_UNAVAILABLE = 0xBFFC;
constexpr uint32_t HANDSHAKE_TIMEOUT_SECONDS = 30;
constexpr uint8_t COMPRESSOR_DEFLATE = 0x80;
constexpr uint16_t COMPRESSOR_LEVEL_DEFAULT = 0x0001;

int connectTo(const char* host, int port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host, &addr.sin_addr) != 1 ||
        ::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

ZyrpSessionProperties* clientProperties(const char* host, const std::string& user, uint8_t cipher,
                                        bool acceptUnverified, bool deflate, std::string& password) {
    auto* props = ZyrpSessionProperties::createInstance(1);
    props->setRemoteHostname(host);
    props->addCharacterTransferEncoding(65001);
    props->addMessageDigestAlgorithm(7);
    props->addBlockCipherTransformation(cipher);
    props->setBlockCipherFlagsToNotify(0xC0);
    if (deflate) {
        props->setCompressorAlgorithmToNotify(COMPRESSOR_DEFLATE);
        props->addCompressorLevelToNotify(COMPRESSOR_LEVEL_DEFAULT);
    }
    props->setUsername(user);
    props->setUsernameBytes(
        new ZyrpString(static_cast<uint16_t>(user.size()), reinterpret_cast<const uint8_t*>(user.data())));
    props->setLocalPasswordAuthentication(true);
    props->setNumberOfPasswordPrompts(1);
    props->setPassphrase(password);
    OPENSSL_cleanse(password.data(), password.size());
    props->setAcceptUnverifiedServer(acceptUnverified);
    if (acceptUnverified) std::fprintf(stderr, "warning: the server's key is not verified\n");
    return props;
}

struct Options {
    bool deflate = false;
    uint32_t chunks = 16;
    uint32_t size = 65536;
    uint32_t channels = 1;
    bool spoilProof = false;
};

// False for a word that is not an option.
bool parseOption(const char* word, Options& options) {
    if (zyrtest::isFlag(word, "deflate")) return options.deflate = true;
    if (zyrtest::isFlag(word, "spoil-proof")) return options.spoilProof = true;
    return zyrtest::isNumber(word, "chunks", options.chunks) || zyrtest::isNumber(word, "size", options.size) ||
           zyrtest::isNumber(word, "channels", options.channels);
}

void printNegotiated(const ZyrpSessionProperties& p) {
    std::printf("cipher 0x%02X\ndigest %u\ncompression 0x%02X\nprotocol 0x%02X\n", p.getBlockCipherTransformation(),
                p.getMessageDigestAlgorithm(), p.getCompressorAlgorithm(), p.getNegotiatedProtocolVersion());
}

}  // namespace

int main(int argc, char** argv) {
    // ZYR_TEST_LOG_LEVEL=2 shows the session at work, step by step.
    if (const char* level = std::getenv("ZYR_TEST_LOG_LEVEL")) ZYRLogSetLevel(std::atoi(level));
    Options options;
    bool usable = argc >= 6;
    for (int i = 6; usable && i < argc; ++i) usable = parseOption(argv[i], options);
    if (!usable) {
        std::fprintf(stderr, "usage: %s HOST PORT USER CIPHER (ca=FILE | accept-unverified) [OPTION...]\n", argv[0]);
        return 2;
    }
    const bool acceptUnverified = std::strcmp(argv[5], "accept-unverified") == 0;
    const bool trusted = std::strncmp(argv[5], "ca=", 3) == 0;
    if (!acceptUnverified && !trusted) {
        std::fprintf(stderr, "say how the server is verified: ca=FILE or accept-unverified\n");
        return 2;
    }
    const auto cipher = static_cast<uint8_t>(std::strtoul(argv[4], nullptr, 16));
    std::string password;
    std::getline(std::cin, password);

    zyrsesstest::ClientSystemScope system;
    if (trusted) {
        try {
            _zyr::security::ZyrsKeyStore::setup(argv[5] + 3, "");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot load the trusted certificates: %s\n", e.what());
            return 2;
        }
    }
    int reason = 0;
    const int sock = connectTo(argv[1], std::atoi(argv[2]));
    if (sock < 0) {
        OPENSSL_cleanse(password.data(), password.size());
        reason = REASON_CONNECT_FAILED;
    } else {
        zyrtest::ChannelRequest intercepter(options.channels);
        zyrtest::EchoOperation operation(true, options.chunks, options.size);
        try {
            ZyrpSessionProperties* props =
                clientProperties(argv[1], argv[3], cipher, acceptUnverified, options.deflate, password);
            intercepter.applyTo(*props);
            std::unique_ptr<ZyrpSession> session(ZyrpSession::buildInSocket(
                sock, props, &intercepter, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
            session->setHandshakeTimeout(HANDSHAKE_TIMEOUT_SECONDS);
            session->negotiate(&operation);
            if (!session->isEstablished()) throw ZyrpException("zyr_test_client", __LINE__, "not established", 0);
            printNegotiated(*session->getProperties());
            std::fflush(stdout);
            if (options.spoilProof) zyrtest::spoilSecondaryChannelProofs(*session);
            bool finished = false;
            try {
                finished = operation.runOn(*session);
            } catch (...) {
                std::printf("channels %u\n", zyrtest::channelsEstablished(*session));
                throw;
            }
            std::printf("channels %u\nechoed %u\ncorrupt %u\n", zyrtest::channelsEstablished(*session),
                        operation.echoed(), operation.corrupt());
            if (!finished) reason = session->getAbortReason() == 0 ? 0xFFFF : session->getAbortReason();
        } catch (const ZyrpException& e) {
            std::fprintf(stderr, "session failed: %s\n", e.what());
            reason = e.getReason() == 0 ? 0xFFFF : e.getReason();
        } catch (const sefo::io::SefoIOException& e) {
            std::fprintf(stderr, "session failed: %s\n", e.what());
            reason = REASON_NETWORK_UNAVAILABLE;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "session failed: %s\n", e.what());
            reason = 0xFFFF;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
    std::printf("reason 0x%04X\n", static_cast<unsigned>(reason));
    return reason == 0 ? 0 : 1;
}
