// The socket utility's time-outs: the socket's per-call ones, and the
// monitor that decides when a connection that stopped moving has failed.
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/process/signal_manager.h"
#include "engine/transport/ZyrtClock.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtSocketUtilUse.h"
#include "engine/transport/ZyrtTimeoutException.h"
#include "engine/transport/ZyrtUtility.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtSocketUtil";

}  // namespace

void ZyrtSocketUtil::_retryOrThrow(ssize_t result, const Monitored& monitored, size_t transferred,
                                   bool atMessageBoundary, bool isSend, const void* position) {
    const char* direction = isSend ? "sending" : "receiving";
    const int error = monitored.error;
    // While the peer shows progress, a call that would block is retried.
    const bool active = monitored.active || monitored.progressed;
    const unsigned int count = monitored.count;
    if (result < -1) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "Unexpected error in %s on a socket (sock=%d, errno=%d, return=%d)",
                     direction, _sock.load(), error, static_cast<int>(result));
        throwIO(_clazz, __LINE__,
                isSend ? "Unexpected value returned from sending on a socket."
                       : "Unexpected value returned from receiving on a socket.");
    }
    const bool timedOut = _check_transport_timedout(error, monitored.active, transferred, atMessageBoundary, isSend);
    // A signal interrupted the call before anything moved (a stop signal
    // was acted on above): the call is made again.
    if (error == EINTR && !timedOut) return;
    if (!active || (count >= 2 && !_noBlockRecvMessageBoundary)) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "Error in %s on a socket (sock=%d, errno=%d, buf=%p)", direction,
                     _sock.load(), error, position);
    }
    if (active && !timedOut) return;
    if (timedOut) throwIO(_clazz, __LINE__, "A transport on a socket was timed out.");
    throwIO(_clazz, __LINE__, isSend ? "Socket error in sending on a socket." : _texts.recvError);
}

void ZyrtSocketUtil::_calling(Monitored* monitored) {
    monitored->called = ZyrtClock::now(&monitored->began) == 0;
}

void ZyrtSocketUtil::_handle_timeout_monitor(int sock, long result, Monitored* monitored, const char* label) {
    const int error = monitored->error;
    std::lock_guard<std::mutex> held(_monitorMutex);
    const bool wouldBlock = result == -1 && (error == EAGAIN || error == EWOULDBLOCK);
    monitored->progressed = wouldBlock && _sys_progressed(sock);
    if (wouldBlock && !monitored->progressed) {
        if (!_monitorActive) {
            _monitorActive = true;
            // The silence began with the call that waited in vain, not at its
            // end: counted from its end, a wait of the socket's per-call time
            // came on top of the time-out (a silent server given 5 s was
            // given up after 9 s, waited on 3 s at a time).
            if (monitored->called) {
                _monitorStart = monitored->began;
            } else if (const int clockError = ZyrtClock::now(&_monitorStart); clockError != 0) {
                _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
                throw sefo::_rt::SefoStdException(_clazz, __LINE__, clockError);
            }
        }
        if (_monitorCount == 1 && !_noBlockRecvMessageBoundary) {
            _SEFOLogInfo(_clazz, 0, __LINE__,
                         "A transport timeout monitor was setup (sock=%d, %s). Monitoring the timeout ...",
                         _sock.load(), label);
        }
        ++_monitorCount;
    } else if (_monitorActive) {
        _monitorActive = false;
        if (_monitorCount >= 2 && !_noBlockRecvMessageBoundary) {
            _SEFOLogInfo(_clazz, 0, __LINE__,
                         "A transport timeout monitor becomes disabled (sock=%d, ret=%d, errno=%d, %s).", _sock.load(),
                         static_cast<int>(result), error, label);
        }
        _monitorCount = 0;
    }
    monitored->active = _monitorActive;
    monitored->count = _monitorCount;
}

