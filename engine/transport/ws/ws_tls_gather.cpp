#include "engine/transport/ws/ws_tls_gather.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct gather_state {
    std::unique_ptr<uint8_t[]> memory;
    size_t capacity = 0;
    // The held bytes are memory[start, end).
    size_t start = 0;
    size_t end = 0;
    bool batch = false;
    // The most one write hands the socket, 0 for no bound.
    size_t segment = 0;
};

gather_state* stateOf(BIO* bio) {
    return static_cast<gather_state*>(BIO_get_data(bio));
}

// Writes to the socket below: through its BIO, or under a segment bound
// straight to its descriptor in writes of at most the bound, each ending a
// segment of its own, as a plain socket's writes of a slow link are (see
// writeSegments in ws_transport.cpp); the records' bytes stay as they are.
// The bytes written, or -1 when none, a full socket leaving the retry marks
// on ours.
int writeBelow(BIO* bio, const gather_state& s, const uint8_t* data, size_t length) {
    BIO* next = BIO_next(bio);
    int fd = -1;
    if (s.segment == 0 || BIO_get_fd(next, &fd) <= 0 || fd < 0) {
        const int n = BIO_write(next, data, static_cast<int>(std::min<size_t>(length, INT_MAX)));
        BIO_copy_next_retry(bio);
        return n;
    }
    size_t written = 0;
    while (written < length) {
        const size_t piece = std::min(length - written, s.segment);
        const ssize_t n = ::send(fd, data + written, piece, MSG_NOSIGNAL | MSG_DONTWAIT | MSG_EOR);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return written > 0 ? static_cast<int>(written) : -1;
            if (written == 0) BIO_set_retry_write(bio);
            break;
        }
        written += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < piece) break;
    }
    return written > 0 ? static_cast<int>(written) : -1;
}

// Writes held bytes to the socket below until none are left or it takes no
// more; the answers of ws_tls_gather_flush. A full socket leaves the retry
// marks of the socket's BIO on ours.
int flushHeld(BIO* bio, gather_state& s) {
    BIO* next = BIO_next(bio);
    if (next == nullptr) return s.start < s.end ? -1 : 1;
    while (s.start < s.end) {
        const int n = writeBelow(bio, s, s.memory.get() + s.start, s.end - s.start);
        if (n <= 0) return BIO_should_retry(bio) ? 0 : -1;
        s.start += static_cast<size_t>(n);
    }
    s.start = 0;
    s.end = 0;
    return 1;
}

int gatherWrite(BIO* bio, const char* data, int length) {
    BIO_clear_retry_flags(bio);
    gather_state& s = *stateOf(bio);
    BIO* next = BIO_next(bio);
    if (next == nullptr || length < 0) return -1;
    const size_t count = static_cast<size_t>(length);
    if (s.end + count > s.capacity || !s.batch) {
        // Room is made, or the batch is over: what is held goes first.
        const int flushed = flushHeld(bio, s);
        if (flushed <= 0) return -1;
    }
    if (!s.batch || count > s.capacity) return writeBelow(bio, s, reinterpret_cast<const uint8_t*>(data), count);
    std::memcpy(s.memory.get() + s.end, data, count);
    s.end += count;
    return length;
}

int gatherRead(BIO* bio, char* out, int length) {
    BIO_clear_retry_flags(bio);
    BIO* next = BIO_next(bio);
    if (next == nullptr) return -1;
    const int n = BIO_read(next, out, length);
    BIO_copy_next_retry(bio);
    return n;
}

long gatherCtrl(BIO* bio, int command, long number, void* pointer) {
    BIO* next = BIO_next(bio);
    gather_state& s = *stateOf(bio);
    switch (command) {
        case BIO_CTRL_FLUSH: {
            BIO_clear_retry_flags(bio);
            if (flushHeld(bio, s) <= 0) return -1;
            return next != nullptr ? BIO_ctrl(next, command, number, pointer) : 1;
        }
        case BIO_CTRL_WPENDING:
            return static_cast<long>(s.end - s.start) +
                   (next != nullptr ? BIO_ctrl(next, command, number, pointer) : 0);
        default:
            return next != nullptr ? BIO_ctrl(next, command, number, pointer) : 0;
    }
}

