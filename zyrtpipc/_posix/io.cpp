/*
 * Moves bytes between a filter's two descriptors and its in-memory buffers, and keeps its locks,
 * sequence numbers and element stacks. Sending goes through _ZYRTPIPC_POSIX_sendv, which writes at
 * once or, while the filter is corked, gathers pieces in sendBuffer until the outermost uncork
 * flushes them. Receiving serves small requests from recvBuffer and reads again only once that is
 * empty. The _ZYRTPIPC_POSIX_ send, receive, cork and stack functions take no lock themselves;
 * ZYRTPIPC_send and ZYRTPIPC_recv wrap them in the lock of their direction, and sequence numbers
 * have a lock of their own.
 */
#include "zyrtpipc/_posix/io.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "zyrtpipc/_impl/trace.h"

namespace {

const char kPosixIoTag[] = "zyrtpipc/_posix/io";

// The pthread calls return their error code instead of setting errno, so the code is put into
// errno before it is reported like that of a failed system call.
int lockFailed(int result) {
    errno = result;
    return ZYRTPIPC_LAST_ERROR(kPosixIoTag);
}

// One write call; a signal's interruption is tried again.
ssize_t writeOnce(ZYRTPIPC_FILTER* filter, struct iovec* pieces, int count) {
    for (;;) {
        ssize_t written;
        // writev has no flags argument, so only sendmsg can ask for EPIPE in place of a SIGPIPE
        // when the peer has closed.
        if (filter->writeToSocket) {
            msghdr message{};
            message.msg_iov = pieces;
            message.msg_iovlen = static_cast<size_t>(count);
            written = ::sendmsg(filter->writeFd, &message, MSG_NOSIGNAL);
        } else {
            written = ::writev(filter->writeFd, pieces, count);
        }
        if (written >= 0 || errno != EINTR) return written;
    }
}

// One read call into buffer; a signal's interruption is tried again.
ssize_t readOnce(int fd, void* buffer, size_t count) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, count);
        if (got >= 0 || errno != EINTR) return got;
    }
}

ZYRTPIPC_CONSTRUCTED_STACK& stackOf(ZYRTPIPC_FILTER* filter, int side) {
    return side != 0 ? filter->sendStack : filter->recvStack;
}

}  // namespace

extern "C" {

// calloc leaves the cork depth and the positions in both buffers at zero, so a new filter starts
// uncorked and empty. The descriptors are stored as they are and the release function does not
// close them: they stay the caller's to close.
ZYRTPIPC_FILTER* _ZYRTPIPC_POSIX_CreateFilter(int counterPid, int readFd, int writeFd) {
    auto* filter = static_cast<ZYRTPIPC_FILTER*>(std::calloc(1, sizeof(ZYRTPIPC_FILTER)));
    if (filter == nullptr) {
        ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, ENOMEM);
        return nullptr;
    }
    pthread_mutex_t* locks[] = {&filter->sendLock, &filter->recvLock, &filter->seqLock};
    for (size_t i = 0; i < 3; ++i) {
        const int result = pthread_mutex_init(locks[i], nullptr);
        if (result != 0) {
            lockFailed(result);
            // Only the locks before i exist at this point. If the third init fails, i is 2 and
            // locks 0 and 1 are destroyed.
            for (size_t j = 0; j < i; ++j) pthread_mutex_destroy(locks[j]);
            std::free(filter);
            return nullptr;
        }
    }
    filter->counterPid = counterPid;
    filter->readFd = readFd;
    filter->writeFd = writeFd;
    filter->variableHeaderParsed = 0;
    ZYRTPIPC_InitConstructedStack(&filter->sendStack);
    ZYRTPIPC_InitConstructedStack(&filter->recvStack);
    filter->nextSeq = 1;
    struct stat status {};
    // A failed fstat counts as "not a socket": writes then use writev, which works on other
    // descriptors too.
    filter->writeToSocket = ::fstat(writeFd, &status) == 0 && S_ISSOCK(status.st_mode);
    return filter;
}

