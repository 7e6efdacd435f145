// Deleting one mirrored path the receiving side's way, reached beneath the
// destination without following a link (openat2 of its directory, a look at
// the entry, unlinkat), beside a plain unlink of the same path. Each round
// makes the file first, in both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/transfer/responder/destination/ZyrdtrBeneathEntry.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::driver::transfer::responder::ZyrdtrBeneathEntry;

// A destination with the path a/b/file, made again before each deletion.
struct Destination {
    Destination() {
        ::mkdir(dir.file("a").c_str(), 0700);
        ::mkdir(dir.file("a/b").c_str(), 0700);
    }
    const std::string& make() const {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        return path;
    }

    zyrtest::TempDir dir;
    std::string path = dir.file("a/b/file");
};

void BM_DeleteBeneathDestination(benchmark::State& state) {
    const Destination destination;
    for (auto _ : state) {
        const ZyrdtrBeneathEntry entry = ZyrdtrBeneathEntry::open(destination.dir.path(), destination.make());
        benchmark::DoNotOptimize(entry.getParent().remove(entry.getName(), entry.isDirectory()));
    }
}
BENCHMARK(BM_DeleteBeneathDestination);

void BM_DeletePlainUnlink(benchmark::State& state) {
    const Destination destination;
    for (auto _ : state) benchmark::DoNotOptimize(::unlink(destination.make().c_str()));
}
BENCHMARK(BM_DeletePlainUnlink);

}  // namespace
