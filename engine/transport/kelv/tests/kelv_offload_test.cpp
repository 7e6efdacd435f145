// The kernel's segmentation offload of Kelv datagrams: which datagrams of a
// batch leave as one super-datagram, that the wire then carries exactly the
// batch's datagrams, the plain path where the kernel refuses the offload, and
// a peer's datagrams that the kernel coalesced taken apart again.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/transport/kelv/kelv_internal.h"
#include "engine/transport/kelv/tests/KelvFeed.h"
#include "engine/transport/kelv/tests/KelvPair.h"

namespace kelv_offload_test {

// A UDP socket on a free loopback port that reads datagrams one by one.
struct Receiver {
    Receiver() {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { ::close(fd); }

    // The next datagram, or "" when none comes within a second.
    std::string next() const {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1) return std::string();
        std::string out(70000, '\0');
        const ssize_t n = ::recv(fd, out.data(), out.size(), 0);
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    }

    int fd = -1;
    sockaddr_in address{};
};

// Queues a datagram in the batch as the session thread's senders do, gathered
// from pieces as DATA is: a head of 16 bytes and the payload in one piece, or
// in two as where the send ring wraps (pieces 1 to 3).
void queue(kelv_tx* tx, const sockaddr_in& to, const std::string& bytes, int pieces = 1) {
    const int i = tx->count;
    uint8_t* slot = tx->area + static_cast<size_t>(i) * KELV_MAX_DATAGRAM;
    std::memcpy(slot, bytes.data(), bytes.size());
    const size_t cuts[KELV_TX_PIECES + 1] = {0, pieces > 1 ? KELV_DATA_HEAD_LEN : bytes.size(),
                                             pieces > 2 ? (KELV_DATA_HEAD_LEN + bytes.size()) / 2 : bytes.size(),
                                             bytes.size()};
    const int first = tx->iov_first[i];
    for (int k = 0; k < pieces; ++k) {
        tx->iov[first + k].iov_base = slot + cuts[k];
        tx->iov[first + k].iov_len = cuts[k + 1] - cuts[k];
    }
    tx->iov_first[i + 1] = first + pieces;
    tx->length[i] = bytes.size();
    std::memset(&tx->msgs[i].msg_hdr, 0, sizeof(tx->msgs[i].msg_hdr));
    std::memset(&tx->dest[i], 0, sizeof(tx->dest[i]));
    std::memcpy(&tx->dest[i], &to, sizeof(to));
    tx->msgs[i].msg_hdr.msg_name = &tx->dest[i];
    tx->msgs[i].msg_hdr.msg_namelen = sizeof(to);
    tx->msgs[i].msg_hdr.msg_iov = &tx->iov[first];
    tx->msgs[i].msg_hdr.msg_iovlen = static_cast<size_t>(pieces);
    tx->owner[i] = nullptr;
    tx->pinned[i] = nullptr;
    tx->count = i + 1;
}

sockaddr_in peer(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

struct Datagrams {
    int size;
    int peer;
    int count;
};

TEST(KelvOffload, ABatchSplitsIntoRunsOfOneSizeToOnePeerWithinTheSegmentAndByteLimits) {
    struct Case {
        const char* name;
        std::vector<Datagrams> batch;
        std::vector<int> runs;
    };
    const std::vector<Case> cases = {
        {"equal sizes", {{1252, 0, 5}}, {5}},
        {"one datagram", {{1252, 0, 1}}, {1}},
        {"a shorter last ends its run", {{1252, 0, 2}, {700, 0, 1}, {1252, 0, 1}}, {3, 1}},
        {"two shorter ones", {{1252, 0, 2}, {700, 0, 2}}, {3, 1}},
        {"a larger size starts a run", {{36, 0, 2}, {1252, 0, 2}}, {2, 2}},
        {"a peer change", {{1252, 0, 2}, {1252, 1, 1}, {1252, 0, 1}}, {2, 1, 1}},
        {"the byte limit", {{1252, 0, 60}}, {52, 8}},
        {"a shorter last within the byte limit", {{1252, 0, 52}, {100, 0, 1}}, {53}},
        {"a shorter last over the byte limit", {{1252, 0, 52}, {500, 0, 1}}, {52, 1}},
        {"the segment limit", {{36, 0, KELV_TX_BATCH}}, {KELV_GSO_MAX_SEGMENTS}},
    };
    static_assert(KELV_TX_BATCH <= KELV_GSO_MAX_SEGMENTS, "a batch longer than a run needs a case of its own");
    std::vector<uint8_t> area(static_cast<size_t>(KELV_TX_BATCH) * KELV_MAX_DATAGRAM);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kelv_tx tx{};
        tx.area = area.data();
        int pieces = 0;
        for (const Datagrams& r : c.batch) {
            for (int i = 0; i < r.count; ++i)
                queue(&tx, peer(static_cast<uint16_t>(4000 + r.peer)), std::string(r.size, 'd'), 1 + pieces++ % 3);
        }
        std::vector<int> runs;
        for (int at = 0; at < tx.count; at += runs.back()) runs.push_back(kelv_gso_run(&tx, at));
        EXPECT_EQ(runs, c.runs);

        // One message per run, the segment size told where there are several.
        ASSERT_EQ(kelv_gso_messages(&tx), static_cast<int>(runs.size()));
        int first = 0;
        for (size_t k = 0; k < runs.size(); ++k) {
            const msghdr& m = tx.gso_msgs[k].msg_hdr;
            EXPECT_EQ(tx.gso_first[k], first);
            // Every piece of the run's datagrams, and no other.
            EXPECT_EQ(m.msg_iov, &tx.iov[tx.iov_first[first]]);
            EXPECT_EQ(m.msg_iovlen, static_cast<size_t>(tx.iov_first[first + runs[k]] - tx.iov_first[first]));
            const cmsghdr* control = m.msg_controllen > 0 ? CMSG_FIRSTHDR(&m) : nullptr;
            if (runs[k] == 1) {
                EXPECT_EQ(control, nullptr);
            } else {
                ASSERT_NE(control, nullptr);
                EXPECT_EQ(control->cmsg_level, SOL_UDP);
                EXPECT_EQ(control->cmsg_type, UDP_SEGMENT);
                uint16_t segment = 0;
                std::memcpy(&segment, CMSG_DATA(control), sizeof(segment));
                EXPECT_EQ(segment, tx.length[first]);
            }
            first += runs[k];
        }
        EXPECT_EQ(tx.gso_first[runs.size()], tx.count);
    }
}

// An instance without its session thread whose batches go out on a real
// socket, and two peers that read datagram by datagram.
struct Wire {
    Wire() { instance = kelv_instance_init_internal(7000, nullptr, 0, 0, 0, 0); }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;
    ~Wire() { kelv_instance_close(instance); }

