// The per-packet grant of the bandwidth buckets: one connection alone, under
// a session bucket, with the process manager, and connections of one session
// on several threads.
#include <benchmark/benchmark.h>

#include "engine/transport/bandwidth/ZyrtBandwidthManagedChannelContext.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManager.h"

namespace {

using _zyr::transport::ZyrtBandwidthManagedChannelContext;
using _zyr::transport::ZyrtBandwidthManager;

// 10 Gbit/s: limited, but 312,500,000 bytes a quarter second are not used
// up by requests of PACKET bytes, so every level grants.
constexpr long long FAST = 10000000000LL;
constexpr int PACKET = 32;

void BM_AcquireUnlimited(benchmark::State& state) {
    ZyrtBandwidthManagedChannelContext bucket;
    for (auto _ : state) benchmark::DoNotOptimize(bucket.acquire(PACKET));
}
BENCHMARK(BM_AcquireUnlimited);

void BM_AcquireLimited(benchmark::State& state) {
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(FAST);
    for (auto _ : state) benchmark::DoNotOptimize(bucket.acquire(PACKET));
}
BENCHMARK(BM_AcquireLimited);

void BM_AcquireWithSessionAndManager(benchmark::State& state) {
    ZyrtBandwidthManager::s_setup(false, false, false);
    ZyrtBandwidthManager::getDefaultInstance(false)->setTotalBandwidthManagement(FAST);
    ZyrtBandwidthManagedChannelContext session;
    session.setBandwidthManagement(FAST);
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(FAST);
    bucket.setParentBandwidthManagement(&session);
    bucket.loadManager();
    for (auto _ : state) benchmark::DoNotOptimize(bucket.acquire(PACKET));
    ZyrtBandwidthManager::s_teardown(false);
}
BENCHMARK(BM_AcquireWithSessionAndManager);

ZyrtBandwidthManagedChannelContext g_session;

void BM_AcquireSharedSession(benchmark::State& state) {
    if (state.thread_index() == 0) g_session.setBandwidthManagement(FAST);
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setParentBandwidthManagement(&g_session);
    for (auto _ : state) benchmark::DoNotOptimize(bucket.acquire(PACKET));
}
BENCHMARK(BM_AcquireSharedSession)->Threads(1)->Threads(4);

}  // namespace