// Bytes still gathered under a cork are dropped here, not written. No thread may hold or wait for
// one of the locks when this runs.
void _ZYRTPIPC_POSIX_ReleaseFilter(ZYRTPIPC_FILTER* filter) {
    if (filter == nullptr) return;
    pthread_mutex_destroy(&filter->sendLock);
    pthread_mutex_destroy(&filter->recvLock);
    pthread_mutex_destroy(&filter->seqLock);
    ZYRTPIPC_ClearConstructedStack(&filter->sendStack);
    ZYRTPIPC_ClearConstructedStack(&filter->recvStack);
    std::memset(filter, 0, sizeof(*filter));
    std::free(filter);
}

// The third argument is pasted in as the member name, so each line below yields one function for
// one mutex. A null filter gives EINVAL before the mutex is touched.
#define ZYRTPIPC_DEFINE_LOCK(function, call, lock)                                  \
    int function(ZYRTPIPC_FILTER* filter) {                                         \
        if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL); \
        const int result = call(&filter->lock);                                     \
        return result == 0 ? 0 : lockFailed(result);                                \
    }
ZYRTPIPC_DEFINE_LOCK(_ZYRTPIPC_POSIX_lock_s, pthread_mutex_lock, sendLock)
ZYRTPIPC_DEFINE_LOCK(_ZYRTPIPC_POSIX_unlock_s, pthread_mutex_unlock, sendLock)
ZYRTPIPC_DEFINE_LOCK(_ZYRTPIPC_POSIX_lock_r, pthread_mutex_lock, recvLock)
ZYRTPIPC_DEFINE_LOCK(_ZYRTPIPC_POSIX_unlock_r, pthread_mutex_unlock, recvLock)
#undef ZYRTPIPC_DEFINE_LOCK

int _ZYRTPIPC_POSIX_send(ZYRTPIPC_FILTER* filter, const void* buffer, size_t count) {
    // iov_base is not const, hence the cast; the bytes are only read, and writeAll moves the
    // pointer in this local piece, not the caller's data.
    iovec piece{const_cast<void*>(buffer), count};
    return _ZYRTPIPC_POSIX_sendv(filter, &piece, 1);
}

namespace {

// Writes every piece, resuming after partial writes.
int writeAll(ZYRTPIPC_FILTER* filter, struct iovec* pieces, int count) {
    // The array itself serves as the cursor: bases and lengths are changed in place, so the caller
    // can't send the same array again. With pieces of 4 and 10 bytes and 6 written, the first is
    // used up, the second starts 2 bytes later with 8 left, and remaining is 8.
    size_t remaining = 0;
    for (int i = 0; i < count; ++i) remaining += pieces[i].iov_len;
    while (remaining > 0) {
        // This can't run past the array, since remaining above 0 means that some later piece still
        // has bytes. It also skips a piece that the last write used up exactly.
        while (pieces->iov_len == 0) {
            ++pieces;
            --count;
        }
        const ssize_t written = writeOnce(filter, pieces, count);
        if (written < 0) return ZYRTPIPC_LAST_ERROR(kPosixIoTag);
        // Keeps the unsigned subtraction below from wrapping around.
        if (static_cast<size_t>(written) > remaining) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EIO);
        remaining -= static_cast<size_t>(written);
        // Advance over what went out; a write of 0 bytes is tried again.
        for (size_t left = static_cast<size_t>(written); left > 0;) {
            const size_t step = std::min(left, pieces->iov_len);
            pieces->iov_base = static_cast<uint8_t*>(pieces->iov_base) + step;
            pieces->iov_len -= step;
            left -= step;
            // Steps on only while written bytes are left to account for, so a write that ends with
            // the last piece does not move the cursor beyond it.
            if (pieces->iov_len == 0 && left > 0) {
                ++pieces;
                --count;
            }
        }
    }
    return 0;
}

