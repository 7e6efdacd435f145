// The per-file bundles and data-chunk slices through the message I/O filter
// over memory (no transport): building and writing the file request
// bundles of a multiple FILE REQUEST, then reading them back, for 10,000
// and 100,000 files; writing and reading slices of the largest payload a
// slice carries (65,380 bytes); beside both a plain memcpy of the same
// bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBundle.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageMemoryFilter.h"

namespace {

using _zyr::proto::msg::_struct::body::ZyrpStructDataChunkSliceExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructFileRequestExtensionBundle;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;

// The caller owns the filter. Each benchmark makes its own, so no bytes carry over from one to
// another.
std::unique_ptr<ZyrpMessageIOFilter> memoryFilter() {
    return std::unique_ptr<ZyrpMessageIOFilter>(ZyrpMessageIOFilter::createMemoryIOFilter());
}

// Lives as long as the program, so the pointer that fill() hands over outlasts every bundle.
const std::string ATTRIBUTES(56, 'a');

// One file's offer as the transfer's first round sends it.
void fill(ZyrpStructFileRequestExtensionBundle& b, uint32_t sequence) {
    char path[32];
    // The path has the same length for sequences up to 99,999,999: 42 gives dir/file-00000042.dat,
    // so n is 21. Even a ten-digit sequence takes 23 characters and the terminator, which fits the
    // 32 bytes.
    const int n = std::snprintf(path, sizeof path, "dir/file-%08u.dat", sequence);
    b.setSequence(sequence);
    b.setType(1);
    b.setPath('/', static_cast<uint16_t>(n), path, true, false, false, true);
    // Sizes differ from file to file: with 100,000 files they run from 4096 to 104,095.
    b.setFileLength(4096u + sequence);
    b.setLastModified(1700000000 + sequence);
    b.setFileAttributes(1, static_cast<uint16_t>(ATTRIBUTES.size()), ATTRIBUTES.data());
}

// Builds, settles and writes count bundles, chained as the multiple FILE
// REQUEST chains them, the length summed as each is settled; the length.
uint64_t writeBundles(ZyrpMessageIOFilter* io, size_t count) {
    // Built anew on each call, so a caller that times this function also times constructing and
    // destroying the bundles.
    std::vector<ZyrpStructFileRequestExtensionBundle> bundles(count);
    uint64_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        fill(bundles[i], static_cast<uint32_t>(i));
        // Each bundle names the kind of body that follows it, and 0 ends the chain. With a count
        // of 3, bundles 0 and 1 carry CODE_ and bundle 2 carries 0. This has to be set before
        // _fix2send() settles the bundle.
        bundles[i].setNextMessageBody(i + 1 < count ? ZyrpStructFileRequestExtensionBundle::CODE_ : 0);
        bundles[i]._fix2send();
        length += bundles[i]._length();
    }
    // A second pass, so the total length is known before the first byte is written.
    for (auto& b : bundles) b.s_send(io);
    return length;
}

void BM_FileRequestBundlesWrite(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    auto io = memoryFilter();
    // The filter's buffer grows once, outside the measurement.
    uint64_t length = writeBundles(io.get(), count);
    for (auto _ : state) {
        // Each round starts from an empty filter; otherwise the rounds would pile up behind one
        // another and the buffer would keep growing.
        io->getMemoryFilter()->clear();
        length = writeBundles(io.get(), count);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}
BENCHMARK(BM_FileRequestBundlesWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FileRequestBundlesRead(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    auto io = memoryFilter();
    // Written once before the loop, so only the reading is timed.
    const uint64_t length = writeBundles(io.get(), count);
    for (auto _ : state) {
        // Goes back to the first byte, so every round reads the same chain again.
        io->getMemoryFilter()->rewind();
        std::vector<ZyrpStructFileRequestExtensionBundle> bundles(count);
        size_t read = 0;
        for (auto& b : bundles) {
            // The limit is what remains of the chain, so it shrinks as bundles are read. If three
            // bundles took 150 bytes each, the limits would be 450, 300 and 150.
            b._set_recv_limit(length - read);
            read += b.s_recv(io.get());
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}
BENCHMARK(BM_FileRequestBundlesRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same bytes copied once, as a floor for both directions.
void BM_MemcpyOfTheBundles(benchmark::State& state) {
    auto io = memoryFilter();
    const uint64_t length = writeBundles(io.get(), static_cast<size_t>(state.range(0)));
    std::vector<char> to(length);
    for (auto _ : state) {
        // The source is the serialised chain itself, so the byte count matches that of the write
        // and read runs for the same number of files.
        std::memcpy(to.data(), io->getMemoryFilter()->bytes().data(), length);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}
BENCHMARK(BM_MemcpyOfTheBundles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The 65,380 bytes fit a uint16_t, whose largest value is 65,535.
constexpr uint16_t SLICE_DATA = ZyrpStructDataChunkSliceExtensionBody::getMaximumPayloadLength();

void BM_SliceWrite(benchmark::State& state) {
    auto io = memoryFilter();
    // One zeroed buffer serves all iterations and is freed once, after the loop.
    auto* payload = static_cast<uint8_t*>(std::calloc(SLICE_DATA, 1));
    for (auto _ : state) {
        io->getMemoryFilter()->clear();
        ZyrpStructDataChunkSliceExtensionBody slice;
        slice.setFileSequence(1);
        slice.setData(0, SLICE_DATA, payload);
        slice._fix2send();
        slice.s_send(io.get());
        // Takes the payload back before the slice is destroyed, so that it stays with this
        // function for the next iteration and the final free.
        slice.takeBufferDataPtr();
    }
    std::free(payload);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SLICE_DATA));
}
BENCHMARK(BM_SliceWrite);

void BM_SliceRead(benchmark::State& state) {
    auto io = memoryFilter();
    auto* payload = static_cast<uint8_t*>(std::calloc(SLICE_DATA, 1));
    {
        ZyrpStructDataChunkSliceExtensionBody slice;
        slice.setData(0, SLICE_DATA, payload);
        slice._fix2send();
        slice.s_send(io.get());
        slice.takeBufferDataPtr();
    }
    // The payload can go before the loop because the reads take their bytes from the filter.
    std::free(payload);
    for (auto _ : state) {
        io->getMemoryFilter()->rewind();
        // A new slice for each read, so its construction and destruction count towards the time.
        ZyrpStructDataChunkSliceExtensionBody slice;
        slice.s_recv(io.get());
        benchmark::DoNotOptimize(slice.getDataPtr());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SLICE_DATA));
}
BENCHMARK(BM_SliceRead);

// The floor for both slice runs: the payload alone, without the slice's other fields.
void BM_MemcpyOfASlicePayload(benchmark::State& state) {
    std::vector<char> from(SLICE_DATA, 'p'), to(SLICE_DATA);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), SLICE_DATA);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SLICE_DATA));
}
BENCHMARK(BM_MemcpyOfASlicePayload);

}  // namespace
