// A test server: the accepting side over loop-back TCP with a server key and
// certificate from files and passwords from a file. It prints "listening
// PORT" once it accepts connections, then one line per session with the
// reason it ended with (0 when the session was established).
//
//   zyr_test_server ADDRESS PORT KEY CERT USERS [SESSIONS [stall]]
//
// PORT 0 picks a free port. With SESSIONS the server stops after that many
// sessions; without it, it serves until it is killed. Every connection is
// announced with "accepted N"; with stall the session then waits for a line
// on standard input before it starts, so that a test can kill the server
// while the client waits in the middle of its handshake.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/security/ZyrsKeyStore.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "sefo/rt/SefoException.h"
#include "testsupport/server/FileAuthBackEnd.h"

namespace {

using namespace _zyr::proto;

constexpr uint32_t STEP_TIMEOUT_SECONDS = 30;
std::mutex outputLock;

void say(const char* what, int session, int reason = -1) {
    std::lock_guard<std::mutex> guard(outputLock);
    if (reason < 0) {
        std::printf("%s %d\n", what, session);
    } else {
        std::printf("%s %d reason 0x%04X\n", what, session, static_cast<unsigned>(reason));
    }
    std::fflush(stdout);
}

void awaitGoAhead() {
    std::lock_guard<std::mutex> guard(outputLock);
    std::string line;
    std::getline(std::cin, line);
}

ZyrpSessionProperties* serverProperties() {
    auto* props = ZyrpSessionProperties::createInstance(1);
    props->addCharacterTransferEncoding(65001);
    props->addMessageDigestAlgorithm(7);
    for (uint8_t cipher : {0x31, 0x25, 0x15}) props->addBlockCipherTransformation(cipher);
    props->setUseServerCertSecurity(true);
    props->setMaximumAuthenticationTries(3);
    return props;
}

void serve(int session, int sock, const zyrtest::PasswordFile& passwords, bool stall) {
    say("accepted", session);
    if (stall) awaitGoAhead();
    int reason = 0;
    zyrtest::FileAuthBackEnd backEnd(passwords);
    zyrsesstest::QuietIntercepter intercepter;
    zyrsesstest::TestOperation operation(0, 1);
    try {
        std::unique_ptr<ZyrpServerSession> accepting(ZyrpServerSession::buildInSocket(
            sock, ZyrpSessionChannelDefaultHandler::createInstance(), serverProperties(), &intercepter, &backEnd));
        accepting->setTransportTimeout(STEP_TIMEOUT_SECONDS);
        std::unique_ptr<ZyrpSession> established(accepting->negotiate(&operation));
        if (!established->isEstablished()) reason = -1;
    } catch (const ZyrpException& e) {
        reason = e.getReason() == 0 ? -1 : e.getReason();
    } catch (const std::exception&) {
        reason = -1;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    say("session", session, reason < 0 ? 0xFFFF : reason);
}

int listenOn(const char* address, int port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    const int on = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address, &addr.sin_addr) != 1 ||
        ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(sock, 16) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

int boundPort(int sock) {
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length);
    return ntohs(addr.sin_port);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) {
        std::fprintf(stderr, "usage: %s ADDRESS PORT KEY CERT USERS [SESSIONS [stall]]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[2]);
    const int sessions = argc >= 7 ? std::atoi(argv[6]) : -1;
    const bool stall = argc == 8 && std::strcmp(argv[7], "stall") == 0;
    zyrtest::PasswordFile passwords;
    if (port < 0 || port > 65535 || !passwords.load(argv[5])) {
        std::fprintf(stderr, "cannot read the user file or the port\n");
        return 2;
    }
    zyrsesstest::ServerSystemScope system;
    try {
        _zyr::security::ZyrsKeyStore::setup(argv[3], argv[4], "", "", "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot load the server key: %s\n", e.what());
        return 2;
    }
    if (!_zyr::security::ZyrsKeyStore::isServerKeysLoaded()) {
        std::fprintf(stderr, "the server key and certificate were not loaded\n");
        return 2;
    }
    const int listener = listenOn(argv[1], port);
    if (listener < 0) {
        std::perror("listen");
        return 2;
    }
    std::printf("listening %d\n", boundPort(listener));
    std::fflush(stdout);

    std::vector<std::thread> threads;
    for (int n = 1; sessions < 0 || n <= sessions; ++n) {
        const int sock = ::accept(listener, nullptr, nullptr);
        if (sock < 0) break;
        threads.emplace_back(serve, n, sock, std::cref(passwords), stall);
    }
    for (auto& t : threads) t.join();
    ::close(listener);
    return 0;
}