int flush(ZYRTPIPC_FILTER* filter) {
    if (filter->sendLength == 0) return 0;
    iovec piece{filter->sendBuffer, filter->sendLength};
    // Cleared before the write, so after a failure the gathered bytes are gone and a later flush
    // does not send part of them twice.
    filter->sendLength = 0;
    return writeAll(filter, &piece, 1);
}

}  // namespace

int _ZYRTPIPC_POSIX_sendv(ZYRTPIPC_FILTER* filter, struct iovec* pieces, int count) {
    if (filter == nullptr || (pieces == nullptr && count > 0)) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    if (filter->corked == 0) return writeAll(filter, pieces, count);
    size_t size = 0;
    for (int i = 0; i < count; ++i) size += pieces[i].iov_len;
    // Older bytes must leave before newer ones. With 10000 bytes gathered and 8000 more to come,
    // the sum is above 16384, so the 10000 are written first and the 8000 then start an empty
    // buffer.
    if (filter->sendLength + size > sizeof(filter->sendBuffer) && flush(filter) != 0) return -1;
    // Too big to gather at all. The check above has already flushed whatever was waiting, so
    // writing directly keeps the order.
    if (size > sizeof(filter->sendBuffer)) return writeAll(filter, pieces, count);
    for (int i = 0; i < count; ++i) {
        std::memcpy(filter->sendBuffer + filter->sendLength, pieces[i].iov_base, pieces[i].iov_len);
        filter->sendLength += pieces[i].iov_len;
    }
    return 0;
}

void _ZYRTPIPC_POSIX_cork(ZYRTPIPC_FILTER* filter) {
    if (filter != nullptr) ++filter->corked;
}

int _ZYRTPIPC_POSIX_uncork(ZYRTPIPC_FILTER* filter) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    // Only the step to depth 0 flushes: after two corks the first uncork returns 0 without
    // writing. The first test keeps the depth from going below 0 when there was no cork.
    if (filter->corked > 0 && --filter->corked > 0) return 0;
    return flush(filter);
}

ssize_t _ZYRTPIPC_POSIX_recv(ZYRTPIPC_FILTER* filter, void* buffer, size_t count) {
    if (filter == nullptr || (buffer == nullptr && count > 0)) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    auto* out = static_cast<uint8_t*>(buffer);
    // A count of 0 skips the loop and returns 0 without a read. On an error the call returns -1
    // even if some bytes were already copied, and those are not put back for a later call.
    size_t done = 0;
    while (done < count) {
        if (filter->recvBegin < filter->recvEnd) {
            const size_t step = std::min(count - done, filter->recvEnd - filter->recvBegin);
            std::memcpy(out + done, filter->recvBuffer + filter->recvBegin, step);
            filter->recvBegin += step;
            done += step;
            continue;
        }
        // A large read goes straight into the caller's buffer; small ones
        // are served from one read of whatever has arrived.
        const bool direct = count - done >= sizeof(filter->recvBuffer);
        uint8_t* target = direct ? out + done : filter->recvBuffer;
        const size_t room = direct ? count - done : sizeof(filter->recvBuffer);
        const ssize_t got = readOnce(filter->readFd, target, room);
        if (got < 0) return ZYRTPIPC_LAST_ERROR(kPosixIoTag);
        if (got == 0) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, ECONNRESET);
        if (static_cast<size_t>(got) > room) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EIO);
        if (direct) {
            done += static_cast<size_t>(got);
        } else {
            filter->recvBegin = 0;
            filter->recvEnd = static_cast<size_t>(got);
        }
    }
    return static_cast<ssize_t>(done);
}

int _ZYRTPIPC_POSIX_GenCmdSeq(ZYRTPIPC_FILTER* filter, uint16_t* seq) {
    if (filter == nullptr || seq == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    if (pthread_mutex_lock(&filter->seqLock) != 0) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, ENOENT);
    *seq = filter->nextSeq;
    // The numbers run from 1 to 0xFFFE and then start at 1 again, so 0 and 0xFFFF are never handed
    // out: after 0xFFFE the next value would be 0xFFFF and becomes 1.
    filter->nextSeq = filter->nextSeq + 1 == 0xFFFF ? 1 : filter->nextSeq + 1;
    const int result = pthread_mutex_unlock(&filter->seqLock);
    return result == 0 ? 0 : lockFailed(result);
}

