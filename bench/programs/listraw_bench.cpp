// A raw listing of one directory of 100,000 entries end to end over
// loop-back TCP beside GNU ls alone over the same directory, in the same
// run: the test server serves one standalone listing a session beneath its
// root, and the test client asks for the listing and prints every line.
// Two listings: the long listing the desktop client reads
// (-al --full-time --group-directories-first, where ls's stat of every
// entry sets the pace), and the names alone (-1f) of entries with 100-byte
// names, where ls is fast and the session sets the pace. The engine's row is
// timed from the client's start to its end (connection, handshake, the
// server's ls and every line through the session), and again less the time
// of a listing of an empty directory, which leaves the listing's own;
// text_MBps is the listing's text over the latter. The ls row runs the same
// ls into a pipe that is read to its end.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchFixtures.h"
#include "bench/EnginePrograms.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int ENTRIES = 100000;

struct Listing {
    const char* directory;
    std::vector<std::string> options;
};
const Listing LISTINGS[] = {
    {"big", {"-al", "--full-time", "--group-directories-first"}},
    {"named", {"-1f"}},
};

// The root with big/ and named/ (the entries, short and long names) and
// empty/, made once for every row.
const zyrtest::TempDir& tree() {
    static const zyrtest::TempDir* const dir = [] {
        auto* made = new zyrtest::TempDir();
        zyrtest::runCommand({"python3", "-c",
                             "import os, sys\n"
                             "for d in ('big', 'named', 'empty'): os.makedirs(sys.argv[1] + '/' + d)\n"
                             "for i in range(" +
                                 std::to_string(ENTRIES) +
                                 "):\n"
                                 "    open(sys.argv[1] + '/big/entry-%06d.txt' % i, 'w').close()\n"
                                 "    open(sys.argv[1] + '/named/entry-%06d-' % i + 'x' * 87, 'w').close()\n",
                             made->path()});
        return made;
    }();
    return *dir;
}

std::string words(const Listing& listing) {
    std::string joined;
    for (const std::string& option : listing.options) joined += option + " ";
    return joined + listing.directory;
}

// The bytes ls prints for the listing.
size_t listingBytes(const Listing& listing) {
    return zyrtest::runCommand(
               {"sh", "-c", "cd \"$1\" && exec env -i LC_ALL=C.UTF-8 ls " + words(listing), "sh", tree().path()})
        .out.size();
}

void BM_ListRaw100kEngine(benchmark::State& state) {
    const Listing& listing = LISTINGS[state.range(0)];
    const size_t bytes = listingBytes(listing);
    zyrbench::EngineServer server(tree().path(), 1, {"serve=ls"});
    if (!server.failure().empty()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    const auto timed = [&](const char* directory) {
        std::vector<std::string> operation = {"ls"};
        operation.insert(operation.end(), listing.options.begin(), listing.options.end());
        operation.emplace_back(directory);
        const zyrbench::TimedRun run = zyrbench::runEngineClient(server.port(), "31", false, 1, operation);
        if (!run.failure.empty()) state.SkipWithError(run.failure.c_str());
        return run.seconds;
    };
    double whole = 0;
    double empty = 0;
    for (auto _ : state) {
        whole = timed(listing.directory);
        empty = timed("empty");
        if (whole < 0 || empty < 0) return;
        state.SetIterationTime(whole);
    }
    state.SetLabel(words(listing));
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["without_session_ms"] = (whole - empty) * 1e3;
    state.counters["text_MBps"] = static_cast<double>(bytes) / 1e6 / (whole - empty);
}
BENCHMARK(BM_ListRaw100kEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ListRaw100kGnuLs(benchmark::State& state) {
    const Listing& listing = LISTINGS[state.range(0)];
    const size_t bytes = listingBytes(listing);
    double seconds = 0;
    for (auto _ : state) {
        seconds = zyrbench::runTool({"sh", "-c",
                                     "cd \"$1\" && env -i LC_ALL=C.UTF-8 ls " + words(listing) + " | cat > /dev/null",
                                     "sh", tree().path()});
        if (seconds < 0) {
            state.SkipWithError("ls failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel(words(listing));
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["text_MBps"] = static_cast<double>(bytes) / 1e6 / seconds;
}
BENCHMARK(BM_ListRaw100kGnuLs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
