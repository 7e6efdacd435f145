#include "engine/transfer/node/ZyrnConnectAbort.h"

#include <exception>

#include "engine/session/ZyrpSession.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

bool ZyrnConnectAbort::attach(_zyr::proto::ZyrpSession* session) {
    std::lock_guard<std::mutex> hold(_mutex);
    if (_aborted) return false;
    _session = session;
    return true;
}

void ZyrnConnectAbort::detach() {
    std::lock_guard<std::mutex> hold(_mutex);
    _session = nullptr;
}

void ZyrnConnectAbort::abort() {
    // Held across the close: the connect cannot detach and free the session
    // meanwhile. The close waits only for the calls on the socket, which its
    // shutdown wakes.
    std::lock_guard<std::mutex> hold(_mutex);
    _aborted = true;
    if (_session == nullptr) return;
    try {
        _session->closeTransport();
    } catch (const std::exception& e) {
        _SEFOLogInfo("_zyr::node::ZyrnConnectAbort", 0, __LINE__, "Closing the connect's transport was failed. %s",
                     e.what());
    }
}

}  // namespace _zyr::node
