// The sending side's data-chunk queue: a 64 KiB chunk made into a single
// DATA CHUNK and polled, and sixteen 4 KiB chunks gathered into one
// multiple DATA CHUNK, each with its payload buffer taken over, alone and
// through the sending session adapter (its lock, wake-ups and the session's
// nextMessage), beside what a copy of the same bytes into a fresh payload
// buffer costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
// Brings the data-chunk queue too, after the file-request queues: their
// headers cannot follow it.
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"

namespace {

using _zyr::_rt::ZyrSystem;
using _zyr::driver::transfer::initiator::ZyrdtiDataChunk;
using _zyr::driver::transfer::session::ZyrpSessionInitiator_;
using _zyr::driver::transfer::session::initiator::ZyrpDataChunkMessageQueue;

ZyrdtiDataChunk* makeChunk(ZyrdtiDataChunk& chunk, size_t size, size_t i) {
    chunk.setFileSequence(1);
    chunk.setSourceInfo(i * size, size);
    chunk.setData(static_cast<uint8_t*>(ZyrSystem::acquirePayloadBuffer(size)), size);
    return &chunk;
}

void offerChunks(benchmark::State& state, size_t size, size_t count, uint32_t maximum) {
    ZyrpDataChunkMessageQueue queue;
    queue.setCapacity(1ull << 30);
    queue.setMaximumSizeOfDataChunks(maximum);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            ZyrdtiDataChunk chunk;
            queue.offer(makeChunk(chunk, size, i), false);
        }
        queue.flushBuffered();
        while (_zyr::proto::msg::ZyrpMessage* m = queue.poll()) {
            benchmark::DoNotOptimize(m);
            if (m->release()) delete m;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * count));
}

void requestChunks(benchmark::State& state, size_t size, size_t count, uint32_t maximum) {
    ZyrpSessionInitiator_ adapter(0, false, false);
    adapter.setDataChunkCapacity(1ull << 30);
    adapter.requestContentBlockSizeUsing(maximum);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            ZyrdtiDataChunk chunk;
            adapter.requestDataChunk(makeChunk(chunk, size, i));
        }
        adapter.flushDataChunks();
        for (;;) {
            _zyr::proto::msg::ZyrpDataChunkMessage* m = nullptr;
            adapter.nextMessage(nullptr, nullptr, &m, nullptr, nullptr);
            if (m == nullptr) break;
            benchmark::DoNotOptimize(m);
            if (m->release()) delete m;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * count));
}

void copyChunks(benchmark::State& state, size_t size, size_t count) {
    std::vector<uint8_t> source(size, 0x5A);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            auto* copy = static_cast<uint8_t*>(ZyrSystem::acquirePayloadBuffer(size));
            std::memcpy(copy, source.data(), size);
            benchmark::DoNotOptimize(copy);
            ZyrSystem::releasePayloadBuffer(copy);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * count));
}

void BM_DataChunkQueueSingle64KiB(benchmark::State& state) {
    offerChunks(state, 65536, 1, 65536);
}
BENCHMARK(BM_DataChunkQueueSingle64KiB);

void BM_DataChunkQueueBundled16x4KiB(benchmark::State& state) {
    offerChunks(state, 4096, 16, 65536);
}
BENCHMARK(BM_DataChunkQueueBundled16x4KiB);

void BM_SendingAdapterSingle64KiB(benchmark::State& state) {
    requestChunks(state, 65536, 1, 65536);
}
BENCHMARK(BM_SendingAdapterSingle64KiB);

void BM_SendingAdapterBundled16x4KiB(benchmark::State& state) {
    requestChunks(state, 4096, 16, 65536);
}
BENCHMARK(BM_SendingAdapterBundled16x4KiB);

void BM_PayloadCopy64KiBRaw(benchmark::State& state) {
    copyChunks(state, 65536, 1);
}
BENCHMARK(BM_PayloadCopy64KiBRaw);

void BM_PayloadCopy16x4KiBRaw(benchmark::State& state) {
    copyChunks(state, 4096, 16);
}
BENCHMARK(BM_PayloadCopy16x4KiBRaw);

}  // namespace