    // Queues a batch of every kind of run to both peers, flushes it and
    // checks that each peer read exactly its datagrams, in order.
    void sendAndCheck(unsigned seed) {
        kelv_tx* tx = &instance->tx;
        std::vector<std::string> wanted[2];
        const std::vector<Datagrams> batch = {{1252, 0, 30}, {700, 0, 1},   {1252, 0, 3}, {1252, 1, 2},
                                              {36, 0, 5},    {1252, 0, 20}, {44, 1, 1}};
        for (const Datagrams& r : batch) {
            for (int i = 0; i < r.count; ++i) {
                const std::string bytes = kelvtest::randomBytes(static_cast<size_t>(r.size), seed++);
                queue(tx, peers[r.peer].address, bytes,
                      r.size > KELV_DATA_HEAD_LEN ? 1 + static_cast<int>(seed % 3) : 1);
                wanted[r.peer].push_back(bytes);
            }
        }
        kelv_tx_flush(instance, tx);
        EXPECT_EQ(tx->count, 0);
        for (int p = 0; p < 2; ++p) {
            for (size_t i = 0; i < wanted[p].size(); ++i) {
                ASSERT_EQ(peers[p].next(), wanted[p][i]) << "peer " << p << ", datagram " << i;
            }
            pollfd extra{peers[p].fd, POLLIN, 0};
            EXPECT_EQ(::poll(&extra, 1, 0), 0) << "peer " << p << " read more than was sent";
        }
    }

