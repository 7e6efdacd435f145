#pragma once

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "engine/runtime/process/signal_manager.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

// What a connection's socket options are set for, in their log lines.
inline constexpr const char* CONNECT_LABEL = "for creating connection";

// The log lines of one kind of connection; each takes the socket first.
struct ZyrnConnectTexts {
    const char* clazz;
    const char* error;     // (sock, errno)
    const char* stopped;   // (sock, signum)
    const char* timedOut;  // (sock, elapsed seconds)
};

// The pending stop, resource-limit or hang-up signal that ends a connect,
// 0 when none.
inline int pendingStopSignal() {
    const int signum = _ZYR__STD_SIGNUM;
    const bool stops =
        signum > 0 && (_zyr_std_signal_manager_is_app_sig(signum) || _zyr_std_signal_manager_is_rl_sig(signum) ||
                       _zyr_std_signal_manager_is_gc_sig(signum));
    return stops ? signum : 0;
}

// An error number of a connect still under way.
inline bool isConnectPending(int error) {
    return error == EINPROGRESS || error == EALREADY || error == EAGAIN || error == EINTR;
}

// A hang-up ends the process with the signal's default action.
inline void endOnHangUp(int signum) {
    if (_zyr_std_signal_manager_is_gc_sig(signum)) _zyr_std_signal_manager_reraise(signum);
}

// Connects a non-blocking socket and waits for the outcome in slices of at
// most sliceMsec, looking at the time-out and the pending signal between
// them, so the wait neither spins nor outlasts timeoutSeconds (0: the
// transport's own limit). Socket provides start() (the connect call: 0, or
// -1 with errno; EISCONN counts as connected), wait(msec) (poll: above 0
// when the outcome is known, 0 when the slice passed, -1 with errno) and
// outcome() (0 when connected, else the error number; -1 with errno when it
// cannot be read). 0 when connected; -1 with *err the error number,
// ETIMEDOUT at the time-out, 0 when a signal stopped it.
template <class Socket>
int connectWithin(Socket& socket, int sock, uint32_t timeoutSeconds, int sliceMsec, const ZyrnConnectTexts& texts,
                  int* err) {
    auto nowMsec = []() -> int64_t {
        struct timespec now {};
        if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return -1;
        return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    auto failed = [&](int error) {
        _SEFOLogInfo(texts.clazz, 0, __LINE__, texts.error, sock, error);
        *err = error;
        return -1;
    };
    const int64_t start = nowMsec();
    if (start < 0) return *err = errno, -1;
    if (socket.start() == 0 || errno == EISCONN) return 0;
    if (!isConnectPending(errno)) return failed(errno);
    for (;;) {
        if (const int signum = pendingStopSignal()) {
            _SEFOLogInfo(texts.clazz, 0, __LINE__, texts.stopped, sock, signum);
            endOnHangUp(signum);
            return *err = 0, -1;
        }
        const int64_t now = nowMsec();
        if (now < 0) return *err = errno, -1;
        int slice = sliceMsec;
        if (timeoutSeconds != 0) {
            const int64_t left = int64_t{timeoutSeconds} * 1000 - (now - start);
            if (left <= 0) {
                _SEFOLogInfo(texts.clazz, 0, __LINE__, texts.timedOut, sock,
                             static_cast<long long>((now - start) / 1000));
                return *err = ETIMEDOUT, -1;
            }
            if (left < slice) slice = static_cast<int>(left);
        }
        const int ready = socket.wait(slice);
        if (ready < 0 && errno != EINTR) return *err = errno, -1;
        if (ready <= 0) continue;
        const int outcome = socket.outcome();
        if (outcome < 0) return *err = errno, -1;
        if (isConnectPending(outcome)) continue;  // not yet decided: wait on
        return outcome == 0 ? 0 : failed(outcome);
    }
}

}  // namespace _zyr::node
