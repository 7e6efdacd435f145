// Kelv over loopback beside TCP over loopback in the same run: a stream of
// 64 MiB per iteration from one thread to another, one Kelv session (one
// session thread on each side) against one TCP connection. Reported: goodput
// (bytes_per_second) and the process CPU seconds spent per GiB moved
// (cpu_s_per_GiB, every thread of the process, session threads included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/transport/ProcessCpuSeconds.h"
#include "engine/transport/kelv/tests/KelvPair.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

constexpr size_t STREAM = size_t{64} << 20;
constexpr size_t CHUNK = size_t{1} << 20;

using zyrbench::processCpuSeconds;

// A send or receive that gives up ends the run with what it returned, in
// place of a receiver that waits for the rest of a stream that never comes.
// The receive waits at most RECV_WAIT_SECONDS a call (a time-out reads as
// -1 with EAGAIN) and waits again while the writer is still sending, or up
// to RECV_IDLE_LIMIT such waits in a row once it has stopped.
constexpr int RECV_WAIT_SECONDS = 1;
constexpr int RECV_IDLE_LIMIT = 10;

std::string failure(const char* call, ssize_t n, int error, size_t done) {
    return std::string(call) + " returned " + std::to_string(n) +
           (n < 0 ? " (" + std::string(strerror(error)) + ")" : "") + " after " + std::to_string(done) + " of " +
           std::to_string(STREAM) + " bytes";
}

template <class Send, class Recv>
void stream(benchmark::State& state, Send send, Recv recv) {
    const std::vector<char> chunk(CHUNK, 'k');
    std::vector<char> into(CHUNK);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        std::atomic<bool> writing{true};
        std::string writerFailure;
        std::thread writer([&] {
            for (size_t done = 0; done < STREAM;) {
                const ssize_t n = send(chunk.data(), std::min(CHUNK, STREAM - done));
                if (n <= 0) {
                    writerFailure = failure("send", n, errno, done);
                    break;
                }
                done += static_cast<size_t>(n);
            }
            writing = false;
        });
        std::string readerFailure;
        int idle = 0;
        for (size_t got = 0; got < STREAM;) {
            const ssize_t n = recv(into.data(), into.size());
            if (n < 0 && errno == EAGAIN && (writing || ++idle < RECV_IDLE_LIMIT)) continue;
            idle = 0;
            if (n <= 0) {
                readerFailure = failure("receive", n, errno, got);
                break;
            }
            got += static_cast<size_t>(n);
        }
        writer.join();
        if (!writerFailure.empty() || !readerFailure.empty()) {
            state.SkipWithError((writerFailure.empty() ? readerFailure : writerFailure).c_str());
            break;
        }
    }
    const double bytes = static_cast<double>(state.iterations()) * STREAM;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["cpu_s_per_GiB"] = (processCpuSeconds() - cpuStart) / (bytes / (1 << 30));
}

void BM_KelvLoopbackStream(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int mss = static_cast<int>(state.range(1));
    kelvtest::KelvPair pair(mode, "127.0.0.1", mss);
    if (!pair.connected()) {
        state.SkipWithError("no Kelv session");
        return;
    }
    const kelv_timeval wait{RECV_WAIT_SECONDS, 0};
    kelv_posix_setsockopt(pair.server, 0, KELV_SO_RCVTIMEO, &wait, sizeof(wait));
    stream(
        state, [&](const char* data, size_t n) { return kelv_send(pair.client, data, n); },
        [&](char* into, size_t n) { return kelv_recv(pair.server, into, n); });
}
BENCHMARK(BM_KelvLoopbackStream)
    ->ArgsProduct({{MODEST, FAIR, FAIR_FAST_START, AGGRESSIVE}, {1236}})
    ->Args({FAIR, 8192})
    ->ArgNames({"mode", "mss"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_TcpLoopbackStream(benchmark::State& state) {
    zyrttest::LoopbackPair pair;
    const timeval wait{RECV_WAIT_SECONDS, 0};
    ::setsockopt(pair.server, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    stream(
        state, [&](const char* data, size_t n) { return ::send(pair.client, data, n, MSG_NOSIGNAL); },
        [&](char* into, size_t n) { return ::recv(pair.server, into, n, 0); });
}
BENCHMARK(BM_TcpLoopbackStream)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