long gatherCallbackCtrl(BIO* bio, int command, BIO_info_cb* callback) {
    BIO* next = BIO_next(bio);
    return next != nullptr ? BIO_callback_ctrl(next, command, callback) : 0;
}

int gatherCreate(BIO* bio) {
    auto* s = new (std::nothrow) gather_state();
    if (s == nullptr) return 0;
    BIO_set_data(bio, s);
    BIO_set_init(bio, 1);
    return 1;
}

int gatherDestroy(BIO* bio) {
    delete stateOf(bio);
    BIO_set_data(bio, nullptr);
    return 1;
}

struct gather_method {
    int type = 0;
    BIO_METHOD* method = nullptr;
};

const gather_method& gatherMethod() {
    static const gather_method made = [] {
        gather_method g;
        g.type = BIO_get_new_index() | BIO_TYPE_FILTER;
        BIO_METHOD* m = BIO_meth_new(g.type, "ws TLS gather");
        if (m == nullptr) return g;
        BIO_meth_set_write(m, gatherWrite);
        BIO_meth_set_read(m, gatherRead);
        BIO_meth_set_ctrl(m, gatherCtrl);
        BIO_meth_set_callback_ctrl(m, gatherCallbackCtrl);
        BIO_meth_set_create(m, gatherCreate);
        BIO_meth_set_destroy(m, gatherDestroy);
        g.method = m;
        return g;
    }();
    return made;
}

}  // namespace

BIO* ws_tls_gather_new(size_t capacity) {
    const BIO_METHOD* method = gatherMethod().method;
    if (method == nullptr || capacity > INT_MAX) return nullptr;
    BIO* bio = BIO_new(method);
    if (bio == nullptr) return nullptr;
    gather_state& s = *stateOf(bio);
    s.memory.reset(new (std::nothrow) uint8_t[capacity]);
    if (!s.memory) {
        BIO_free(bio);
        return nullptr;
    }
    s.capacity = capacity;
    return bio;
}

bool ws_tls_gather_install(SSL* ssl, size_t capacity) {
    BIO* socket = SSL_get_wbio(ssl);
    if (socket == nullptr || ws_tls_gather_of(ssl) != nullptr) return false;
    BIO* gather = ws_tls_gather_new(capacity);
    if (gather == nullptr) return false;
    // The filter's chain holds the socket's BIO from here on; the session
    // lets go of its own hold on it as a writer when it takes the chain.
    BIO_up_ref(socket);
    BIO_push(gather, socket);
    SSL_set0_wbio(ssl, gather);
    return true;
}

BIO* ws_tls_gather_of(SSL* ssl) {
    const gather_method& g = gatherMethod();
    BIO* wbio = ssl != nullptr ? SSL_get_wbio(ssl) : nullptr;
    return g.method != nullptr && wbio != nullptr ? BIO_find_type(wbio, g.type) : nullptr;
}

void ws_tls_gather_begin(BIO* gather) {
    stateOf(gather)->batch = true;
}

int ws_tls_gather_end(BIO* gather) {
    stateOf(gather)->batch = false;
    return ws_tls_gather_flush(gather);
}

int ws_tls_gather_flush(BIO* gather) {
    BIO_clear_retry_flags(gather);
    return flushHeld(gather, *stateOf(gather));
}

void ws_tls_gather_set_segment(BIO* gather, size_t segment) {
    stateOf(gather)->segment = segment;
}

size_t ws_tls_gather_held(BIO* gather) {
    const gather_state& s = *stateOf(gather);
    return s.end - s.start;
}
