// A raw listing of one directory of 100,000 entries end to end over
// loop-back TCP beside GNU ls alone over the same directory, in the same
// run: the test server serves one standalone listing a session beneath its
// root, and the test client asks for the long listing the desktop client
// reads (-al --full-time --group-directories-first) and prints every line.
// The engine's row is timed from the client's start to its end (connection,
// handshake, the server's ls and every line through the session), and again
// less the time of a listing of an empty directory, which leaves the
// session's cost; text_MBps is the listing's text over the latter. The ls
// row runs the same ls into a pipe that is read to its end.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchFixtures.h"
#include "bench/EnginePrograms.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int ENTRIES = 100000;
const std::string LONG = "-al --full-time --group-directories-first";

// The root with big/ (the entries) and empty/, made once for both rows.
const zyrtest::TempDir& tree() {
    static const zyrtest::TempDir* const dir = [] {
        auto* made = new zyrtest::TempDir();
        zyrtest::runCommand({"python3", "-c",
                             "import os, sys\n"
                             "os.makedirs(sys.argv[1] + '/big'); os.makedirs(sys.argv[1] + '/empty')\n"
                             "for i in range(" +
                                 std::to_string(ENTRIES) +
                                 "): open(sys.argv[1] + '/big/entry-%06d.txt' % i, 'w').close()\n",
                             made->path()});
        return made;
    }();
    return *dir;
}

// The bytes ls prints for the long listing of big.
size_t listingBytes() {
    static const size_t bytes =
        zyrtest::runCommand(
            {"sh", "-c", "cd \"$1\" && exec env -i LC_ALL=C.UTF-8 ls " + LONG + " big", "sh", tree().path()})
            .out.size();
    return bytes;
}

void BM_ListRaw100kEngine(benchmark::State& state) {
    zyrbench::EngineServer server(tree().path(), 1, {"serve=ls"});
    if (!server.failure().empty()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    const auto timed = [&](const char* directory) {
        const zyrbench::TimedRun run = zyrbench::runEngineClient(
            server.port(), "31", false, 1, {"ls", "-al", "--full-time", "--group-directories-first", directory});
        if (!run.failure.empty()) state.SkipWithError(run.failure.c_str());
        return run.seconds;
    };
    double whole = 0;
    double empty = 0;
    for (auto _ : state) {
        whole = timed("big");
        empty = timed("empty");
        if (whole < 0 || empty < 0) return;
        state.SetIterationTime(whole);
    }
    state.counters["entries"] = ENTRIES;
    state.counters["text_MB"] = static_cast<double>(listingBytes()) / 1e6;
    state.counters["without_session_ms"] = (whole - empty) * 1e3;
    state.counters["text_MBps"] = static_cast<double>(listingBytes()) / 1e6 / (whole - empty);
}
BENCHMARK(BM_ListRaw100kEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ListRaw100kGnuLs(benchmark::State& state) {
    const std::string root = tree().path();
    double seconds = 0;
    for (auto _ : state) {
        seconds = zyrbench::runTool(
            {"sh", "-c", "cd \"$1\" && env -i LC_ALL=C.UTF-8 ls " + LONG + " big | cat > /dev/null", "sh", root});
        if (seconds < 0) {
            state.SkipWithError("ls failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["entries"] = ENTRIES;
    state.counters["text_MBps"] = static_cast<double>(listingBytes()) / 1e6 / seconds;
}
BENCHMARK(BM_ListRaw100kGnuLs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
