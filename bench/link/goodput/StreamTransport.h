#pragma once
// What a goodput run needs of a transport: listen at an IPv4 address,
// connect to it, accept, and move bytes with short waits so that the loops
// can stop. TCP and Kelv implement it; sockets of both are created in the
// calling thread's network namespace.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zyrbench::link {

class StreamSocket {
public:
    virtual ~StreamSocket() = default;
    // Bytes moved; 0 when nothing could move within the short wait; -1 when
    // the stream has ended or failed.
    virtual long send(const uint8_t* data, size_t size) = 0;
    virtual long recv(uint8_t* into, size_t size) = 0;
    // The sender's view of its congestion state (window, round trip,
    // retransmissions), for the notes under the table.
    virtual std::string congestionState() const = 0;
    // The payload bytes this sender has sent since the stream began, and
    // of them those it sent again.
    struct SentBytes {
        uint64_t sent = 0;
        uint64_t resent = 0;
    };
    virtual SentBytes sentBytes() const = 0;
};

class StreamListener {
public:
    virtual ~StreamListener() = default;
    // The next connection; throws std::runtime_error after a long wait.
    virtual std::unique_ptr<StreamSocket> accept() = 0;
};

class StreamTransport {
public:
    virtual ~StreamTransport() = default;
    virtual std::string name() const = 0;
    virtual std::unique_ptr<StreamListener> listen(const sockaddr_in& at) = 0;
    virtual std::unique_ptr<StreamSocket> connect(const sockaddr_in& to) = 0;
};

}  // namespace zyrbench::link
