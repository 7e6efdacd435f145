#pragma once
// The platform layer under the filter: descriptors, mutexes, the receive
// buffer and the constructed-element stacks. Every function returns 0 (or a
// byte count) on success and -1 with errno set on failure.
#include <pthread.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

#include "zyrtpipc/_impl/const_stack.h"
#include "zyrtpipc/filter.h"

// What a reader holds between the two calls of a two-step read of a bytes,
// text or structure element: the header it read, so that the second call
// reads exactly that element's length whatever the caller passes.
struct ZYRTPIPC_PENDING_VARIABLE_ELEMENT {
    uint8_t type;
    uint8_t absent;
    uint16_t length;
};

struct __ZYRTPIPC_FILTER {
    pthread_mutex_t sendLock;
    pthread_mutex_t recvLock;
    int32_t counterPid;
    int32_t readFd;
    int32_t writeFd;
    uint8_t variableHeaderParsed;
    ZYRTPIPC_PENDING_VARIABLE_ELEMENT pending;
    ZYRTPIPC_CONSTRUCTED_STACK sendStack;
    ZYRTPIPC_CONSTRUCTED_STACK recvStack;
    pthread_mutex_t seqLock;
    uint16_t nextSeq;
    // The write descriptor is a socket: writes then never raise SIGPIPE.
    bool writeToSocket;
    // While a data argument or a command is written (depth above 0), its
    // elements gather here and leave in one write when it is complete.
    int corked;
    size_t sendLength;
    uint8_t sendBuffer[16384];
    // Bytes read from the descriptor and not yet handed out.
    size_t recvBegin;
    size_t recvEnd;
    uint8_t recvBuffer[16384];
};

extern "C" {

ZYRTPIPC_FILTER* _ZYRTPIPC_POSIX_CreateFilter(int counterPid, int readFd, int writeFd);
void _ZYRTPIPC_POSIX_ReleaseFilter(ZYRTPIPC_FILTER* filter);

int _ZYRTPIPC_POSIX_lock_s(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_POSIX_unlock_s(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_POSIX_lock_r(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_POSIX_unlock_r(ZYRTPIPC_FILTER* filter);

// Writes all the bytes (a signal's interruption is resumed).
int _ZYRTPIPC_POSIX_send(ZYRTPIPC_FILTER* filter, const void* buffer, size_t count);
// Writes the pieces in one system call where the descriptor takes them all;
// while the filter is corked they gather in its send buffer instead.
int _ZYRTPIPC_POSIX_sendv(ZYRTPIPC_FILTER* filter, struct iovec* pieces, int count);
// Corking nests; the outermost uncork writes what has gathered.
void _ZYRTPIPC_POSIX_cork(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_POSIX_uncork(ZYRTPIPC_FILTER* filter);
// Reads exactly count bytes (a signal's interruption is resumed); the count,
// 0 for 0, or -1 (end of stream: ECONNRESET).
ssize_t _ZYRTPIPC_POSIX_recv(ZYRTPIPC_FILTER* filter, void* buffer, size_t count);

int _ZYRTPIPC_POSIX_GenCmdSeq(ZYRTPIPC_FILTER* filter, uint16_t* seq);

// The send stack when side is non-zero, else the receive stack.
int _ZYRTPIPC_POSIX_push(ZYRTPIPC_FILTER* filter, uint8_t type, uint16_t value, int side);
int _ZYRTPIPC_POSIX_pop(ZYRTPIPC_FILTER* filter, uint8_t* type, uint16_t* value, int side);

int _ZYRTPIPC_POSIX_IsVariablePrimitiveHeaderParsed(const ZYRTPIPC_FILTER* filter, uint8_t* parsed);
int _ZYRTPIPC_POSIX_SetVariablePrimitiveHeaderParsed(ZYRTPIPC_FILTER* filter, uint8_t parsed);

}  // extern "C"

// Runs body with the filter corked: what it writes leaves in one write.
template <typename Body>
int _ZYRTPIPC_POSIX_corked(ZYRTPIPC_FILTER* filter, Body body) {
    _ZYRTPIPC_POSIX_cork(filter);
    const int result = body();
    const int flushed = _ZYRTPIPC_POSIX_uncork(filter);
    return result != 0 ? result : flushed;
}

// Runs body under the lock of one direction; a release that fails turns a
// success into -1.
template <typename Body>
auto _ZYRTPIPC_POSIX_locked(ZYRTPIPC_FILTER* filter, bool sending, Body body) -> decltype(body()) {
    if ((sending ? _ZYRTPIPC_POSIX_lock_s(filter) : _ZYRTPIPC_POSIX_lock_r(filter)) != 0) return -1;
    auto result = body();
    if ((sending ? _ZYRTPIPC_POSIX_unlock_s(filter) : _ZYRTPIPC_POSIX_unlock_r(filter)) != 0 && result >= 0) return -1;
    return result;
}
