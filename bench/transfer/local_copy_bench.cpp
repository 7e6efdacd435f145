// Local copies through the transfer's in-process pair of sessions beside cp
// and rsync in the same run: one 1 GiB file in the page cache, without and
// with XXH3 chunk and file digests, and a tree of 10,000 files of 1 KiB.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchFixtures.h"
#include "engine/operations/endpoint/ZyrnPoint.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferFactory.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::node::ZyrnInitiatorTransferProperties;

// The loops below make TREE_FILES / 100 directories, so the count has to stay a multiple of 100;
// otherwise the 10,000 * 1024 = 10,240,000 bytes credited to each tree copy would not match the
// tree.
constexpr int TREE_FILES = 10000;
constexpr size_t TREE_FILE_BYTES = 1024;

// 100 directories of 100 files each.
const std::string& smallFilesTree() {
    // Declared ahead of root because root's initializer puts the tree into it. Both are set up on
    // the first call and shared by later ones.
    static zyrtest::TempDir dir;
    static const std::string root = [] {
        const std::string r = dir.file("tree");
        ::mkdir(r.c_str(), 0755);
        const std::string content(TREE_FILE_BYTES, 'k');
        for (int d = 0; d < TREE_FILES / 100; ++d) {
            const std::string sub = r + "/d" + std::to_string(d);
            ::mkdir(sub.c_str(), 0755);
            // The temporary stream ends with the statement, so each file is flushed and closed
            // before the next is opened.
            for (int f = 0; f < 100; ++f) std::ofstream(sub + "/f" + std::to_string(f)) << content;
        }
        return r;
    }();
    return root;
}

ZyrnInitiatorTransferProperties copyOptions(const std::string& source, const std::string& destination,
                                            const char* digest) {
    ZyrnInitiatorTransferProperties p;
    p.addSource(source);
    p.setDestination(destination);
    p.addCharacterTransferEncoding("UTF8");
    p.addDigestMethod(digest);
    p.addCryptMethod("PLAIN");
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address. "NONE" gives false, "XXH3" true.
    p.setVerifyPayload(std::string(digest) != "NONE");
    p.setTransportTimeout(30);
    p.setCopyInRecursive(true);
    p.setBufferSize(1073741824);
    p.setInitialHeaderBlockSize(4096);
    p.setInitialContentBlockSize(524288);
    p.setMaximumHeaderBlockSize(10485760);
    p.setMaximumContentBlockSize(104857600);
    p.setMaximumNumberOfFilesOnce(50);
    return p;
}

// Times one copy per iteration into a fresh destination, removed untimed.
template <class Copy>
void timeCopies(benchmark::State& state, Copy copy, int64_t bytes) {
    zyrtest::TempDir out;
    int round = 0;
    for (auto _ : state) {
        // Each round gets a name of its own (copy0, copy1, copy2), so no tool meets an existing
        // destination: rsync could skip files already there, and cp -a would nest the tree inside
        // the directory.
        const std::string destination = out.file("copy" + std::to_string(round++));
        // A copy reports its own duration in seconds, and a negative value stands for failure.
        const double seconds = copy(destination);
        if (seconds < 0) {
            state.SkipWithError("the copy failed");
            break;
        }
        // The registrations' UseManualTime makes this value the iteration's time, which keeps the
        // rm below out of the result.
        state.SetIterationTime(seconds);
        zyrbench::runTool({"rm", "-rf", destination});
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The clock covers building the options and the point as well as execute(). The exit code is read
// after the clock stops, and a nonzero one becomes the -1 that timeCopies treats as failure.
double ourCopy(const std::string& source, const std::string& destination, const char* digest) {
    // Declared before point, so they are destroyed after it.
    std::unique_ptr<_zyr::node::ZyrnTransferListeners> listeners;
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> handlers;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<_zyr::node::ZyrnPoint> point =
        _zyr::node::ZyrnTransferFactory::build(copyOptions(source, destination, digest), listeners, handlers);
    point->execute();
    const auto end = std::chrono::steady_clock::now();
    return point->getExitCode() == 0 ? std::chrono::duration<double>(end - start).count() : -1;
}

void BM_LocalCopyFile(benchmark::State& state, const char* digest) {
    zyrsesstest::BothSidesSystemScope system;
    // bigFile() is evaluated as an argument, before ourCopy starts its clock, so preparing the
    // source is not timed.
    timeCopies(
        state, [&](const std::string& d) { return ourCopy(zyrbench::bigFile(), d, digest); }, zyrbench::BIG_FILE_BYTES);
}

void BM_ToolCopyFile(benchmark::State& state, std::vector<std::string> tool) {
    timeCopies(
        state,
        [&](const std::string& d) {
            // A fresh copy per round, since the paths are appended to it; appending to tool itself
            // would carry one round's paths into the next.
            std::vector<std::string> argv = tool;
            argv.push_back(zyrbench::bigFile());
            argv.push_back(d);
            return zyrbench::runTool(argv);
        },
        zyrbench::BIG_FILE_BYTES);
}

void BM_LocalCopyTree(benchmark::State& state) {
    zyrsesstest::BothSidesSystemScope system;
    // As in BM_ToolCopyTree, the source ends in a slash; for rsync that means the contents of the
    // tree, without a "tree" level in the destination.
    timeCopies(
        state, [&](const std::string& d) { return ourCopy(smallFilesTree() + "/", d, "NONE"); },
        TREE_FILES * TREE_FILE_BYTES);
}

void BM_ToolCopyTree(benchmark::State& state, std::vector<std::string> tool) {
    timeCopies(
        state,
        [&](const std::string& d) {
            std::vector<std::string> argv = tool;
            argv.push_back(smallFilesTree() + "/");
            argv.push_back(d);
            return zyrbench::runTool(argv);
        },
        TREE_FILES * TREE_FILE_BYTES);
}

}  // namespace

BENCHMARK_CAPTURE(BM_LocalCopyFile, plain, "NONE")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_LocalCopyFile, XXH3, "XXH3")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_ToolCopyFile, cp, std::vector<std::string>{"cp"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
// --whole-file turns off rsync's delta transfer. The comma inside the braces is fine because the
// macro passes its trailing arguments on as they are.
BENCHMARK_CAPTURE(BM_ToolCopyFile, rsync_whole_file, std::vector<std::string>{"rsync", "--whole-file"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_LocalCopyTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
// Both tools need -a here: without a recursive option they do not copy directories.
BENCHMARK_CAPTURE(BM_ToolCopyTree, rsync_a, std::vector<std::string>{"rsync", "-a"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ToolCopyTree, cp_a, std::vector<std::string>{"cp", "-a"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
