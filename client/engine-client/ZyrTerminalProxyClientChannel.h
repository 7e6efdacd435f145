#pragma once
// The IPC channel over the engine's socket, and the exchanges on it that no
// handler thread reads (process-begin before the handler runs, process-end
// and an aborted terminal's close after its threads stopped): one request
// and its whole answer within one deadline.
#include <sys/types.h>

#include <cstdint>

#include "zyrtpipc/filter.h"
#include "zyrtpipc/head.h"

namespace zyrtpc {

class ZyrTerminalProxyClientChannel {
public:
    // Where a bare exchange stopped; kNone when it was answered with result 0.
    enum class Step {
        kNone,
        kSendHeader,
        kSendRequest,
        kSendFooter,
        kRecvHeader,
        kTypeUnknown,
        kRecvHead,
        kFamilyUnknown,
        kGroupUnknown,
        kCreateResponse,
        kRecvResponse,
        kResultNotZero,
    };

    ZyrTerminalProxyClientChannel() = default;
    ZyrTerminalProxyClientChannel(const ZyrTerminalProxyClientChannel&) = delete;
    ZyrTerminalProxyClientChannel& operator=(const ZyrTerminalProxyClientChannel&) = delete;

    // The channel over the engine's connected socket; false when it could
    // not be made.
    bool open(pid_t engine, int socket);
    // Releases the channel once no thread can use it any more (the socket
    // stays the engine process's to close); true when there was one.
    bool release();
    ZYRTPIPC_FILTER* filter() const { return _filter; }

    // Shuts the socket both ways: a thread blocked reading it is freed, and
    // the engine sees the end.
    void shut();
    // Nothing can be sent: no channel, or its socket shut.
    bool closed() const { return _filter == nullptr || _shut; }

    // Sends the request, which it releases, and reads the answer, waiting at
    // most timeoutMs for the whole of it.
    Step exchange(__ZYRTPIPC_CMD_REQ* request, uint32_t expectedCmdId, int timeoutMs);

private:
    ZYRTPIPC_FILTER* _filter = nullptr;
    int _socket = -1;
    bool _shut = false;
};

}  // namespace zyrtpc
