#pragma once
// The handle by which another thread aborts a terminal's connect while it
// negotiates: the connect attaches its session for as long as it waits on
// the server, and an abort closes that session's transport, which wakes
// the wait at once instead of after the transport's time-out. An abort
// before the attach makes the attach fail; one after the detach does
// nothing here (the terminal's own abort takes over).
#include <mutex>

namespace _zyr::proto {
class ZyrpSession;
}

namespace _zyr::node {

class ZyrnConnectAbort {
public:
    // False when the connect was aborted already: the session is not kept.
    bool attach(_zyr::proto::ZyrpSession* session);
    void detach();
    // Closes the transport of the attached session, if any; every later
    // attach fails.
    void abort();

private:
    std::mutex _mutex;
    _zyr::proto::ZyrpSession* _session = nullptr;
    bool _aborted = false;
};

}  // namespace _zyr::node