    kelv_instance* instance = nullptr;
    Receiver peers[2];
};

TEST(KelvOffload, SuperDatagramsPutExactlyTheBatchsDatagramsOnTheWire) {
    Wire w;
    ASSERT_NE(w.instance, nullptr);
    if (!w.instance->gso) GTEST_SKIP() << "this kernel has no segmentation offload";
    w.sendAndCheck(1);
    EXPECT_EQ(w.instance->gso, 1);
}

TEST(KelvOffload, ARefusedSuperDatagramSwitchesThePathToPlainDatagramsForGoodAndLosesNothing) {
    Wire w;
    ASSERT_NE(w.instance, nullptr);
    if (!w.instance->gso) GTEST_SKIP() << "this kernel has no segmentation offload";
    // Without UDP checksums the kernel refuses every super-datagram (EINVAL)
    // and still sends plain datagrams.
    const int one = 1;
    ASSERT_EQ(::setsockopt(w.instance->udp, SOL_SOCKET, SO_NO_CHECK, &one, sizeof(one)), 0);
    w.sendAndCheck(1);
    EXPECT_EQ(w.instance->gso, 0);
    w.sendAndCheck(1000);
    EXPECT_EQ(w.instance->gso, 0);
}

TEST(KelvOffload, ASocketThatRefusesTheOffloadOptionsKeepsThePlainPath) {
    const int local = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(local, 0);
    EXPECT_EQ(kelv_gso_enable(local), 0);
    EXPECT_EQ(kelv_gro_enable(local), 0);
    ::close(local);
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(udp, 0);
    const int gso = kelv_gso_enable(udp);
    const int gro = kelv_gro_enable(udp);
    ::close(udp);
    kelv_instance* instance = kelv_instance_init_internal(7000, nullptr, 0, 0, 0, 0);
    ASSERT_NE(instance, nullptr);
    // An instance takes what its kernel has.
    EXPECT_EQ(instance->gso, gso);
    EXPECT_EQ(instance->gro, gro);
    kelv_instance_close(instance);
}

// DATA leaves with its payload gathered from the send ring, not copied. What
// releases that payload while the batch still holds it sends the batch first:
// an acknowledgement, after which the application may write over the freed
// room at once, and a reset, which frees the ring.
TEST(KelvOffload, DataGatheredFromTheSendRingLeavesBeforeItsBytesAreReleased) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "a reset" : "an acknowledgement");
        Receiver wire;
        kelvtest::KelvFeed f;
        f.peer = wire.address;
        kelv_session* s = f.establish();
        ASSERT_NE(s, nullptr);
        // A ring that stays at its first size, so that the freed room is where
        // the datagram's payload lies.
        s->send_buf.buf_size_max = KELV_BUF_INITIAL;
        // From here the instance's batches go out on its socket, to wire.
        f.instance->detached = 0;
        const uint64_t isn = f.localIsn;
        const uint64_t now = atomic_load(&f.instance->clock);
        const std::string queued = kelvtest::randomBytes(KELV_BUF_INITIAL, 5);
        ASSERT_EQ(kelv_write_data_buf(&s->send_buf, &f.instance->budget, queued.data(), isn, queued.size(), now), 0);
        const int mss = s->mss;
        ASSERT_EQ(kelv_send_data_packet(f.instance, &f.instance->tx, s, isn, mss, 1), KELV_DATA_HEAD_LEN + mss);
        const uint64_t end = isn + static_cast<uint64_t>(mss);
        s->send_next_seq = end;

        const std::string later = kelvtest::randomBytes(static_cast<size_t>(mss), 6);
        if (reset) {
            f.feed(f.pkt(KELV_PKT_RESET));
            ASSERT_EQ(atomic_load(&s->state), SESSION_STATE_CLOSED);
        } else {
            kelv_pkt ack = f.pkt(KELV_PKT_CONTROL_SINGLE);
            ack.ack = ack.write_head = end;
            f.feed(ack);
            ASSERT_EQ(s->send_buf.head_seq, end);
            ASSERT_EQ(kelv_write_data_buf(&s->send_buf, &f.instance->budget, later.data(), isn + KELV_BUF_INITIAL,
                                          later.size(), now),
                      0);
        }
        kelv_tx_flush(f.instance, &f.instance->tx);

        const std::string sent = wire.next();
        kelv_pkt data{};
        ASSERT_EQ(kelv_pkt_parse(reinterpret_cast<const uint8_t*>(sent.data()), sent.size(), &data), KELV_PARSE_OK);
        EXPECT_EQ(data.type, KELV_PKT_DATA);
        EXPECT_EQ(data.v1, isn);
        const std::string payload(reinterpret_cast<const char*>(data.body), data.body_len);
        EXPECT_TRUE(payload == queued.substr(0, static_cast<size_t>(mss)))
            << (payload == later ? "the datagram carries what was written after its release" : "the payload differs");
        f.instance->detached = 1;
    }
}

