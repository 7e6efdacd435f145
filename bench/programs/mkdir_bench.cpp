// 10,000 directories in one make-directory beside GNU mkdir -p over the
// same paths, in the same run: the test server serves one standalone
// make-directory a session beneath its root, and the test client asks for
// 100 folders of 100 directories each, the folders made as missing parents
// (10,100 directories in all). The engine's row is timed from the client's
// start to its end (connection, handshake and every directory's report
// included), and again less the time of a one-directory make, which leaves
// the directories alone. The mkdir row runs xargs mkdir -p over the same
// list of paths in a fresh folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFixtures.h"
#include "bench/EnginePrograms.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int FOLDERS = 100;
constexpr int PER_FOLDER = 100;

// The leaf paths beneath top.
std::vector<std::string> leafPaths(const std::string& top) {
    std::vector<std::string> paths;
    for (int i = 0; i < FOLDERS; ++i) {
        for (int j = 0; j < PER_FOLDER; ++j)
            paths.push_back(top + "/a" + std::to_string(100 + i) + "/b" + std::to_string(100 + j));
    }
    return paths;
}

bool allMade(const std::string& top) {
    int made = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(top)) ++made;
    return made == FOLDERS * (PER_FOLDER + 1);
}

void BM_MakeDirectory10kEngine(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::string root = dir.path();
    zyrbench::EngineServer server(root, 1, {"serve=mkd"});
    if (!server.failure().empty()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    const auto timed = [&](const std::vector<std::string>& paths) {
        std::filesystem::remove_all(root + "/t");
        std::vector<std::string> words = {"mkdir", "-p"};
        words.insert(words.end(), paths.begin(), paths.end());
        const zyrbench::TimedRun run = zyrbench::runEngineClient(server.port(), "31", false, 1, words);
        if (!run.failure.empty()) state.SkipWithError(run.failure.c_str());
        return run.seconds;
    };
    const std::vector<std::string> paths = leafPaths("t");
    double whole = 0;
    double one = 0;
    for (auto _ : state) {
        whole = timed(paths);
        if (whole >= 0 && !allMade(root + "/t")) state.SkipWithError("not every directory was made");
        one = timed({"t/one"});
        if (whole < 0 || one < 0) return;
        state.SetIterationTime(whole);
    }
    state.counters["directories"] = FOLDERS * (PER_FOLDER + 1);
    state.counters["without_session_ms"] = (whole - one) * 1e3;
}
BENCHMARK(BM_MakeDirectory10kEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MakeDirectory10kGnuMkdir(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::string root = dir.path();
    const std::string list = root + "/paths";
    {
        std::ofstream out(list);
        for (const std::string& path : leafPaths("t")) out << path << '\n';
    }
    for (auto _ : state) {
        std::filesystem::remove_all(root + "/t");
        const double seconds = zyrbench::runTool({"sh", "-c", "cd \"$1\" && xargs -a paths mkdir -p", "sh", root});
        if (seconds < 0 || !allMade(root + "/t")) {
            state.SkipWithError("mkdir -p failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["directories"] = FOLDERS * (PER_FOLDER + 1);
}
BENCHMARK(BM_MakeDirectory10kGnuMkdir)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