int _ZYRTPIPC_POSIX_push(ZYRTPIPC_FILTER* filter, uint8_t type, uint16_t value, int side) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    ZYRTPIPC_CONSTRUCTED_STACK& stack = stackOf(filter, side);
    // A stack holds at most 255 elements; the check comes before the allocation, so a full stack
    // leaves nothing to release.
    if (stack.count >= 255) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, ENOENT);
    ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* entry = ZYRTPIPC_CreateConstructedStackElement(type, value);
    if (entry == nullptr) return ZYRTPIPC_ERROR_TRACE(kPosixIoTag);
    if (ZYRTPIPC_PushConstructedStackElement(&stack, entry) != 0) {
        // The stack did not take the element, so it is still owned here and has to be released.
        ZYRTPIPC_ReleaseConstructedStackElement(entry);
        return ZYRTPIPC_ERROR_TRACE(kPosixIoTag);
    }
    return 0;
}

int _ZYRTPIPC_POSIX_pop(ZYRTPIPC_FILTER* filter, uint8_t* type, uint16_t* value, int side) {
    if (filter == nullptr || type == nullptr || value == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* entry = nullptr;
    if (ZYRTPIPC_PopConstructedStackElement(&stackOf(filter, side), &entry) != 0)
        return ZYRTPIPC_ERROR_TRACE(kPosixIoTag);
    *type = entry->type;
    *value = entry->value;
    // A popped element belongs to this function, which is why type and value are copied out before
    // it goes.
    ZYRTPIPC_ReleaseConstructedStackElement(entry);
    return 0;
}

int _ZYRTPIPC_POSIX_IsVariablePrimitiveHeaderParsed(const ZYRTPIPC_FILTER* filter, uint8_t* parsed) {
    if (filter == nullptr || parsed == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    *parsed = filter->variableHeaderParsed;
    return 0;
}

int _ZYRTPIPC_POSIX_SetVariablePrimitiveHeaderParsed(ZYRTPIPC_FILTER* filter, uint8_t parsed) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    // Any non-zero value is stored as 1, so readers of the flag see just 0 or 1.
    filter->variableHeaderParsed = parsed != 0 ? 1 : 0;
    return 0;
}

// The public filter functions.

ZYRTPIPC_FILTER* ZYRTPIPC_CreateFilter(int counterPid, int readFd, int writeFd) {
    return _ZYRTPIPC_POSIX_CreateFilter(counterPid, readFd, writeFd);
}

void ZYRTPIPC_ReleaseFilter(ZYRTPIPC_FILTER* filter) {
    _ZYRTPIPC_POSIX_ReleaseFilter(filter);
}

int ZYRTPIPC_GetCounterPID(const ZYRTPIPC_FILTER* filter) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    return filter->counterPid;
}

int ZYRTPIPC_GenCmdSeq(ZYRTPIPC_FILTER* filter, uint16_t* seq) {
    return _ZYRTPIPC_POSIX_GenCmdSeq(filter, seq);
}

int ZYRTPIPC_send(ZYRTPIPC_FILTER* filter, const void* buffer, size_t count) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    // The lock is held until every byte is written or gathered, so messages from two threads using
    // this function do not mix.
    return _ZYRTPIPC_POSIX_locked(filter, true, [&] { return _ZYRTPIPC_POSIX_send(filter, buffer, count); });
}

ssize_t ZYRTPIPC_recv(ZYRTPIPC_FILTER* filter, void* buffer, size_t count) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kPosixIoTag, EINVAL);
    // A blocked read keeps the receive lock, so other receivers wait, while senders go on under
    // their own lock.
    return _ZYRTPIPC_POSIX_locked(filter, false, [&] { return _ZYRTPIPC_POSIX_recv(filter, buffer, count); });
}

}  // extern "C"
