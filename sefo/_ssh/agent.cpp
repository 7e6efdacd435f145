#include "sefo/_ssh/agent.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "sefo/_ssh/memory.h"
#include "sefo/_ssh/tree234.h"
#include "sefo/_ssh/uxsel.h"

struct agent_pending_query {
    int fd;
    char* retbuf;
    char sizebuf[4];
    int retsize;
    int retlen;
    agent_query_callback callback;
    void* callback_ctx;
};

namespace {

constexpr size_t kMaxSocketPath = 103;

std::atomic<int> timeoutMs{AGENT_DEFAULT_TIMEOUT_MS};
tree234* agent_pending_queries = nullptr;

int comparePending(void* a, void* b) {
    const int fa = static_cast<agent_pending_query*>(a)->fd;
    const int fb = static_cast<agent_pending_query*>(b)->fd;
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

int comparePendingKey(void* key, void* elem) {
    const int fa = *static_cast<int*>(key);
    const int fb = static_cast<agent_pending_query*>(elem)->fd;
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

long long nowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, long long deadline) {
    for (;;) {
        const long long left = deadline - nowMs();
        if (left <= 0) {
            return false;
        }
        struct pollfd p = {fd, events, 0};
        const int rc = poll(&p, 1, left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left));
        if (rc > 0) {
            return true;
        }
        if (rc == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Drops any partial reply, wiping it: an agent reply may hold key material.
void dropReply(agent_pending_query* conn) {
    if (conn->retbuf != conn->sizebuf && conn->retbuf != nullptr) {
        smemclr(conn->retbuf, static_cast<size_t>(conn->retsize));
        safefree(conn->retbuf);
    }
    conn->retbuf = nullptr;
    conn->retlen = 0;
}

// Reads what is still expected. Answers true when the query is complete,
// with the reply in retbuf (null on failure, then retlen is 0).
bool agent_try_read(agent_pending_query* conn) {
    const ssize_t got = read(conn->fd, conn->retbuf + conn->retlen, static_cast<size_t>(conn->retsize - conn->retlen));
    if (got <= 0) {
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            return false;
        }
        dropReply(conn);
        return true;
    }
    conn->retlen += static_cast<int>(got);
    if (conn->retsize == 4 && conn->retlen == 4) {
        const unsigned char* p = reinterpret_cast<unsigned char*>(conn->sizebuf);
        const uint32_t declared = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                  (static_cast<uint32_t>(p[2]) << 8) | p[3];
        if (declared > static_cast<uint32_t>(AGENT_MAX_REPLY) - 4) {
            dropReply(conn);
            return true;
        }
        conn->retsize = static_cast<int>(declared) + 4;
        conn->retbuf = static_cast<char*>(safemalloc(static_cast<size_t>(conn->retsize), 1, 0));
        std::memcpy(conn->retbuf, conn->sizebuf, 4);
    }
    return conn->retlen == conn->retsize;
}

agent_pending_query* findPending(int fd) {
    if (agent_pending_queries == nullptr) {
        return nullptr;
    }
    return static_cast<agent_pending_query*>(find234(agent_pending_queries, &fd, comparePendingKey));
}

void releaseConnection(agent_pending_query* conn) {
    smemclr(conn, sizeof *conn);
    safefree(conn);
}

// Connects to the agent and sends the whole request. Answers the socket or -1.
int connectAndSend(ptty_strbuf* query, long long deadline) {
    const char* name = std::getenv("SSH_AUTH_SOCK");
    if (name == nullptr || std::strlen(name) > kMaxSocketPath) {
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::perror("socket(PF_UNIX)");
        return -1;
    }
    if (cloexec(fd) < 0) {
        close(fd);
        return -1;
    }
    // A blocking connect to a local socket waits while the listener's queue
    // is full; the send time-out bounds that wait.
    const long long left = deadline - nowMs();
    struct timeval tv;
    tv.tv_sec = static_cast<time_t>(left / 1000);
    tv.tv_usec = static_cast<suseconds_t>((left % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const size_t len = std::strlen(name);
    std::memcpy(addr.sun_path, name, len);
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&addr),
                static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + len + 1)) < 0) {
        close(fd);
        return -1;
    }
    strbuf_finalise_agent_query(query);
    size_t done = 0;
    while (done < query->len) {
        if (!waitFor(fd, POLLOUT, deadline)) {
            close(fd);
            return -1;
        }
        // MSG_NOSIGNAL: an agent that has gone away must not raise SIGPIPE.
        const ssize_t sent = send(fd, query->u + done, query->len - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (sent <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(sent);
    }
    return fd;
}

}  // namespace

extern "C" {

bool agent_exists(void) {
    const char* name = std::getenv("SSH_AUTH_SOCK");
    return name != nullptr && name[0] != '\0';
}

ptty_strbuf* strbuf_new_for_agent_query(void) {
    ptty_strbuf* buf = strbuf_new();
    strbuf_append(buf, 4);
    return buf;
}

void strbuf_finalise_agent_query(ptty_strbuf* query) {
    assert(query->len >= 5);
    if (query->len < 5) {
        std::abort();
    }
    const size_t n = query->len - 4;
    query->u[0] = static_cast<unsigned char>(n >> 24);
    query->u[1] = static_cast<unsigned char>(n >> 16);
    query->u[2] = static_cast<unsigned char>(n >> 8);
    query->u[3] = static_cast<unsigned char>(n);
}

agent_pending_query* agent_query(ptty_strbuf* query, void** out, int* outlen, agent_query_callback callback,
                                 void* callback_ctx) {
    *out = nullptr;
    *outlen = 0;
    const long long deadline = nowMs() + timeoutMs.load();
    const int fd = connectAndSend(query, deadline);
    if (fd < 0) {
        return nullptr;
    }
    agent_pending_query* conn = static_cast<agent_pending_query*>(safemalloc(1, sizeof(agent_pending_query), 0));
    std::memset(conn, 0, sizeof *conn);
    conn->fd = fd;
    conn->retbuf = conn->sizebuf;
    conn->retsize = 4;
    conn->retlen = 0;

    if (callback != nullptr) {
        conn->callback = callback;
        conn->callback_ctx = callback_ctx;
        if (agent_pending_queries == nullptr) {
            agent_pending_queries = newtree234(comparePending);
        }
        add234(agent_pending_queries, conn);
        uxsel_set(fd, SELECT_R, agent_select_result);
        return conn;
    }

    bool done = false;
    while (!done) {
        if (!waitFor(fd, POLLIN, deadline)) {
            dropReply(conn);
            break;
        }
        done = agent_try_read(conn);
    }
    if (conn->retbuf != nullptr && conn->retbuf != conn->sizebuf) {
        *out = conn->retbuf;
        *outlen = conn->retlen;
    }
    close(fd);
    releaseConnection(conn);
    return nullptr;
}

void agent_cancel_query(agent_pending_query* pending) {
    if (pending == nullptr) {
        return;
    }
    uxsel_del(pending->fd);
    close(pending->fd);
    if (agent_pending_queries != nullptr) {
        del234(agent_pending_queries, pending);
    }
    dropReply(pending);
    releaseConnection(pending);
}

void agent_select_result(int fd, int event) {
    assert(event == 1);
    if (event != 1) {
        std::abort();
    }
    agent_pending_query* conn = findPending(fd);
    if (conn == nullptr) {
        uxsel_del(fd);
        return;
    }
    if (!agent_try_read(conn)) {
        return;
    }
    void* reply = conn->retbuf == conn->sizebuf ? nullptr : conn->retbuf;
    const int replylen = reply == nullptr ? 0 : conn->retlen;
    conn->retbuf = nullptr;
    conn->callback(conn->callback_ctx, reply, replylen);
    uxsel_del(fd);
    close(fd);
    del234(agent_pending_queries, conn);
    releaseConnection(conn);
}

void* agent_connect(void) {
    return nullptr;
}

int agent_set_timeout(int milliseconds) {
    return timeoutMs.exchange(milliseconds < 1 ? 1 : milliseconds);
}

}  // extern "C"
