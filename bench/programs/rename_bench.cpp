// 10,000 renames in one operation beside a shell loop of mv over the same
// fixture, in the same run: the test server serves one standalone rename a
// session beneath its root, and the test client moves every file of a
// directory into another with one wildcard source. The engine's row is
// timed from the client's start to its end (connection, handshake and
// every file's confirmation and result included), and again less the time
// of a one-file rename, which leaves the renames alone. The mv row runs
// "for f in *; do mv ...; done" in sh over a fresh copy of the fixture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchFixtures.h"
#include "bench/EnginePrograms.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int FILES = 10000;

// Below root: src with the files (a few bytes each) and an empty dst;
// whatever an earlier run left is gone first.
void makeFixture(const std::string& root, int files) {
    std::filesystem::remove_all(root + "/src");
    std::filesystem::remove_all(root + "/dst");
    std::filesystem::create_directories(root + "/src");
    std::filesystem::create_directories(root + "/dst");
    for (int i = 0; i < files; ++i) {
        std::ofstream(root + "/src/f" + std::to_string(100000 + i)) << i << '\n';
    }
}

bool allMoved(const std::string& root, int files) {
    int moved = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root + "/dst")) ++moved;
    return moved == files && std::filesystem::is_empty(root + "/src");
}

void BM_Rename10kEngine(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::string root = dir.path();
    zyrbench::EngineServer server(root, 1, {"serve=rename"});
    if (!server.failure().empty()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    const auto timed = [&](int files) {
        makeFixture(root, files);
        const zyrbench::TimedRun run =
            zyrbench::runEngineClient(server.port(), "31", false, 1, {"rename", "src/*", "dst"});
        if (!run.failure.empty()) state.SkipWithError(run.failure.c_str());
        if (run.seconds >= 0 && !allMoved(root, files)) state.SkipWithError("not every file was moved");
        return run.seconds;
    };
    double whole = 0;
    double one = 0;
    for (auto _ : state) {
        whole = timed(FILES);
        one = timed(1);
        if (whole < 0 || one < 0) return;
        state.SetIterationTime(whole);
    }
    state.counters["renames"] = FILES;
    state.counters["without_session_ms"] = (whole - one) * 1e3;
}
BENCHMARK(BM_Rename10kEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Rename10kMvLoop(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::string root = dir.path();
    for (auto _ : state) {
        makeFixture(root, FILES);
        const double seconds = zyrbench::runTool(
            {"sh", "-c", "cd \"$1/src\" && for f in *; do mv \"$f\" ../dst/ || exit 1; done", "sh", root});
        if (seconds < 0 || !allMoved(root, FILES)) {
            state.SkipWithError("the mv loop failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["renames"] = FILES;
}
BENCHMARK(BM_Rename10kMvLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
