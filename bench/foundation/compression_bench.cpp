// Deflating and inflating 1 MiB through the engine's streams (16 KiB chunks,
// as the protocol's filters use them) beside zlib called directly.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sefo/util/SefoDeflater.h"
#include "sefo/util/SefoInflater.h"

namespace {

const size_t kSize = 1 << 20;
// Size of one input chunk and of the scratch buffer for output. The sample splits into exactly 64
// such chunks.
const unsigned long kBuf = 16384;

// Text-like data that compresses about as well as file content usually does.
const std::string& sample() {
    static const std::string s = [] {
        std::string t;
        // The fixed seed gives the same text on every run, so timings and compressed sizes can be
        // compared between runs.
        std::mt19937 rng(3);
        const char* words[] = {"transfer ", "file ", "block ", "digest ", "session\n", "channel ", "0x3f2a ", "path/"};
        while (t.size() < kSize) t += words[rng() % 8];
        // The last word may run past the limit, so the text is cut to exactly kSize, a length the
        // zlib benchmarks rely on.
        t.resize(kSize);
        return t;
    }();
    return s;
}

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Compresses in as one complete stream into out, feeding a chunk and then draining it before the
// next. The input must not be empty: the loop would not run, finish() would not be called and out
// would stay empty.
void deflateOurs(sefo::util::zip::SefoDeflater& d, const std::string& in, std::string& out,
                 std::vector<unsigned char>& scratch) {
    // Clearing a string keeps its memory in practice, so repeated calls with the same out need not
    // allocate again.
    out.clear();
    d.reset();
    for (size_t pos = 0; pos < in.size();) {
        size_t n = std::min<size_t>(kBuf, in.size() - pos);
        d.setInput(bytes(in) + pos, n);
        pos += n;
        bool last = pos == in.size();
        // Must be announced before the last chunk is drained, or the loop below would wait for an
        // end of stream that does not come.
        if (last) d.finish();
        // For earlier chunks it is enough that the input is used up. After the last one, output
        // may still be pending, so the loop goes on until the stream is finished too. Each pass
        // appends just the number of bytes deflate reports.
        while (last ? !(d.needsInput() && d.finished()) : !d.needsInput())
            out.append(reinterpret_cast<char*>(scratch.data()), d.deflate(scratch.data(), scratch.size()));
    }
}

// Gives both inflate benchmarks the same compressed bytes, so they do equal work.
std::string compressedSample() {
    // -1 is also the value of zlib's Z_DEFAULT_COMPRESSION, the level BM_DeflateZlib uses.
    std::unique_ptr<sefo::util::zip::SefoDeflater> d(sefo::util::zip::SefoDeflater::createInstance(-1, kBuf));
    std::vector<unsigned char> scratch(kBuf);
    std::string z;
    deflateOurs(*d, sample(), z, scratch);
    return z;
}

void BM_DeflateStreams(benchmark::State& state) {
    sample();  // built outside the timed loop
    std::unique_ptr<sefo::util::zip::SefoDeflater> d(sefo::util::zip::SefoDeflater::createInstance(-1, kBuf));
    std::vector<unsigned char> scratch(kBuf);
    std::string out;
    out.reserve(kSize);
    for (auto _ : state) {
        deflateOurs(*d, sample(), out, scratch);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_DeflateStreams);

void BM_DeflateZlib(benchmark::State& state) {
    sample();
    z_stream s{};
    deflateInit(&s, Z_DEFAULT_COMPRESSION);
    // deflateBound gives the largest size the result can have, so the single Z_FINISH call below
    // always has room to complete.
    std::vector<unsigned char> out(deflateBound(&s, kSize));
    for (auto _ : state) {
        // Starts a new stream but keeps the memory and level from deflateInit, as reset() does on
        // our side. The pointers and counts must be set again each time, because deflate moves
        // them forward.
        deflateReset(&s);
        s.next_in = const_cast<Bytef*>(bytes(sample()));
        s.avail_in = kSize;
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        deflate(&s, Z_FINISH);
        benchmark::DoNotOptimize(out.data());
    }
    deflateEnd(&s);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_DeflateZlib);

void BM_InflateStreams(benchmark::State& state) {
    const std::string z = compressedSample();
    std::unique_ptr<sefo::util::zip::SefoInflater> f(sefo::util::zip::SefoInflater::createInstance(kBuf));
    std::vector<unsigned char> scratch(kBuf);
    std::string out;
    out.reserve(kSize);
    for (auto _ : state) {
        out.clear();
        f->reset();
        // Also stops once the stream reports its end, so nothing is fed to an inflater that is
        // already finished.
        for (size_t pos = 0; pos < z.size() && !f->finished(); pos += kBuf) {
            f->setInput(bytes(z) + pos, std::min<size_t>(kBuf, z.size() - pos));
            // One compressed chunk can expand to several scratch buffers, so inflate is repeated
            // until it asks for more input or the stream ends.
            while (!f->finished() && !f->needsInput())
                out.append(reinterpret_cast<char*>(scratch.data()), f->inflate(scratch.data(), scratch.size()));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_InflateStreams);

void BM_InflateZlib(benchmark::State& state) {
    const std::string z = compressedSample();
    z_stream s{};
    inflateInit(&s);
    // The sample is exactly kSize long, so one inflate call with Z_FINISH can write it all.
    std::vector<unsigned char> out(kSize);
    for (auto _ : state) {
        inflateReset(&s);
        s.next_in = const_cast<Bytef*>(bytes(z));
        s.avail_in = static_cast<uInt>(z.size());
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        inflate(&s, Z_FINISH);
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&s);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_InflateZlib);

}  // namespace
