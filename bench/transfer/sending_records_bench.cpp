// The sending side's per-piece bookkeeping: filling the event of a read
// piece (three paths, escaped) beside assigning the same three strings, and
// counting a sent 64 KiB chunk against its file and the working map beside
// a bare mutex-guarded subtraction.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/initiator/output/ZyrdtiFileEvent.h"
#include "engine/transfer/initiator/ZyrdtiWorkingFileMap.h"
#include "testsupport/TempDir.h"

namespace {

using namespace _zyr::driver::transfer::initiator;

const std::string PATH = "/data/project/src/module42/subdirectory/file-000123.dat";
const std::string SOURCE = "/data/project";
const std::string DESTINATION = "/backup/project/src/module42/subdirectory/file-000123.dat";
constexpr uint64_t CHUNK = 65536;

void BM_ReadEventFill(benchmark::State& state) {
    ZyrdtiFileEvent event;
    for (auto _ : state) {
        event.setValues(0, 7, false, false, false, false, false, false, PATH, SOURCE, DESTINATION, 0, 1 << 30, CHUNK,
                        0);
        benchmark::DoNotOptimize(event.getPath().data());
    }
}
BENCHMARK(BM_ReadEventFill);

void BM_ReadEventFillRawAssign(benchmark::State& state) {
    std::string path, source, destination;
    for (auto _ : state) {
        path = PATH;
        source = SOURCE;
        destination = DESTINATION;
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_ReadEventFillRawAssign);

void BM_SentChunkAccounting(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::string name = dir.write("big", "");
    // Sparse: a size large enough that the run never sends all of it.
    if (::truncate(name.c_str(), 1LL << 43) != 0) {
        state.SkipWithError("no sparse file");
        return;
    }
    const _zyr::_rt::ZyrFile path(name);
    ZyrdtiFileRef file = ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&path), 1, "./big", "", true, true, false, false,
                                                    false, false, 0, false, false, false);
    ZyrdtiWorkingFileMap map;
    map.setCapacity(UINT64_MAX);
    map.put(1, file.get());
    for (auto _ : state) map.removeAmount(file->addAmountSentInFileSize(CHUNK));
    state.SetBytesProcessed(state.iterations() * CHUNK);
}
BENCHMARK(BM_SentChunkAccounting);

void BM_SentChunkAccountingRawMutex(benchmark::State& state) {
    std::mutex mutex;
    uint64_t total = 1ULL << 43;
    for (auto _ : state) {
        std::lock_guard<std::mutex> guard(mutex);
        total -= CHUNK;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * CHUNK);
}
BENCHMARK(BM_SentChunkAccountingRawMutex);

}  // namespace
