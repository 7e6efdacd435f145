#pragma once
// A listening Kelv instance without its session thread: tests hand it
// datagrams as if from a peer and read what it would have sent.
#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/transport/kelv/kelv_internal.h"

namespace kelvtest {

struct KelvFeed {
    static void capture(void* context, const uint8_t* data, size_t length) {
        static_cast<KelvFeed*>(context)->sent.emplace_back(reinterpret_cast<const char*>(data), length);
    }

    explicit KelvFeed(uint16_t listenPort = 7000) : port(listenPort) {
        instance = kelv_instance_init_internal(listenPort, nullptr, 0, 0, 0, 0);
        instance->capture = &KelvFeed::capture;
        instance->capture_context = this;
        listener = kelv_new_socket(instance);
        kelv_listen(listener, listenPort);
        peer = address("10.0.0.1", 4000);
    }
    KelvFeed(const KelvFeed&) = delete;
    KelvFeed& operator=(const KelvFeed&) = delete;
    ~KelvFeed() {
        kelv_socket_close(listener);
        kelv_instance_close(instance);
    }

    static sockaddr_in address(const char* ip, uint16_t udpPort) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(udpPort);
        inet_pton(AF_INET, ip, &a.sin_addr);
        return a;
    }

    static std::string datagram(const kelv_pkt& pkt, const std::string& body = std::string()) {
        uint8_t out[KELV_MAX_DATAGRAM];
        const size_t n = kelv_pkt_build_head(&pkt, out);
        return std::string(reinterpret_cast<char*>(out), n) + body;
    }

    void feed(const std::string& bytes, const sockaddr_in& from) {
        if (realClock) atomic_store(&instance->clock, kelv_clock_usec());
        const uint8_t local[16] = {10, 0, 0, 2};
        kelv_receive_datagram(instance, reinterpret_cast<const sockaddr*>(&from),
                              reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), local);
    }
    void feed(const std::string& bytes) { feed(bytes, peer); }
    void feed(const kelv_pkt& pkt, const std::string& body = std::string()) { feed(datagram(pkt, body)); }

    kelv_pkt pkt(uint32_t type) const {
        kelv_pkt p{};
        p.type = type;
        p.port = port;
        p.id = id;
        return p;
    }

    // SYN, then SYNACKACK: an established session waiting in the backlog.
    kelv_session* establish() {
        kelv_pkt syn = pkt(KELV_PKT_SYN);
        syn.v1 = peerIsn;
        syn.v3 = 1;
        feed(syn);
        kelv_pkt synack;
        if (sent.empty() || kelv_pkt_parse(reinterpret_cast<const uint8_t*>(sent.back().data()), sent.back().size(),
                                           &synack) != KELV_PARSE_OK) {
            return nullptr;
        }
        localIsn = synack.v1;
        kelv_pkt ack = pkt(KELV_PKT_SYNACKACK);
        ack.v1 = peerIsn;
        ack.v2 = localIsn;
        ack.v3 = 1000;
        feed(ack);
        kelv_session* s = session();
        return s != nullptr && atomic_load(&s->state) == SESSION_STATE_ESTABLISHED ? s : nullptr;
    }

    kelv_session* session() const {
        const kelv_listen_entry& entry = instance->listens[0];
        return entry.backlog_count > 0 ? entry.backlog[0] : nullptr;
    }

    // DATA of n bytes taken from stream at the stream offset offset.
    void data(const std::string& stream, uint64_t offset, size_t n) {
        kelv_pkt d = pkt(KELV_PKT_DATA);
        d.v1 = peerIsn + offset;
        feed(d, stream.substr(offset, n));
    }

    // The datagrams sent of one type, parsed.
    std::vector<kelv_pkt> sentOf(uint32_t type) const {
        std::vector<kelv_pkt> out;
        for (const std::string& d : sent) {
            kelv_pkt p;
            if (kelv_pkt_parse(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &p) == KELV_PARSE_OK &&
                p.type == type) {
                out.push_back(p);
            }
        }
        return out;
    }

    uint16_t port;
    // Off: the caller moves the instance's clock itself, so that a run does
    // not depend on how fast it goes.
    bool realClock = true;
    uint16_t id = 0x4242;
    uint64_t peerIsn = 0x1000;
    uint64_t localIsn = 0;
    kelv_instance* instance = nullptr;
    int listener = -1;
    sockaddr_in peer{};
    std::vector<std::string> sent;
};

// A connecting Kelv instance without its session thread, on a clock the
// caller moves: the first pass sends SYN for session id 77 to port 7000 of
// 10.0.0.1, and the caller answers as that listener.
struct KelvConnecting {
    explicit KelvConnecting(uint64_t start) {
        instance = kelv_instance_init_internal(7000, nullptr, 0, 0, 0, 0);
        entry = &instance->connects[0];
        entry->family = 4;
        const uint8_t peerAddress[4] = {10, 0, 0, 1};
        std::memcpy(entry->address, peerAddress, 4);
        entry->port = 7000;
        entry->id = 77;
        kelv_options_default(&entry->options);
        entry->options.sndbuf = entry->options.rcvbuf = 65536;
        atomic_store(&entry->state, KELV_CONNECT_REQUESTED);
        atomic_store(&instance->clock, start);
        kelv_session_thread_pass(instance);
    }
    KelvConnecting(const KelvConnecting&) = delete;
    KelvConnecting& operator=(const KelvConnecting&) = delete;
    ~KelvConnecting() { kelv_instance_close(instance); }

    kelv_session* session() const { return entry->session; }
    kelv_pkt pkt(uint32_t type) const {
        kelv_pkt p{};
        p.type = type;
        p.port = 7000;
        p.id = 77;
        return p;
    }
    void feed(const std::string& bytes) {
        const sockaddr_in from = KelvFeed::address("10.0.0.1", 7000);
        kelv_receive_datagram(instance, reinterpret_cast<const sockaddr*>(&from),
                              reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr);
    }

    kelv_instance* instance = nullptr;
    kelv_connect_entry* entry = nullptr;
};

}  // namespace kelvtest
