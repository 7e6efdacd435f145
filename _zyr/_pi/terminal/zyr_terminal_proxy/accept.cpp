/*
 * Waits for the client's connection on the listening socket, at most 30 seconds, and logs why none
 * came.
 */
#include <unistd.h>

#include <cerrno>

#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyr_terminal_proxy.h"
#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyrtp_log.h"
#include "zyrtpipc/local_socket.h"

namespace {
// The client starts the engine and connects at once.
constexpr int ACCEPT_TIMEOUT_MS = 30000;
}  // namespace

bool _connect_named_pipe(int listenFd, int* acceptedFd) {
    // The client starts this process, so its process id is the parent's.
    if (ZYRTPIPC_AcceptLocalSocket(listenFd, ::getppid(), ACCEPT_TIMEOUT_MS, acceptedFd) == 0) return true;
    if (errno == ETIMEDOUT) {
        // Both figures are the limit in microseconds, 30000 * 1000 = 30000000.
        ZYRTP_GLOG("Accepting a UN socket connection to recv was timed out (timeo=%u, elapsed=%u).",
                   ACCEPT_TIMEOUT_MS * 1000u, ACCEPT_TIMEOUT_MS * 1000u);
    } else {
        ZYRTP_GLOG("Accepting a UN socket connection to recv was failed (%u).", static_cast<unsigned>(errno));
    }
    return false;
}
