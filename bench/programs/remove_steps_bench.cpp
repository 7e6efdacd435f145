// What the steps of a remove's entries cost (waiting, confirming, accepted,
// deleting, deleted, notifying on the owning side; confirming, accepted,
// notifying on the requesting side): the same remove of a tree of 5,000
// files in 50 folders through the in-process pair of sessions, once with
// no listener (the steps' events are made for nobody: the log writes no
// DEBUG lines), once with the tools API's remove listener counting every
// call (each step's event made and passed on), beside rm -r of the same
// tree, in the same run. "calls" counts the public listener's calls of one
// remove.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchFixtures.h"
#include "engine/operations/remove/tests/ZyrdrRemoveLoopback.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/tools-api/_mod/ZyrFileOperationEventListenerAPIs.h"
#include "engine/tools-api/evt/remove/ZyrRemoveEventListener.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int FOLDERS = 50;
constexpr int FILES_PER_FOLDER = 100;

// The tree every round copies and removes.
const std::string& templateTree() {
    static zyrtest::TempDir dir;
    static const std::string root = [] {
        const std::string r = dir.file("tree");
        ::mkdir(r.c_str(), 0755);
        for (int d = 0; d < FOLDERS; ++d) {
            const std::string sub = r + "/d" + std::to_string(d);
            ::mkdir(sub.c_str(), 0755);
            for (int f = 0; f < FILES_PER_FOLDER; ++f) std::ofstream(sub + "/f" + std::to_string(f)) << 'r';
        }
        return r;
    }();
    return root;
}

// A program's listener as cheap as they get: every call counted.
class Counting : public zyr::evt::remove::ZyrRemoveEventListener {
public:
    void fileConfirming(const zyr::evt::remove::ZyrRemoveFileEvent&) override { ++calls; }
    void fileAccepted(const zyr::evt::remove::ZyrRemoveFileEvent&) override { ++calls; }
    void fileNotifying(const zyr::evt::remove::ZyrRemoveFileEvent&) override { ++calls; }
    void fileCompleted(const zyr::evt::remove::ZyrRemoveFileEvent&) override { ++calls; }
    std::atomic<uint64_t> calls{0};
};

// The result lines go nowhere.
class Quiet : public _zyr::driver::remove::responder::ZyrdrRemoveOutputListener {
public:
    void onFile(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&, bool, bool) override {}
};

// One remove's seconds, -1 when it failed.
double removeTree(const std::string& cwd, const std::string& tree, Counting* counting) {
    _zyr::node::ZyrnInitiatorRemoveProperties options;
    zyroperationtest::offerDefaults(options);
    options.setRecursive(true);
    options.setForce(true);
    options.addPath(tree);
    Quiet quiet;
    zyr::_mod::ZyrdrrEventListenerAPI adapter(counting);
    _zyr::node::ZyrnRemoveListeners listeners(nullptr, counting != nullptr ? &adapter : nullptr, &quiet,
                                              _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                        nullptr, nullptr, nullptr, nullptr, nullptr));
    const auto start = std::chrono::steady_clock::now();
    const uint16_t result = zyrremovetest::runOverLoopback(options, cwd, &quiet, &listeners);
    const auto end = std::chrono::steady_clock::now();
    return result == 0 ? std::chrono::duration<double>(end - start).count() : -1;
}

enum class Remover { RM, ENGINE, ENGINE_LISTENING };

void BM_RemoveTree(benchmark::State& state, Remover remover) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir out;
    SEFOLogSetLevel(3);
    int round = 0;
    uint64_t calls = 0;
    for (auto _ : state) {
        const std::string tree = "copy" + std::to_string(round++);
        if (zyrbench::runTool({"cp", "-a", templateTree(), out.file(tree)}) < 0) {
            state.SkipWithError("the tree could not be copied");
            break;
        }
        Counting counting;
        const double seconds = remover == Remover::RM
                                   ? zyrbench::runTool({"rm", "-r", out.file(tree)})
                                   : removeTree(out.path(), tree, remover == Remover::ENGINE ? nullptr : &counting);
        if (seconds < 0) {
            state.SkipWithError("the remove failed");
            break;
        }
        state.SetIterationTime(seconds);
        calls += counting.calls.load();
    }
    state.counters["files"] = FOLDERS * FILES_PER_FOLDER;
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK_CAPTURE(BM_RemoveTree, rm, Remover::RM)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemoveTree, no_listener, Remover::ENGINE)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_RemoveTree, api_listener, Remover::ENGINE_LISTENING)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
