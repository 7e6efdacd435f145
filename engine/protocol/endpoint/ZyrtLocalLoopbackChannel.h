#pragma once

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackQueue.h"

namespace _zyr::transport {

// A connected client and server loop-back pair with one queue of 1 GiB per
// direction. Destruction closes both queues first, so a sender or receiver
// still waiting on the other thread gives up before anything is freed.
class ZyrtLocalLoopbackChannel {
public:
    static constexpr unsigned long long CAPACITY_ = 0x40000000ULL;

    ZyrtLocalLoopbackChannel();
    ~ZyrtLocalLoopbackChannel();
    ZyrtLocalLoopbackChannel(const ZyrtLocalLoopbackChannel&) = delete;
    ZyrtLocalLoopbackChannel& operator=(const ZyrtLocalLoopbackChannel&) = delete;

    ZyrtLocalLoopback* getClient() { return &_client; }
    ZyrtLocalLoopback* getServer() { return &_server; }
    // Both directions end: a side waiting for the other's message hears the
    // loop-back closed.
    void close();

private:
    ZyrtLocalLoopback _client;
    ZyrtLocalLoopback _server;
    ZyrtLocalLoopbackQueue _clientToServer;
    ZyrtLocalLoopbackQueue _serverToClient;
};

}  // namespace _zyr::transport
