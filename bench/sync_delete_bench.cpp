// Deleting one mirrored path the receiving side's way, reached beneath the
// destination without following a link (openat2 of its directory, a look at
// the entry, unlinkat), beside a plain unlink of the same path. Each round
// makes the file first, in both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/transfer/responder/ZyrdtrBeneathEntry.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::driver::transfer::responder::ZyrdtrBeneathEntry;

void make(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

void BM_DeleteBeneathDestination(benchmark::State& state) {
    zyrtest::TempDir dir;
    ::mkdir(dir.file("a").c_str(), 0700);
    ::mkdir(dir.file("a/b").c_str(), 0700);
    const std::string path = dir.file("a/b/file");
    for (auto _ : state) {
        make(path);
        const ZyrdtrBeneathEntry entry = ZyrdtrBeneathEntry::open(dir.path(), path);
        benchmark::DoNotOptimize(entry.getParent().remove(entry.getName(), entry.isDirectory()));
    }
}
BENCHMARK(BM_DeleteBeneathDestination);

void BM_DeletePlainUnlink(benchmark::State& state) {
    zyrtest::TempDir dir;
    ::mkdir(dir.file("a").c_str(), 0700);
    ::mkdir(dir.file("a/b").c_str(), 0700);
    const std::string path = dir.file("a/b/file");
    for (auto _ : state) {
        make(path);
        benchmark::DoNotOptimize(::unlink(path.c_str()));
    }
}
BENCHMARK(BM_DeletePlainUnlink);

}  // namespace
