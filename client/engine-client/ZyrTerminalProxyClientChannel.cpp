/*
 * Wraps one connected socket in an IPC filter and runs bare request-and-answer exchanges over it,
 * in the calling thread. An exchange sends the request, then reads header, response head and body
 * in that order, and reports the first step that failed. While it reads, a helper thread holds the
 * deadline and shuts the socket's receiving side if time runs out. That shutdown is lasting, so a
 * timed-out channel can't read a later answer.
 */
#include "client/engine-client/ZyrTerminalProxyClientChannel.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/element.h"

namespace zyrtpc {

namespace {

// One deadline for a whole answer of the bare channel: once it has passed,
// a read still waiting sees the end of the stream. (A time-out of each read
// let an engine that sends a byte a second hold the start for as long as it
// sent.)
class ReadDeadline {
public:
    ReadDeadline(int fd, int timeoutMs)
        : _watch([this, fd, timeoutMs] {
              std::unique_lock<std::mutex> lock(_lock);
              // The predicate covers an answer that finishes before this thread starts to wait,
              // when the notification would otherwise be missed.
              if (!_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _done; })) {
                  ::shutdown(fd, SHUT_RD);
              }
          }) {}
    ~ReadDeadline() {
        {
            // The lock must be dropped before the join, because the watcher needs it to leave its
            // wait.
            std::lock_guard<std::mutex> lock(_lock);
            _done = true;
        }
        _ended.notify_all();
        _watch.join();
    }
    ReadDeadline(const ReadDeadline&) = delete;
    ReadDeadline& operator=(const ReadDeadline&) = delete;

private:
    std::mutex _lock;
    std::condition_variable _ended;
    bool _done = false;
    // Declared last so that the lock, condition and flag exist before the thread starts using
    // them.
    std::thread _watch;
};

}  // namespace

bool ZyrTerminalProxyClientChannel::open(pid_t engine, int socket) {
    _socket = socket;
    _filter = ZYRTPIPC_CreateFilter(engine, socket, socket);
    return _filter != nullptr;
}

// True only when a filter was there to release, so a second call returns false.
bool ZyrTerminalProxyClientChannel::release() {
    _socket = -1;
    if (_filter == nullptr) return false;
    ZYRTPIPC_ReleaseFilter(_filter);
    _filter = nullptr;
    return true;
}

void ZyrTerminalProxyClientChannel::shut() {
    if (_socket < 0) return;
    ::shutdown(_socket, SHUT_RDWR);
    _shut = true;
}

ZyrTerminalProxyClientChannel::Step ZyrTerminalProxyClientChannel::exchange(__ZYRTPIPC_CMD_REQ* request,
                                                                            uint32_t expectedCmdId, int timeoutMs) {
    messages::SendStep sendStep = messages::SendStep::header;
    const int sent = messages::sendRequest(_filter, request, &sendStep);
    // Released whether or not sending worked; the caller must not use the request afterwards.
    messages::releaseRequest(request);
    if (sent != 0) {
        return sendStep == messages::SendStep::header ? Step::kSendHeader
               : sendStep == messages::SendStep::body ? Step::kSendRequest
                                                      : Step::kSendFooter;
    }
    const ReadDeadline deadline(_socket, timeoutMs);
    uint8_t type = 0;
    if (ZYRTPIPC_recv_header_constructed(_filter, &type) != 0) return Step::kRecvHeader;
    if (type != ZYRTPIPC_CONSTRUCTED_CMD_RESP) return Step::kTypeUnknown;
    __ZYRTPIPC_CMD_RESP head{};
    if (ZYRTPIPC_recv_CmdResp(_filter, &head) != 0) return Step::kRecvHead;
    // The top byte is compared first: with 0x02000001 expected, 0x03000001 gives kFamilyUnknown
    // and 0x02000005 gives kGroupUnknown.
    if ((head.cmd_id >> 24) != (expectedCmdId >> 24)) return Step::kFamilyUnknown;
    if (head.cmd_id != expectedCmdId) return Step::kGroupUnknown;
    int error = 0;
    __ZYRTPIPC_CMD_RESP* response = messages::receiveResponse(_filter, head, &error);
    if (response == nullptr) return error == ENOMEM ? Step::kCreateResponse : Step::kRecvResponse;
    const bool refused = response->result != 0;
    messages::releaseResponse(response);
    return refused ? Step::kResultNotZero : Step::kNone;
}

}  // namespace zyrtpc
