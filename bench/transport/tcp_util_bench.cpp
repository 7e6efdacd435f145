// Loopback TCP through the socket utility: request/answer round trips of 64
// bytes with and without Nagle's algorithm, and a bulk stream of 64 KiB
// writes beside a raw send/recv loop of the same bytes.
#include <benchmark/benchmark.h>

#include <netinet/tcp.h>
#include <sys/socket.h>

#include <thread>
#include <vector>

#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

using _zyr::transport::ZyrtSocketUtil;

namespace {

void noDelay(int sock, bool on) {
    const int value = on ? 1 : 0;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value));
}

// Reads until the peer ends the stream.
void drain(int sock) {
    std::vector<uint8_t> into(65536);
    // An orderly end (0) and an error (negative) both stop the loop, so the thread running it can
    // be joined in either case.
    while (::recv(sock, into.data(), into.size(), 0) > 0) {}
}

void writeAll(int sock, const uint8_t* data, size_t size) {
    while (size > 0) {
        // A send may take only part of the data: if 40,000 of 65,536 bytes go out, the next round
        // offers the remaining 25,536. MSG_NOSIGNAL turns a closed peer into an error return
        // instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(sock, data, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Both ends are utilities: the server answers each 64-byte request.
void BM_RoundTrip64(benchmark::State& state) {
    const bool nodelay = state.range(0) != 0;
    zyrttest::LoopbackPair pair;
    noDelay(pair.client, nodelay);
    noDelay(pair.server, nodelay);
    ZyrtSocketUtil client(pair.client);
    auto* server = new ZyrtSocketUtil(pair.server);
    // The pair gives up the descriptor, which the server utility works on from here.
    pair.server = -1;
    std::thread answerer([server] {
        uint8_t message[64];
        // Anything but a full 64-byte message ends the thread, including the end of stream caused
        // by the shutdown after the timed loop.
        while (server->s_recv(message, sizeof(message), 0, true) == sizeof(message)) {
            server->s_send(message, sizeof(message), 0);
            server->s_flush();
        }
    });
    uint8_t message[64] = {1};
    for (auto _ : state) {
        client.s_send(message, sizeof(message), 0);
        // Each side flushes before it waits for the other; a message still held back would leave
        // both blocked in their receives.
        client.s_flush();
        client.s_recv(message, sizeof(message), 0, true);
    }
    ::shutdown(client.getSock(), SHUT_WR);
    // The join has to follow the shutdown, which ends the answerer's receive, and precede the
    // delete, as the thread uses the server until it returns.
    answerer.join();
    delete server;
    state.SetLabel(nodelay ? "TCP_NODELAY" : "Nagle");
}
BENCHMARK(BM_RoundTrip64)->Arg(0)->Arg(1)->UseRealTime();

constexpr size_t BULK = 65536;
// 64 writes of 65,536 bytes, 4 MiB per iteration.
constexpr size_t PER_ITERATION = 64 * BULK;

template <class Send>
void runBulk(benchmark::State& state, int source, int sink, Send send) {
    // Reads while the loop sends; with nobody reading, the socket buffers would fill and the sends
    // would block.
    std::thread reader([sink] { drain(sink); });
    for (auto _ : state) send();
    ::shutdown(source, SHUT_WR);
    // Returns only because the shutdown before it lets drain see the end of the stream.
    reader.join();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PER_ITERATION));
}

void BM_BulkUtil(benchmark::State& state) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    const std::vector<uint8_t> bytes(BULK, 7);
    runBulk(state, pair.client, pair.server, [&] {
        for (size_t i = 0; i < PER_ITERATION / BULK; ++i) util.s_send(bytes.data(), bytes.size(), 0);
        util.s_flush();
    });
}

void BM_BulkRaw(benchmark::State& state) {
    zyrttest::LoopbackPair pair;
    const std::vector<uint8_t> bytes(BULK, 7);
    runBulk(state, pair.client, pair.server, [&] {
        for (size_t i = 0; i < PER_ITERATION / BULK; ++i) writeAll(pair.client, bytes.data(), bytes.size());
    });
    ::close(pair.client);
}

}  // namespace

// Real time, because part of the work runs in the reader thread, which the main thread's CPU time
// leaves out.
BENCHMARK(BM_BulkUtil)->UseRealTime();
BENCHMARK(BM_BulkRaw)->UseRealTime();
