// Datagrams from outside, as the Kelv session thread receives them: fed to a
// listening instance before and after a handshake, and to a connecting
// session, through the function the thread calls for every datagram. Input:
// datagrams, each preceded by its 16-bit little-endian length. The instances'
// clocks advance by fixed steps and acknowledged positions are taken relative
// to the session's own initial sequence number, so an input always takes the
// same path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/transport/kelv/tests/KelvFeed.h"

namespace {

std::vector<std::string> split(const uint8_t* data, size_t size) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at + 2 <= size && out.size() < 256) {
        const size_t n = static_cast<size_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        const size_t take = n < size - at ? n : size - at;
        out.emplace_back(reinterpret_cast<const char*>(data + at), take);
        at += take;
    }
    return out;
}

// The datagrams get the session's port and id in their head, so that they
// reach it rather than being dropped as unknown.
std::string aimed(std::string d, uint16_t port, uint16_t id) {
    if (d.size() >= 8) {
        d[4] = static_cast<char>(port);
        d[5] = static_cast<char>(port >> 8);
        d[6] = static_cast<char>(id);
        d[7] = static_cast<char>(id >> 8);
    }
    return d;
}

constexpr uint64_t kStart = uint64_t{1} << 40;

// An acknowledgement report of the established session names positions from
// its initial sequence number on.
std::string rebased(const std::string& d, uint64_t localIsn) {
    kelv_pkt p;
    if (kelv_pkt_parse(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &p) != KELV_PARSE_OK) return d;
    if (p.type != KELV_PKT_CONTROL_MAIN && p.type != KELV_PKT_CONTROL_SINGLE && p.type != KELV_PKT_CONTROL_LOSS) {
        return d;
    }
    p.ack += localIsn;
    p.write_head += localIsn;
    const std::string body(reinterpret_cast<const char*>(p.body), p.body_len);
    return kelvtest::KelvFeed::datagram(p, body);
}

void connecting(const std::vector<std::string>& datagrams) {
    kelv_instance* instance = kelv_instance_init_internal(7000, nullptr, 0, 0, 0, 0);
    if (instance == nullptr) return;
    kelv_connect_entry* e = &instance->connects[0];
    e->family = 4;
    const uint8_t peer[4] = {10, 0, 0, 1};
    std::memcpy(e->address, peer, 4);
    e->port = 7000;
    e->id = 77;
    kelv_options_default(&e->options);
    e->options.sndbuf = e->options.rcvbuf = 65536;
    atomic_store(&e->state, KELV_CONNECT_REQUESTED);
    atomic_store(&instance->clock, kStart);
    kelv_session_thread_pass(instance);  // sends SYN
    const sockaddr_in from = kelvtest::KelvFeed::address("10.0.0.1", 7000);
    for (const std::string& d : datagrams) {
        const std::string a = aimed(d, 7000, 77);
        kelv_receive_datagram(instance, reinterpret_cast<const sockaddr*>(&from),
                              reinterpret_cast<const uint8_t*>(a.data()), a.size(), nullptr);
        atomic_store(&instance->clock, atomic_load(&instance->clock) + 3000);
        kelv_session_thread_pass(instance);
    }
    kelv_instance_close(instance);
}

// Small session buffers: the rings wrap early and every input stays cheap.
void smallBuffers(int sock) {
    const int64_t bytes = 65536;
    kelv_posix_setsockopt(sock, 0, KELV_SO_SNDBUF, &bytes, sizeof(bytes));
    kelv_posix_setsockopt(sock, 0, KELV_SO_RCVBUF, &bytes, sizeof(bytes));
}

}  // namespace

// The first byte chooses the instance the datagrams go to: a listening one,
// an established session or a connecting one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t target = data[0] % 3;
    const std::vector<std::string> datagrams = split(data + 1, size - 1);
    if (target == 0) {
        kelvtest::KelvFeed listening;
        smallBuffers(listening.listener);
        listening.realClock = false;
        atomic_store(&listening.instance->clock, kStart);
        for (const std::string& d : datagrams) listening.feed(aimed(d, listening.port, listening.id));
    }
    if (target == 1) {
        kelvtest::KelvFeed established;
        smallBuffers(established.listener);
        established.realClock = false;
        atomic_store(&established.instance->clock, kStart);
        if (established.establish() != nullptr) {
            for (const std::string& d : datagrams) {
                established.feed(rebased(aimed(d, established.port, established.id), established.localIsn));
                atomic_store(&established.instance->clock, atomic_load(&established.instance->clock) + 2000);
                kelv_session_thread_pass(established.instance);
            }
        }
    }
    if (target == 2) connecting(datagrams);
    return 0;
}
