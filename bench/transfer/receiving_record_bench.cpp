// What the receiving side spends per small file around its writes: a
// receiving-side record bound to its destination path, its writer handed
// out, 1 KiB written and the writer closed (through a temporary file that is
// synced and renamed, and in place), beside the bare system calls that do
// the same to the same kind of file in the same run. Each iteration writes a
// new name, as a tree of small files does. TMPDIR=/dev/shm takes the disk out.
// And what an offer of a file the destination already holds costs before it
// is judged: its record made, bound to the path and let go, beside the one
// lstat of the path that binding makes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrFile;
using _zyr::driver::transfer::responder::ZyrdtrFileRef;
using _zyr::driver::transfer::responder::ZyrdtrManager;

constexpr size_t FILE_BYTES = 1024;

const char* data() {
    static const std::string block(FILE_BYTES, 'r');
    return block.data();
}

void recordWrite(benchmark::State& state, bool atomic) {
    zyrtest::TempDir dir;
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(dir.path()));
    // Without a set-up the manager stands for a transfer with no backups
    // whose parents exist, which is all this path asks of it.
    ZyrdtrManager manager;
    ZyrdtrFile::WriterSetup setup;
    setup.settings.atomicLikeSaving = atomic;
    setup.settings.temporaryPrefix = ".";
    setup.settings.temporarySuffix = "RAND";
    setup.settings.randomSuffixLength = 6;
    uint64_t n = 0;
    for (auto _ : state) {
        ZyrdtrFileRef f = ZyrdtrFile::createInstance("f", FILE_BYTES, 1, {}, nullptr, 0, false, false, 0);
        f->setPath(dir.file("f" + std::to_string(n++)), "", true, 0, true, 0, false, false, false, false, "",
                   destination.get());
        f->getWriterPtr(manager.getDirectoryModifier(), setup, manager)->_write(data(), FILE_BYTES, 0);
        f->closeWriter(manager);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void rawWrite(benchmark::State& state, bool atomic) {
    zyrtest::TempDir dir;
    uint64_t n = 0;
    for (auto _ : state) {
        const std::string path = dir.file("f" + std::to_string(n++));
        const std::string written = atomic ? dir.file(".f" + std::to_string(n) + ".tmp") : path;
        const int fd =
            ::open(written.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (atomic ? O_EXCL : O_TRUNC),
                   atomic ? 0600 : 0666);
        if (fd < 0 || ::write(fd, data(), FILE_BYTES) != static_cast<ssize_t>(FILE_BYTES)) {
            state.SkipWithError("write failed");
            return;
        }
        if (atomic) ::fsync(fd);
        ::close(fd);
        if (atomic) std::rename(written.c_str(), path.c_str());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ReceivingRecord_OfferOfExistingFile(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(dir.path()));
    const std::string path = dir.file("f");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, data(), FILE_BYTES) != static_cast<ssize_t>(FILE_BYTES)) {
        state.SkipWithError("write failed");
        return;
    }
    ::close(fd);
    uint32_t sequence = 0;
    for (auto _ : state) {
        ZyrdtrFileRef f = ZyrdtrFile::createInstance("f", FILE_BYTES, ++sequence, {}, nullptr, 0, false, false, 0);
        f->setPath(path, "", true, 0, true, 0, false, false, false, false, "", destination.get());
        benchmark::DoNotOptimize(f.get());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_RawSyscalls_LstatOfExistingFile(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::string path = dir.file("f");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        state.SkipWithError("create failed");
        return;
    }
    ::close(fd);
    struct stat st {};
    for (auto _ : state) {
        if (::lstat(path.c_str(), &st) != 0) {
            state.SkipWithError("lstat failed");
            return;
        }
        benchmark::DoNotOptimize(st);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ReceivingRecord_1KiB_Temporary(benchmark::State& state) {
    recordWrite(state, true);
}
void BM_RawSyscalls_1KiB_Temporary(benchmark::State& state) {
    rawWrite(state, true);
}
void BM_ReceivingRecord_1KiB_InPlace(benchmark::State& state) {
    recordWrite(state, false);
}
void BM_RawSyscalls_1KiB_InPlace(benchmark::State& state) {
    rawWrite(state, false);
}
BENCHMARK(BM_ReceivingRecord_OfferOfExistingFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSyscalls_LstatOfExistingFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceivingRecord_1KiB_Temporary)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_RawSyscalls_1KiB_Temporary)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_ReceivingRecord_1KiB_InPlace)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_RawSyscalls_1KiB_InPlace)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();

}  // namespace
