// What the tools API's transfer listeners cost: the same local copy through
// the transfer's in-process pair of sessions, once with no listener and once
// with both sides' public event listeners behind the API's adapters (each
// report counted, the bytes moved so far kept), in the same run: one 1 GiB file in the
// page cache and a tree of 100,000 files of 100 bytes. "reports" counts the
// public listeners' calls of one copy.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchFixtures.h"
#include "engine/operations/endpoint/ZyrnPoint.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/tools-api/_mod/ZyrdtiEventListenerAPI.h"
#include "engine/tools-api/_mod/ZyrdtrEventListenerAPI.h"
#include "engine/tools-api/evt/transfer/ZyrTransferInitiatorEventListener.h"
#include "engine/tools-api/evt/transfer/ZyrTransferResponderEventListener.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferFactory.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::node::ZyrnInitiatorTransferProperties;

// Has to stay a multiple of 100: the tree is built as TREE_FILES / 100 directories of 100 files,
// here 1,000 of them. With 150 only one directory would be made, while the byte rate and the
// "files" counter would still claim 150 files.
constexpr int TREE_FILES = 100000;
constexpr size_t TREE_FILE_BYTES = 100;

// 1,000 directories of 100 files each.
const std::string& manySmallFiles() {
    // Both statics are set up on the first call, so the rows that copy the tree share one source.
    // The folder comes before root because root's initializer writes into it.
    static zyrtest::TempDir dir;
    static const std::string root = [] {
        const std::string r = dir.file("tree");
        ::mkdir(r.c_str(), 0755);
        const std::string content(TREE_FILE_BYTES, 's');
        for (int d = 0; d < TREE_FILES / 100; ++d) {
            const std::string sub = r + "/d" + std::to_string(d);
            ::mkdir(sub.c_str(), 0755);
            // The temporary stream is closed at the end of the statement, so only one file of the
            // tree is open at a time.
            for (int f = 0; f < 100; ++f) std::ofstream(sub + "/f" + std::to_string(f)) << content;
        }
        return r;
    }();
    return root;
}

// A program's listeners as cheap as they get: every report counted, the
// bytes moved so far kept.
struct Counts {
    // Both sides' listeners add to this one sum. Relaxed order is enough, as no other data is
    // published through the counters.
    std::atomic<uint64_t> reports{0};
    std::atomic<int64_t> bytes{0};
};

class Sending : public zyr::evt::transfer::ZyrTransferInitiatorEventListener {
public:
    explicit Sending(Counts& c) : _c(c) {}
    void fileSpooled(const FileEvent&) override { _c.reports.fetch_add(1, std::memory_order_relaxed); }
    void fileRead(const FileEvent& e) override {
        _c.reports.fetch_add(1, std::memory_order_relaxed);
        // Stored, not added: the event carries a running size, so the last report replaces the one
        // before it.
        _c.bytes.store(e.getSizeReadOrWritten(), std::memory_order_relaxed);
    }
    void fileCompleted(const FileEvent&) override { _c.reports.fetch_add(1, std::memory_order_relaxed); }

private:
    Counts& _c;
};

class Receiving : public zyr::evt::transfer::ZyrTransferResponderEventListener {
public:
    explicit Receiving(Counts& c) : _c(c) {}
    void fileSpooled(const FileEvent&) override { _c.reports.fetch_add(1, std::memory_order_relaxed); }
    void fileWritten(const FileEvent& e) override {
        _c.reports.fetch_add(1, std::memory_order_relaxed);
        _c.bytes.store(e.getSizeWritten(), std::memory_order_relaxed);
    }
    void fileCompleted(const FileEvent&) override { _c.reports.fetch_add(1, std::memory_order_relaxed); }

private:
    Counts& _c;
};

