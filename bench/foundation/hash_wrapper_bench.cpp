// The engine's hash wrapper beside the hash transformation it ends up
// driving, called directly: the wrapper should cost no more than 5 per cent.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/runtime/ZyruHashWrapper.h"
#include "sefo/security/SefoHashTransformation.h"
#include "sefo/security/SefoHashTransformationFactory.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/util/SefoChecksum.h"
#include "sefo/util/SefoNonCryptographicHash.h"

namespace {

using _zyr::util::ZyruHashWrapper;

const std::vector<unsigned char>& wrapperInput() {
    // Initialised on the first call and shared by reference afterwards, so both benchmarks hash
    // the very same bytes.
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(1 << 20);
        for (size_t i = 0; i < d.size(); ++i) {
            // Only the low 8 bits stay: i = 300 gives 39300 + 2 = 39302, stored as 134.
            d[i] = static_cast<unsigned char>(i * 131 + (i >> 7));
        }
        return d;
    }();
    return data;
}

void wrapperSizes(benchmark::internal::Benchmark* b) {
    // The larger size equals the whole buffer, so it is also the upper limit for sizes added here.
    b->Arg(64 << 10)->Arg(1 << 20);
}

// Chooses the kind of hash object to wrap by exact name. Whatever is neither SHA-256 nor CRC32
// goes to the non-cryptographic factory, as XXH-3 does, so another message digest or checksum
// needs a branch of its own. The caller owns the wrapper returned.
ZyruHashWrapper* makeWrapper(const std::string& name) {
    if (name == "SHA-256") {
        return ZyruHashWrapper::createInstance(sefo::security::SefoMessageDigest::createInstance(name));
    }
    if (name == "CRC32") {
        return ZyruHashWrapper::createInstance(sefo::util::hash::SefoChecksum::createInstance(name));
    }
    return ZyruHashWrapper::createInstance(sefo::util::hash::SefoNonCryptographicHash::createInstance(name));
}

// One message per iteration: reset, update, hash.
void BM_HashWrapper(benchmark::State& state, const char* name) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = wrapperInput();
    std::unique_ptr<ZyruHashWrapper> w(makeWrapper(name));
    unsigned char out[64];
    for (auto _ : state) {
        // The same three steps as in the direct benchmark, so the two loops differ only in the
        // layer they call through.
        w->reset();
        w->update(data.data(), n);
        benchmark::DoNotOptimize(w->hash(out, sizeof(out)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// The baseline: it takes the same name, input and sizes as BM_HashWrapper, so the gap between two
// rows with the same label is the cost of the wrapper.
void BM_HashTransformationDirect(benchmark::State& state, const char* name) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = wrapperInput();
    std::unique_ptr<sefo::security::_hash::SefoHashTransformation> h(
        sefo::security::_hash::SefoHashTransformationFactory::make(name));
    unsigned char out[64];
    for (auto _ : state) {
        h->reset();
        h->update(data.data(), n);
        benchmark::DoNotOptimize(h->digest(out, sizeof(out)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

}  // namespace

// Rows come in pairs to be read together, and the three algorithms between them take each branch
// of makeWrapper once.
BENCHMARK_CAPTURE(BM_HashWrapper, SHA_256, "SHA-256")->Apply(wrapperSizes);
BENCHMARK_CAPTURE(BM_HashTransformationDirect, SHA_256, "SHA-256")->Apply(wrapperSizes);
BENCHMARK_CAPTURE(BM_HashWrapper, XXH_3, "XXH-3")->Apply(wrapperSizes);
BENCHMARK_CAPTURE(BM_HashTransformationDirect, XXH_3, "XXH-3")->Apply(wrapperSizes);
BENCHMARK_CAPTURE(BM_HashWrapper, CRC32, "CRC32")->Apply(wrapperSizes);
BENCHMARK_CAPTURE(BM_HashTransformationDirect, CRC32, "CRC32")->Apply(wrapperSizes);
