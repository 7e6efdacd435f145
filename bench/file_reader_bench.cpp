// The transfer's source-file reader over a 1 GiB file warm in the page
// cache, beside the outside tools that read the same file in the same run:
// with a whole-file digest beside sha256sum and xxhsum -H3 (the reader
// should take at most 1.1 times as long), without one beside
// cat FILE > /dev/null (at least 0.9 times its speed).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/protocol/security/ZyrsHashManager.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/ZyrdtFileReader.h"
#include "sefo/io/SefoFile.h"
#include "testsupport/TempDir.h"

// Handed to posix_spawnp so that the tools run with this process's own environment.
extern char** environ;

namespace {

using _zyr::driver::transfer::ZyrdtFileReader;

constexpr size_t FILE_BYTES = size_t{1} << 30;
// The file is written in 1024 blocks of this size.
constexpr size_t BLOCK = size_t{1} << 20;

// Written once, then read once so that every run finds it in the cache.
const std::string& bigFile() {
    // Both statics are set on the first call, so all benchmarks share one file. The directory is
    // declared before the path because the path's initialiser uses it, and it is also destroyed
    // after it.
    static zyrtest::TempDir dir;
    static const std::string path = [] {
        const std::string p = dir.file("big");
        std::vector<char> block(BLOCK);
        // i * 131 alone would repeat every 256 bytes; the shifted term adds one more every 512.
        // Byte 0 is 0, while byte 512 is 67072 + 1, which is 1 in its low eight bits.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + (i >> 9));
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (size_t done = 0; fd != -1 && done < FILE_BYTES; done += block.size()) {
            // Puts the block's index in its first byte, so neighbouring blocks differ. The index
            // is cut to eight bits: block 256 starts with 0 again, as block 0 does.
            block[0] = static_cast<char>(done >> 20);
            // A failed open or a short write leaves the file too small without a report here; the
            // byte count in readWithReader then shows it.
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
        }
        if (fd != -1) ::close(fd);
        const int rd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        while (rd != -1 && ::read(rd, block.data(), block.size()) > 0) {}
        if (rd != -1) ::close(rd);
        return p;
    }();
    return path;
}

// Measures one full read per iteration. The file, the digest object and the buffer are made before
// the loop, so their cost is not timed, while building and closing the reader is.
void readWithReader(benchmark::State& state, const char* digestName) {
    const std::string& path = bigFile();
    std::unique_ptr<_zyr::security::ZyrsHashManager> hashes(
        _zyr::security::ZyrsHashManager::createInstance("", digestName));
    std::unique_ptr<_zyr::util::ZyruHashWrapper> digest(
        hashes->createHash(_zyr::security::ZyrsHashManager::PURPOSE_FILE_DIGEST));
    std::vector<char> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // A reader goes through the file once, so each iteration needs a new one. The digest
        // object is the same each time and stays owned by this function, so it must outlive every
        // reader.
        ZyrdtFileReader reader(sefo::io::SefoFile(path), digest.get(), false, 0, 0, false, false, 0, nullptr, false,
                               false, false, false, false, 0, nullptr, 0, 0);
        size_t total = 0;
        // Reads until _read returns 0 and adds up what each call gave, so calls that fill only
        // part of the buffer are still counted correctly.
        for (size_t n; (n = reader._read(buffer.data(), buffer.size())) > 0;) total += n;
        // Asked for only after the last byte has been read, and before the reader is closed.
        reader.hash();
        reader._close();
        if (total != FILE_BYTES) state.SkipWithError("short read");
        benchmark::DoNotOptimize(reader.getHashPtr());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}

// Runs the tool on the file, its output to /dev/null, and times
// it from the spawn to the reaped exit.
void runTool(benchmark::State& state, std::vector<std::string> argv) {
    // The path is added before any pointer is collected below, since growing the vector may move
    // its strings.
    argv.push_back(bigFile());
    std::vector<char*> args;
    // Iterates by reference, because the pointers must aim at the strings inside argv and not at
    // copies that end with the loop body. The null pointer added afterwards marks the end of the
    // list, as exec requires.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        // Starts as a failure, so a tool that could not be spawned is reported like one that
        // exited with an error. Only a normal exit with code 0 gives status 0.
        int status = -1;
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) waitpid(pid, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&actions);
        if (status != 0) state.SkipWithError((argv[0] + " failed").c_str());
        // Reports just the span from spawn to reaped exit; preparing the file actions is left out.
        // This works only together with UseManualTime in the registration.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}

void BM_FileReaderDigest(benchmark::State& state, const char* digestName) {
    readWithReader(state, digestName);
}
void BM_FileReaderPlain(benchmark::State& state) {
    readWithReader(state, "");
}
// Takes the argument list by value and passes it on, since runTool appends the file's path to its
// own copy.
void BM_Tool(benchmark::State& state, std::vector<std::string> argv) {
    runTool(state, std::move(argv));
}

}  // namespace

// The argument is the read buffer's size, 131072 or 1048576 bytes. Each reader run is registered
// next to the tool it is compared with, so their results appear side by side.
BENCHMARK_CAPTURE(BM_FileReaderDigest, SHA256, "SHA-256")
    ->Arg(128 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, sha256sum, std::vector<std::string>{"sha256sum"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_FileReaderDigest, XXH3, "XXH-3")
    ->Arg(128 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, xxhsum_H3, std::vector<std::string>{"xxhsum", "-H3"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_FileReaderPlain)->Arg(128 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, cat, std::vector<std::string>{"cat"})->Unit(benchmark::kMillisecond)->UseManualTime();
