#pragma once
// The engine's end of a socket pair with the client's filter on the other
// end: a test queues through the engine's sender and reads back, element by
// element, what the client receives, or sends what a client sends.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "testsupport/ipc/IpcMessage.h"
#include "zyrtpipc/data/arg/arg.h"
#include "zyrtpipc/element.h"
#include "zyrtpipc/log.h"

namespace zyrtptest {

struct ProxyChannel {
    int engineFd = -1;
    int clientFd = -1;
    ZYRTPIPC_FILTER* engine = nullptr;
    ZYRTPIPC_FILTER* client = nullptr;

    ProxyChannel() {
        ZYRTPIPC_Log_SetLoggingLevel(8);  // the library's failure lines are expected here
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
        engineFd = fds[0];
        clientFd = fds[1];
        engine = ZYRTPIPC_CreateFilter(1, engineFd, engineFd);
        client = ZYRTPIPC_CreateFilter(2, clientFd, clientFd);
    }
    ~ProxyChannel() {
        ZYRTPIPC_ReleaseFilter(engine);
        ZYRTPIPC_ReleaseFilter(client);
        if (engineFd >= 0) ::close(engineFd);
        closeClient();
    }
    ProxyChannel(const ProxyChannel&) = delete;
    ProxyChannel& operator=(const ProxyChannel&) = delete;

    void closeClient() {
        if (clientFd >= 0) ::close(clientFd);
        clientFd = -1;
    }
};

// One data argument as the client reads it.
struct DataArg {
    uint16_t term = 0;
    uint16_t op = 0;
    uint32_t type = 0;
    uint8_t unset = 1;
    uint64_t number = 0;
    std::string text;
};

// Reads one data notification element (constructed type 3); fails the test
// on anything else.
inline DataArg readData(ZYRTPIPC_FILTER* client) {
    DataArg out;
    uint8_t kind = 0;
    EXPECT_EQ(ZYRTPIPC_recv_header_constructed(client, &kind), 0);
    EXPECT_EQ(kind, ZYRTPIPC_CONSTRUCTED_DATA);
    __ZYRTPIPC_DATA head{};
    EXPECT_EQ(ZYRTPIPC_recv_Data(client, &head), 0);
    out.term = head.term_id;
    out.op = head.operation_id;
    out.type = head.data_type;
    switch (head.data_type) {
#define ZYRTPTEST_NUMBER(T, TYPE)                                    \
    case ZYRTPIPC_DATA_TYPE_##TYPE: {                                \
        ZYRTPIPC_DataArg##T arg{};                                   \
        ZYRTPIPC_DataArg##T##Construct(&arg);                        \
        EXPECT_EQ(ZYRTPIPC_recv_DataArg##T(client, &arg, &head), 0); \
        out.unset = arg.unset;                                       \
        out.number = arg.value;                                      \
        ZYRTPIPC_DataArg##T##Destruct(&arg);                         \
        break;                                                       \
    }
        ZYRTPTEST_NUMBER(Bool, BOOL)
        ZYRTPTEST_NUMBER(Uint8, UINT8)
        ZYRTPTEST_NUMBER(Uint16, UINT16)
        ZYRTPTEST_NUMBER(Uint32, UINT32)
        ZYRTPTEST_NUMBER(Uint64, UINT64)
#undef ZYRTPTEST_NUMBER
        case ZYRTPIPC_DATA_TYPE_NTS: {
            ZYRTPIPC_DataArgNTS arg{};
            ZYRTPIPC_DataArgNTSConstruct(&arg);
            EXPECT_EQ(ZYRTPIPC_recv_DataArgNTS(client, &arg, &head), 0);
            out.unset = arg.unset;
            if (arg.value != nullptr) out.text = arg.value;
            ZYRTPIPC_DataArgNTSDestruct(&arg);
            break;
        }
        default:
            ADD_FAILURE() << "unexpected data type " << std::hex << head.data_type;
    }
    EXPECT_EQ(ZYRTPIPC_recv_footer_constructed(client), 0);
    return out;
}

// One notification: the signal code and its values, all of one stream.
struct Notification {
    uint16_t term = 0;
    uint16_t op = 0;
    uint32_t code = 0;
    std::vector<DataArg> values;
};

inline Notification readNotification(ZYRTPIPC_FILTER* client, size_t values) {
    Notification out;
    DataArg code = readData(client);
    EXPECT_EQ(code.type, ZYRTPIPC_DATA_TYPE_UINT32);
    out.term = code.term;
    out.op = code.op;
    out.code = static_cast<uint32_t>(code.number);
    for (size_t i = 0; i < values; ++i) {
        out.values.push_back(readData(client));
        EXPECT_EQ(out.values.back().term, out.term);
        EXPECT_EQ(out.values.back().op, out.op);
    }
    return out;
}

// Whether the client has nothing to read right now.
inline bool nothingPending(int fd) {
    char byte;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0;
}

// The trace lines written while it lives.
class TraceCapture {
public:
    TraceCapture() {
        lines().clear();
        _zyr::_pi::terminal::setTraceWriter(&TraceCapture::write);
    }
    ~TraceCapture() { _zyr::_pi::terminal::setTraceWriter(nullptr); }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> hold(mutex());
        return lines();
    }
    bool contains(const std::string& text) {
        for (const std::string& line : taken()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> all;
        return all;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static void write(const char* tag, int, const char* text) {
        std::lock_guard<std::mutex> hold(mutex());
        lines().push_back(std::string(tag) + ": " + text);
    }
};

}  // namespace zyrtptest