// A peer on a plain UDP socket that has made a session with a listening
// instance by hand and sends it DATA as super-datagrams.
struct RawPeer {
    RawPeer() {
        port = kelvtest::freeUdpPort();
        const sockaddr_in at = peer(port);
        instance = kelv_server_instance_init2(reinterpret_cast<const sockaddr*>(&at), 0, 0, 1);
        if (instance == nullptr) return;
        listener = kelv_new_socket(instance);
        kelv_listen(listener, port);
        ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&at), sizeof(at));
        kelv_pkt syn = pkt(KELV_PKT_SYN);
        syn.v1 = isn;
        syn.v3 = 1;
        send(datagram(syn));
        kelv_pkt synack{};
        const std::string answer = socket.next();
        if (kelv_pkt_parse(reinterpret_cast<const uint8_t*>(answer.data()), answer.size(), &synack) != KELV_PARSE_OK ||
            synack.type != KELV_PKT_SYNACK) {
            return;
        }
        kelv_pkt ack = pkt(KELV_PKT_SYNACKACK);
        ack.v1 = isn;
        ack.v2 = synack.v1;
        ack.v3 = 1000;
        send(datagram(ack));
        handle = kelv_accept(listener);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    ~RawPeer() {
        send(datagram(pkt(KELV_PKT_RESET)));
        if (handle > 0) kelv_socket_close(handle);
        if (listener > 0) kelv_socket_close(listener);
        kelv_instance_close(instance);
    }

    kelv_pkt pkt(uint32_t type) const {
        kelv_pkt p{};
        p.type = type;
        p.port = port;
        p.id = 0x4242;
        return p;
    }
    static std::string datagram(const kelv_pkt& p, const std::string& body = std::string()) {
        uint8_t head[KELV_MAX_DATAGRAM];
        return std::string(reinterpret_cast<char*>(head), kelv_pkt_build_head(&p, head)) + body;
    }
    void send(const std::string& bytes) const { ::send(socket.fd, bytes.data(), bytes.size(), 0); }

    // The DATA of length bytes of stream from offset on in pieces of piece
    // bytes, the last possibly shorter, as one super-datagram.
    bool sendSegmented(const std::string& stream, size_t offset, size_t length, size_t piece) const {
        std::string payload;
        for (size_t at = offset; at < offset + length; at += piece) {
            kelv_pkt d = pkt(KELV_PKT_DATA);
            d.v1 = isn + at;
            payload += datagram(d, stream.substr(at, std::min(piece, offset + length - at)));
        }
        iovec iov{const_cast<char*>(payload.data()), payload.size()};
        kelv_gso_control control{};
        msghdr m{};
        m.msg_iov = &iov;
        m.msg_iovlen = 1;
        m.msg_control = control.bytes;
        m.msg_controllen = sizeof(control.bytes);
        cmsghdr* c = CMSG_FIRSTHDR(&m);
        c->cmsg_level = SOL_UDP;
        c->cmsg_type = UDP_SEGMENT;
        c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
        const uint16_t segment = static_cast<uint16_t>(KELV_DATA_HEAD_LEN + piece);
        std::memcpy(CMSG_DATA(c), &segment, sizeof(segment));
        return ::sendmsg(socket.fd, &m, 0) == static_cast<ssize_t>(payload.size());
    }

    Receiver socket;
    uint16_t port = 0;
    uint64_t isn = 0x5000;
    kelv_instance* instance = nullptr;
    int listener = -1;
    int handle = -1;
};

