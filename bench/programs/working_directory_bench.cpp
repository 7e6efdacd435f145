// The round trip of a working-directory printing and of a change of the
// working directory inside one terminal session over loopback TCP: the test
// client runs a script of pwd (or cd) lines in one session against the
// test server, which hosts them all in that session. The figure is the
// time of a script of N + 1 lines less that of a script of one, divided by
// N, so the connection, the handshake, the login and the logout drop out.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/EnginePrograms.h"
#include "testsupport/TempDir.h"

namespace {

// Runs a script of lines copies of line in one session; its seconds, or a
// negative time when it failed.
double runScript(zyrbench::EngineServer& server, zyrtest::TempDir& dir, const std::string& line, int lines) {
    std::string script;
    for (int i = 0; i < lines; ++i) script += line + "\n";
    const auto run =
        zyrbench::runEngineClient(server.port(), "31", false, 1, {"script", dir.write("script.txt", script)});
    return run.failure.empty() ? run.seconds : -1.0;
}

void roundTrip(benchmark::State& state, const std::string& line) {
    zyrtest::TempDir dir;
    const std::string root = dir.file("root");
    std::filesystem::create_directories(root + "/a/b");
    zyrbench::EngineServer server(root, 1, {"terminal"});
    if (!server.failure().empty()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    const int operations = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double one = runScript(server, dir, line, 1);
        const double many = runScript(server, dir, line, operations + 1);
        if (one < 0 || many < 0) {
            state.SkipWithError("a script failed");
            return;
        }
        state.SetIterationTime((many - one) / operations);
    }
    state.counters["operations"] = operations;
}

void BM_TerminalSessionPwdRoundTrip(benchmark::State& state) {
    roundTrip(state, "pwd -P");
}
BENCHMARK(BM_TerminalSessionPwdRoundTrip)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_TerminalSessionCwdRoundTrip(benchmark::State& state) {
    roundTrip(state, "cd ~/a/b/../b");
}
BENCHMARK(BM_TerminalSessionCwdRoundTrip)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