bool ZyrtSocketUtil::_check_transport_timedout(int error, bool monitorActive, size_t transferred,
                                               bool atMessageBoundary, bool isSend) {
    const bool wouldBlock = error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
    const int signum = _ZYR__STD_SIGNUM;
    if (wouldBlock && _signalHandling && !isSend && signum > 0) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "Stop on a %s by a signal (sock=%d, errno=%d, signum=%d).", _texts.stopOn,
                     _sock.load(), error, signum);
        if (!_zyr_std_signal_manager_is_gc_sig(signum)) {
            throw _zyr::proto::ZyrpException(_clazz, __LINE__, ZyrpReasonCodes::REASON_ABORT_BY_APP);
        }
        _zyr_std_signal_manager_reraise(signum);
    }
    struct timeval start;
    unsigned int timeout;
    {
        std::lock_guard<std::mutex> held(_monitorMutex);
        start = _monitorStart;
        timeout = _timeout;
    }
    if (!monitorActive || timeout == 0) return false;
    struct timeval now;
    const int clockError = ZyrtClock::now(&now);
    if (clockError != 0) {
        _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(_clazz, __LINE__, clockError);
    }
    // Whole seconds of the two times alone would give up to a second early.
    const long long elapsedUs = (static_cast<long long>(now.tv_sec) - start.tv_sec) * 1000000LL +
                                (static_cast<long long>(now.tv_usec) - start.tv_usec);
    const long long elapsed = elapsedUs / 1000000LL;
    if (elapsedUs >= static_cast<long long>(timeout) * 1000000LL) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "A transport was timed out (sock=%d, elapsed=%lld sec).", _sock.load(),
                     elapsed);
        return true;
    }
    if (transferred == 0 && _noBlockRecvMessageBoundary && atMessageBoundary) {
        throw io::ZyrtTimeoutException(_clazz, __LINE__);
    }
    return false;
}

int ZyrtSocketUtil::_set_timeout(int sock, unsigned int timeout, unsigned int specified, const std::string& label,
                                 int* error) {
    unsigned int seconds = 0;
    if (timeout != 0) {
        seconds = ZyrtUtility::getTransportIOTimeout(timeout, specified);
        struct timeval value {};
        value.tv_sec = static_cast<time_t>(seconds);
        for (int option : {SO_SNDTIMEO, SO_RCVTIMEO}) {
            if (::setsockopt(sock, SOL_SOCKET, option, &value, sizeof(value)) != 0) {
                if (error != nullptr) *error = errno;
                return -1;
            }
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "set_timeout timeout %s : %u sec, RCVTIMEO/SNDTIMEO=%u sec, TIMEO_SPECIFIED=%u sec", label.c_str(),
                  timeout, seconds, specified);
    return 0;
}

void ZyrtSocketUtil::setTimeout(unsigned int timeout, unsigned int specified) {
    int error = 0;
    if (_sys_set_timeout(getSock(), timeout, specified, &error) != 0) {
        _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(_clazz, __LINE__, error);
    }
    std::lock_guard<std::mutex> held(_monitorMutex);
    _timeout = timeout;
}

unsigned int ZyrtSocketUtil::getTimeout() const {
    std::lock_guard<std::mutex> held(_monitorMutex);
    return _timeout;
}

int ZyrtSocketUtil::_set_short_recv_timeout(int sock, unsigned int timeout, const std::string& label) {
    struct timeval value {};
    value.tv_usec = SHORT_RECV_TIMEOUT_USEC_;
    const int result = ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
    if (result == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_short_recv_timeout timeout %s : %u sec, RCVTIMEO=%u usec", label.c_str(),
                      timeout, static_cast<unsigned int>(SHORT_RECV_TIMEOUT_USEC_));
    }
    return result;
}

void ZyrtSocketUtil::setNoBlockRecvMessagetBoundary() {
    const int sock = getSock();
    std::lock_guard<std::mutex> held(_monitorMutex);
    if (_sys_set_short_recv_timeout(sock, _timeout) != 0) {
        _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(_clazz, __LINE__, errno);
    }
    _noBlockRecvMessageBoundary = true;
}

void ZyrtSocketUtil::setTimeoutMonitorSending(bool on) {
    _timeoutMonitorSendingDisabled = !on;
    _SEFOLogDebug(_clazz, 0, __LINE__, "set_timeout_monitor_sending %d", _timeoutMonitorSendingDisabled ? 1 : 0);
}

bool ZyrtSocketUtil::isTimeoutMonitorSendingEnabled() const {
    return !_timeoutMonitorSendingDisabled;
}

void ZyrtSocketUtil::setSignalHandling(bool on) {
    _signalHandling = on;
    _SEFOLogDebug(_clazz, 0, __LINE__, "set_signal_handling %d", on ? 1 : 0);
}

}  // namespace _zyr::transport