TEST(KelvOffload, APeersDatagramsThatTheKernelCoalescedArriveAsTheirStream) {
    RawPeer p;
    ASSERT_NE(p.instance, nullptr);
    if (!p.instance->gro || !kelv_gso_enable(p.socket.fd)) GTEST_SKIP() << "this kernel has no segmentation offload";
    ASSERT_GT(p.handle, 0);
    // Whole pieces, then a shorter last one, then a single datagram.
    const std::string stream = kelvtest::randomBytes(20 * 1000 + 500, 8);
    ASSERT_TRUE(p.sendSegmented(stream, 0, 10 * 1000, 1000));
    ASSERT_TRUE(p.sendSegmented(stream, 10 * 1000, 9 * 1000 + 500, 1000));
    ASSERT_TRUE(p.sendSegmented(stream, 19 * 1000 + 500, 1000, 1000));
    const kelv_timeval limit{5, 0};
    ASSERT_EQ(kelv_posix_setsockopt(p.handle, 0, KELV_SO_RCVTIMEO, &limit, sizeof(limit)), 0);
    std::string got;
    while (got.size() < stream.size()) {
        char piece[65536];
        const ssize_t n = kelv_recv(p.handle, piece, sizeof(piece));
        if (n <= 0) break;
        got.append(piece, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, stream);
    EXPECT_EQ(kelv_get_dropped_datagrams(p.instance), 0u);
}

// Once a coalesced run of DATA has named its session, the next runs are
// received with their payloads straight into the session's receive ring, at
// the positions that follow its write head. What is not the DATA expected
// there takes the plain path: a run beyond a hole, a retransmission into the
// hole, a run of another size, a packet of another type. Each message is
// sent once the instance has taken the one before, so that each takes its
// own receive.
TEST(KelvOffload, CoalescedDataGoesStraightIntoTheReceiveRingAndEverythingElseAsBefore) {
    RawPeer p;
    ASSERT_NE(p.instance, nullptr);
    if (!p.instance->gro || !kelv_gso_enable(p.socket.fd)) GTEST_SKIP() << "this kernel has no segmentation offload";
    ASSERT_GT(p.handle, 0);
    const kelv_timeval limit{5, 0};
    ASSERT_EQ(kelv_posix_setsockopt(p.handle, 0, KELV_SO_RCVTIMEO, &limit, sizeof(limit)), 0);
    const std::string stream = kelvtest::randomBytes(52500, 9);
    std::string got;
    const auto readUpTo = [&](size_t end) {
        while (got.size() < end) {
            char piece[65536];
            const ssize_t n = kelv_recv(p.handle, piece, sizeof(piece));
            if (n <= 0) return false;
            got.append(piece, static_cast<size_t>(n));
        }
        return got.size() == end;
    };
    // Whatever the instance has not taken yet waits on its socket.
    const auto taken = [&] {
        for (int i = 0; i < 5000; ++i) {
            int waiting = 0;
            if (::ioctl(p.instance->udp, FIONREAD, &waiting) == 0 && waiting == 0) return true;
            ::usleep(1000);
        }
        return false;
    };
    struct Run {
        size_t offset, length, piece;
        unsigned long long placed;  // datagrams that went straight into the ring
    };
    const Run runs[] = {
        {0, 10000, 1000, 0},                             // names the session, the plain way
        {10000, 10000, 1000, 10},                        // where the write head expects it
        {25000, 5000, 1000, 0},                          // beyond a hole
        {30000, 10000, 1000, 10},                        // behind the hole, at the write head again
        {20000, 5000, 1000, 0},                          // into the hole
        {40000, 6000, 600, 0},                           // another size, which the next run has
        {46000, 6000, 600, 10},   {52000, 500, 600, 1},  // one datagram, shorter
    };
    unsigned long long placed = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE("the run from " + std::to_string(run.offset));
        // A packet of another kind right before a run, answered at once: the
        // run still goes into the ring.
        if (run.offset == 30000) {
            kelv_pkt ping = p.pkt(KELV_PKT_PING);
            ping.v1 = 100;
            ping.v2 = 0x77;
            p.send(RawPeer::datagram(ping));
        }
        ASSERT_TRUE(p.sendSegmented(stream, run.offset, run.length, run.piece));
        ASSERT_TRUE(taken());
        if (run.offset == 0) ASSERT_TRUE(readUpTo(10000));
        if (run.offset == 30000) {
            bool echoed = false;
            for (std::string d = p.socket.next(); !d.empty() && !echoed; d = p.socket.next()) {
                kelv_pkt answer{};
                echoed =
                    kelv_pkt_parse(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &answer) == KELV_PARSE_OK &&
                    answer.type == KELV_PKT_CONTROL_SINGLE && answer.v1 == 0x77;
            }
            ASSERT_TRUE(echoed);
        }
        placed += run.placed;
        // Taken off the socket is not yet handled: the count follows.
        for (int i = 0; i < 5000 && atomic_load(&p.instance->received_in_place) < placed; ++i) ::usleep(1000);
        EXPECT_EQ(atomic_load(&p.instance->received_in_place), placed);
    }
    ASSERT_TRUE(readUpTo(stream.size()));
    EXPECT_TRUE(got == stream);
    EXPECT_EQ(kelv_get_dropped_datagrams(p.instance), 0u);
}

}  // namespace kelv_offload_test