// The listening and the plain row get the same options, which leaves the listeners as the only
// difference between them.
ZyrnInitiatorTransferProperties copyOptions(const std::string& source, const std::string& destination) {
    ZyrnInitiatorTransferProperties p;
    p.addSource(source);
    p.setDestination(destination);
    p.addCharacterTransferEncoding("UTF8");
    p.addDigestMethod("NONE");
    p.addCryptMethod("PLAIN");
    p.setTransportTimeout(30);
    p.setCopyInRecursive(true);
    p.setUseProperCopyAndSync(true);
    p.setBufferSize(1073741824);
    p.setInitialHeaderBlockSize(4096);
    p.setInitialContentBlockSize(524288);
    p.setMaximumHeaderBlockSize(10485760);
    p.setMaximumContentBlockSize(104857600);
    p.setMaximumNumberOfFilesOnce(50);
    return p;
}

// One copy's seconds, -1 when it failed; the listeners' reports are added
// to reports.
double copy(const std::string& source, const std::string& destination, bool listening, uint64_t& reports) {
    // Declared first so that it is destroyed last: the two listeners keep references to it, and
    // the adapters point at the listeners.
    Counts counts;
    Sending sending(counts);
    Receiving receiving(counts);
    zyr::_mod::ZyrdtiEventListenerAPI sendingAdapter(&sending);
    zyr::_mod::ZyrdtrEventListenerAPI receivingAdapter(&receiving);
    // Stays null for the row without listeners. The adapters above are made in both rows and
    // before the clock starts, so their construction does not enter the comparison.
    std::unique_ptr<_zyr::node::ZyrnTransferListeners> listeners;
    if (listening) {
        listeners.reset(_zyr::node::ZyrnTransferListeners::createInstance(
            false, &sendingAdapter, &receivingAdapter, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, false, false));
    }
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> handlers;
    // The timed span covers filling the options, building the point and executing it. The end is
    // taken before the point, handlers and listeners are destroyed, so their teardown is not
    // counted.
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<_zyr::node::ZyrnPoint> point =
        _zyr::node::ZyrnTransferFactory::build(copyOptions(source, destination), listeners, handlers);
    point->execute();
    const auto end = std::chrono::steady_clock::now();
    // Added for a failed copy too; without listeners it adds 0.
    reports += counts.reports.load();
    // A measured duration cannot be negative, which lets the caller tell a failure by the sign
    // alone.
    return point->getExitCode() == 0 ? std::chrono::duration<double>(end - start).count() : -1;
}

void timeCopies(benchmark::State& state, const std::string& source, int64_t bytes, bool listening) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir out;
    int round = 0;
    uint64_t reports = 0;
    for (auto _ : state) {
        // A new name each round (copy0, copy1 and so on), so no copy finds the files of an earlier
        // one at its destination.
        const std::string destination = out.file("copy" + std::to_string(round++));
        const double seconds = copy(source, destination, listening, reports);
        if (seconds < 0) {
            state.SkipWithError("the copy failed");
            break;
        }
        // The rows use manual time, so this value is what gets reported. The removal below it
        // costs wall time but does not show in the result, and it keeps the copies from piling up
        // on the disk.
        state.SetIterationTime(seconds);
        zyrbench::runTool({"rm", "-rf", destination});
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    // The sum over the rounds is divided by the iterations: 15 reports in 5 rounds would show as
    // 3.
    state.counters["reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
}

void BM_ApiCopyFile(benchmark::State& state, bool listening) {
    timeCopies(state, zyrbench::bigFile(), zyrbench::BIG_FILE_BYTES, listening);
}

void BM_ApiCopyManyFiles(benchmark::State& state, bool listening) {
    // 100,000 files of 100 bytes are 10,000,000 bytes. The tree is made while the arguments are
    // evaluated, before the first timed round.
    timeCopies(state, manySmallFiles() + "/", int64_t{TREE_FILES} * TREE_FILE_BYTES, listening);
    state.counters["files"] = TREE_FILES;
}

}  // namespace

// Manual time is required here, since timeCopies passes its seconds through SetIterationTime. The
// fixed count keeps the framework from choosing its own number of 1 GiB copies.
BENCHMARK_CAPTURE(BM_ApiCopyFile, no_listener, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_ApiCopyFile, listeners, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_ApiCopyManyFiles, no_listener, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ApiCopyManyFiles, listeners, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
