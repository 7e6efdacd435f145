// Kelv over loopback beside TCP over loopback in the same run: a stream of
// 64 MiB per iteration from one thread to another, one Kelv session (one
// session thread on each side) against one TCP connection. Reported: goodput
// (bytes_per_second) and the process CPU seconds spent per GiB moved
// (cpu_s_per_GiB, every thread of the process, session threads included).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/transport/kelv/tests/KelvPair.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

constexpr size_t STREAM = size_t{64} << 20;
constexpr size_t CHUNK = size_t{1} << 20;

double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <class Send, class Recv>
void stream(benchmark::State& state, Send send, Recv recv) {
    const std::vector<char> chunk(CHUNK, 'k');
    std::vector<char> into(CHUNK);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        std::thread writer([&] {
            for (size_t done = 0; done < STREAM;) {
                const ssize_t n = send(chunk.data(), std::min(CHUNK, STREAM - done));
                if (n <= 0) return;
                done += static_cast<size_t>(n);
            }
        });
        for (size_t got = 0; got < STREAM;) {
            const ssize_t n = recv(into.data(), into.size());
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        writer.join();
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
    stream(
        state, [&](const char* data, size_t n) { return ::send(pair.client, data, n, MSG_NOSIGNAL); },
        [&](char* into, size_t n) { return ::recv(pair.server, into, n, 0); });
}
BENCHMARK(BM_TcpLoopbackStream)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
