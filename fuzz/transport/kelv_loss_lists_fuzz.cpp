// The receive loss list and the sender's retransmission list under DATA at
// arbitrary places and arbitrary loss reports: every readable byte is the
// byte sent at its position, the missing count is the sum of the holes, and
// no hole reaches below the readable position. Input: records of 5 bytes,
// kind, 16-bit offset, 16-bit length (little-endian).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/transport/kelv/tests/KelvFeed.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

uint8_t streamByte(uint64_t offset) {
    return static_cast<uint8_t>(offset * 131 + (offset >> 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelvtest::KelvFeed f;
    kelv_session* s = f.establish();
    if (s == nullptr) return 0;
    // Every position a resend request can name is queued for sending.
    static const std::string queued(65536 * 7 + 1400, 'q');
    kelv_write_data_buf(&s->send_buf, &f.instance->budget, queued.data(), f.localIsn, queued.size(), 0);
    for (size_t at = 0; at + 5 <= size && at < 5 * 4096; at += 5) {
        const uint8_t kind = data[at];
        const uint64_t offset = static_cast<uint64_t>(data[at + 1] | (data[at + 2] << 8)) * 7;
        const uint64_t length = 1 + (static_cast<uint64_t>(data[at + 3] | (data[at + 4] << 8)) % 1400);
        if (kind % 3 == 0) {
            // A retransmission request from the peer, as one report.
            kelv_pkt main = f.pkt(KELV_PKT_CONTROL_MAIN);
            main.counter = static_cast<uint8_t>(at);
            main.ack = f.localIsn;
            main.write_head = f.localIsn + offset + length;
            std::string ranges(16, '\0');
            for (int i = 0; i < 8; ++i) {
                ranges[i] = static_cast<char>((f.localIsn + offset) >> (8 * i));
                ranges[8 + i] = static_cast<char>((f.localIsn + offset + length) >> (8 * i));
            }
            f.feed(main, ranges);
            check(s->send_buf.loss_count >= 1 && s->send_buf.loss_count <= KELV_LOSS_MAX);
            continue;
        }
        std::string payload(length, '\0');
        for (uint64_t i = 0; i < length; ++i) payload[i] = static_cast<char>(streamByte(offset + i));
        kelv_pkt d = f.pkt(KELV_PKT_DATA);
        d.v1 = f.peerIsn + offset;
        f.feed(d, payload);

        kelv_data_buf* buf = &s->recv_buf;
        uint64_t missing = 0;
        for (int i = 0; i < buf->loss_count; ++i) {
            check(buf->loss[i].start < buf->loss[i].end);
            check(buf->loss[i].end <= buf->write_head_seq);
            check(buf->loss[i].start >= buf->readable_seq);
            missing += buf->loss[i].end - buf->loss[i].start;
        }
        check(missing == s->missing_bytes);
        if (kind % 3 == 2) {
            // The application reads what is readable: only bytes that came.
            char out[4096];
            const long long n = kelv_read_data_buf(buf, out, buf->head_seq, sizeof(out));
            for (long long i = 0; i < n; ++i) {
                check(static_cast<uint8_t>(out[i]) == streamByte(buf->head_seq - f.peerIsn + static_cast<uint64_t>(i)));
            }
            if (n > 0) kelv_free_data_buf(buf, buf->head_seq + static_cast<uint64_t>(n));
        }
    }
    return 0;
}
