// What the engine sends its client over the local socket: answers to the
// client's commands, questions, and data notifications. The client's engine
// handler reads any stream of them, hands each where it belongs (the
// terminal's notifications to the client, questions to the listener, data
// of unknown operations nowhere) and ends when the stream does, without
// failing or hanging.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "fuzz/KobJsonFuzz.h"
#include "zyrtpipc/filter.h"
#include "zyrtpipc/log.h"

namespace {

class Answering : public zyrtpc::ZyrConnectListener {
public:
    bool onUsernameRequested(const std::string&, std::string& username) override {
        username = "u";
        return true;
    }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&,
                               std::string& passphrase) override {
        passphrase = "p";
        return true;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kRefuse;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobfuzz::setUpOnce();
    static const bool quiet = (ZYRTPIPC_DisableLogging(), true);
    (void)quiet;
    // The whole stream goes into the socket's buffer at once.
    if (size > 64 * 1024) return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) abort();
    const int sndbuf = 256 * 1024;
    ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    if (::write(fds[1], data, size) != static_cast<ssize_t>(size)) abort();
    ::shutdown(fds[1], SHUT_WR);
    ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(1, fds[0], fds[0]);
    {
        fs::KobZyrSessionConfiguration configuration;
        Answering listener;
        zyrtpc::ZyrTerminalProxyClient client(&configuration, &listener);
        zyrtpc::ZyrTerminalProxyClientHandler* handler =
            zyrtpc::ZyrTerminalProxyClientHandler::createInstance(filter, &client);
        if (handler == nullptr) abort();
        // The stream's end ends the receiver: it is never left waiting.
        if (!handler->waitForReceiverEnd(std::chrono::seconds(60))) abort();
        handler->shutdown();
        ::shutdown(fds[1], SHUT_RDWR);
        handler->join();
        delete handler;
    }
    ZYRTPIPC_ReleaseFilter(filter);
    ::close(fds[0]);
    ::close(fds[1]);
    return 0;
}
