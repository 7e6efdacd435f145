// Datagrams from outside, as the Kelv session thread receives them: fed to a
// listening instance before and after a handshake, and to a connecting
// session, through the function the thread calls for every datagram. Input:
// datagrams, each preceded by its 16-bit little-endian length. The instances'
// clocks advance by fixed steps from a fixed start; positions in the stream a
// session sends (acknowledgements, reported holes, the SYNACK's echo of the
// initial sequence number) are taken relative to its initial sequence number
// and the echo of a PING's clock relative to the clock's start, so an input
// always takes the same path. The sessions have bytes queued to send.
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

std::string rebased(const std::string& d, uint64_t localIsn) {
    kelv_pkt p;
    if (kelv_pkt_parse(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &p) != KELV_PARSE_OK) return d;
    std::string body(reinterpret_cast<const char*>(p.body), p.body_len);
    switch (p.type) {
        case KELV_PKT_SYNACK:
            p.v2 += localIsn;
            break;
        case KELV_PKT_CONTROL_LOSS:
            p.v1 += localIsn;
            p.v2 += localIsn;
            [[fallthrough]];
        case KELV_PKT_CONTROL_MAIN:
        case KELV_PKT_CONTROL_SINGLE:
            p.ack += localIsn;
            p.write_head += localIsn;
            if (p.type == KELV_PKT_CONTROL_SINGLE && p.v1 != 0) p.v1 += kStart;
            for (size_t at = 0; p.type == KELV_PKT_CONTROL_MAIN && at + 8 <= body.size(); at += 8) {
                uint8_t position[8];
                kelv_put64(position, kelv_get64(reinterpret_cast<const uint8_t*>(body.data()) + at) + localIsn);
                body.replace(at, 8, reinterpret_cast<const char*>(position), 8);
            }
            break;
        default:
            return d;
    }
    return kelvtest::KelvFeed::datagram(p, body);
}

// Bytes the application queued, for the sender to send and the peer's
// reports to acknowledge.
void queue(kelv_instance* instance, kelv_session* s) {
    static const std::string bytes(48 * 1024, 'q');
    kelv_write_data_buf(&s->send_buf, &instance->budget, bytes.data(), s->local_isn, bytes.size(),
                        atomic_load(&instance->clock));
}

void connecting(const std::vector<std::string>& datagrams) {
    kelvtest::KelvConnecting c(kStart);
    kelv_session* s = c.session();
    if (s == nullptr) return;
    int queued = 0;
    for (const std::string& d : datagrams) {
        c.feed(rebased(aimed(d, 7000, 77), s->local_isn));
        if (!queued && atomic_load(&s->state) == SESSION_STATE_ESTABLISHED) {
            queue(c.instance, s);
            queued = 1;
        }
        atomic_store(&c.instance->clock, atomic_load(&c.instance->clock) + 3000);
        kelv_session_thread_pass(c.instance);
    }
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
        kelv_session* s = established.establish();
        if (s != nullptr) {
            queue(established.instance, s);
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
