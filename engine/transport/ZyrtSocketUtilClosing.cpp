// How the socket utility closes: after the sender's last bytes, at once, or
// shut down for writing while what the peer still sends is read away.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <mutex>

#include "engine/runtime/logging/ZyrLog.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtSocketUtilUse.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::transport {

namespace {

void logCaught(const char* clazz, const sefo::_rt::SefoException& e) {
    if (ZYRLogGetLevel() > 2) {
        _SEFOLogInfo(clazz, 0, __LINE__, "%s", e.getMessages().c_str());
    } else {
        _SEFOLogDebug(clazz, 0, __LINE__, "%s", e.what());
    }
}

}  // namespace

void ZyrtSocketUtil::s_close(bool immediately, bool verbose) {
    if (s_is_closed()) return;
    if (!immediately) {
        if (verbose) _SEFOLogInfo(_clazz, 0, __LINE__, "senderFinished=%d", _senderFinished.load() ? 1 : 0);
        // The close waits for the sender's notice itself rather than looking
        // every 16 ms: it goes on the moment the sender has finished.
        _senderFinished.wait(false);
        if (verbose) _SEFOLogInfo(_clazz, 0, __LINE__, "Flushing sending buffer ...");
        try {
            _flush(0);
        } catch (const sefo::_rt::SefoException& e) {
            logCaught(_clazz, e);
        } catch (const std::exception& e) {
            _SEFOLogUnexpected(_clazz, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
        } catch (...) {
            _SEFOLogUnexpected(_clazz, 0, __LINE__, "Unexpected something as exception was caught.");
        }
    }
    s_just_close();
}

void ZyrtSocketUtil::s_just_close() {
    std::unique_lock<std::mutex> held(_stateMutex);
    _SEFOLogDebug(_clazz, 0, __LINE__, "just_close %s[%d, share=%d] ...", _texts.closeTag, _sock.load(), _sharedCount);
    if (_sock == -1) return;
    const int sock = _sock;
    // Retired: no new call takes the descriptor. The shutdown wakes the calls
    // blocked on it; once they have let go, the number may be given back.
    _sock = -1;
    _sys_shutdown(sock);
    // The calls waiting for a grant let go too (see _acquire).
    { std::lock_guard<std::mutex> woken(_grantMutex); }
    _grantWake.notify_all();
    // A descriptor this utility was told not to own (the accepting side's
    // connection, which its acceptor closes once the session is gone) is
    // only shut down: a close here would free the number while the owner
    // still holds it, and the owner's close would then end whatever file or
    // socket the number was given to next.
    if (!_closeOnDestruct) {
        _SEFOLogDebug(_clazz, 0, __LINE__, "just_close left to the owner (sock=%d).", sock);
        return;
    }
    _stateIdle.wait(held, [this] { return _sharedCount == 0; });
    const int result = _sys_close(sock);
    const int closeError = errno;
    held.unlock();
    _SEFOLogDebug(_clazz, 0, __LINE__, "just_close close_performed");
    if (result != 0) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "Error in closing a socket (sock=%d, errno=%d)", sock, closeError);
    }
    _SEFOLogDebug(_clazz, 0, __LINE__, "just_close done (%d).", result);
}

void ZyrtSocketUtil::s_shutdown_and_drain(std::chrono::milliseconds limit, size_t most) {
    if (s_is_closed()) return;
    Use use(*this, __LINE__, "No socket is bound at _drain.");
    if (::shutdown(use.sock(), SHUT_WR) != 0) {
        _SEFOLogDebug(_clazz, 0, __LINE__, "drain skipped (sock=%d, errno=%d)", use.sock(), errno);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    uint8_t chunk[4096];
    size_t drained = 0;
    while (drained < most) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{use.sock(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::recv(use.sock(), chunk, std::min(sizeof(chunk), most - drained), MSG_DONTWAIT);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            break;
        }
        drained += static_cast<size_t>(n);
    }
    _SEFOLogDebug(_clazz, 0, __LINE__, "drain done (sock=%d, drained=%zu)", use.sock(), drained);
}

bool ZyrtSocketUtil::s_is_closed() const {
    std::lock_guard<std::mutex> held(_stateMutex);
    return _sock == -1;
}

int ZyrtSocketUtil::getSock() const {
    std::lock_guard<std::mutex> held(_stateMutex);
    return _sock;
}

bool ZyrtSocketUtil::hasPorts(unsigned short port) const {
    Use use(*this, __LINE__, "No socket is bound at _get_sockport.");
    return _sys_sockport(use.sock()) == port;
}

}  // namespace _zyr::transport
