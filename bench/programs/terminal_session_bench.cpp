// Small operations back to back inside one terminal session over loopback
// TCP: the test client runs a script of one-file uploads in one session
// against the test server, which hosts them all in that session. The figure
// is the round trip of one operation: the time of a script of N + 1 uploads
// less that of a script of one, divided by N, so the connection, the
// handshake, the login and the logout drop out. Beside it, a one-byte ping
// and pong over a loopback TCP connection gives the floor of any exchange.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

#if defined(ZYR_TEST_SERVER) && defined(ZYR_TEST_CLIENT)

namespace {

using Clock = std::chrono::steady_clock;
using zyrtest::SpawnedProgram;

constexpr std::chrono::milliseconds WAIT{600000};
const std::string PASSWORD = "open sesame";

// The server's key, certificate and user file, the document root it serves
// and the server itself, made once for the whole program.
class TerminalServer {
public:
    static TerminalServer& get() {
        static TerminalServer server;
        return server;
    }
    bool ready() const { return !_port.empty(); }

    // Runs a script of operations uploads of the small file in one session;
    // answers its time in seconds, or a negative time when it failed.
    double runScript(int operations) {
        std::string script;
        for (int i = 0; i < operations; ++i)
            script += "upload " + _dir.file("small.txt") + " f" + std::to_string(i) + "\n";
        const std::string path = _dir.write("script.txt", script);
        const Clock::time_point start = Clock::now();
        SpawnedProgram client(
            {ZYR_TEST_CLIENT, "127.0.0.1", _port, "alice", "31", "ca=" + _dir.file("cert.pem"), "script", path},
            _dir.file("client.err"));
        client.write(PASSWORD + "\n");
        client.closeInput();
        bool finished = false;
        while (auto line = client.readLine(WAIT)) finished = finished || *line == "reason 0x0000";
        const auto status = client.wait(WAIT);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return finished && status && *status == 0 ? seconds : -1.0;
    }

private:
    TerminalServer() {
        _dir.write("users", "alice:" + PASSWORD + "\n");
        _dir.write("small.txt", "small\n");
        const std::string root = _dir.file("root");
        std::filesystem::create_directories(root);
        SpawnedProgram openssl({"/usr/bin/env", "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                _dir.file("key.pem"), "-out", _dir.file("cert.pem"), "-days", "2", "-subj",
                                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                               _dir.file("openssl.err"));
        openssl.closeInput();
        while (openssl.readLine(WAIT)) {}
        const auto made = openssl.wait(WAIT);
        if (!made || *made != 0) {
            std::fprintf(stderr, "openssl: %s\n", openssl.errorOutput().c_str());
            return;
        }
        _server = std::make_unique<SpawnedProgram>(
            std::vector<std::string>{ZYR_TEST_SERVER, "127.0.0.1", "0", _dir.file("key.pem"), _dir.file("cert.pem"),
                                     _dir.file("users"), "root=" + root, "terminal"},
            _dir.file("server.err"));
        if (auto line = _server->waitForLine("listening ", WAIT)) _port = line->substr(10);
        if (_port.empty()) std::fprintf(stderr, "test server: %s\n", _server->errorOutput().c_str());
    }

    zyrtest::TempDir _dir;
    std::unique_ptr<SpawnedProgram> _server;
    std::string _port;
};

void BM_TerminalSessionSmallUploads(benchmark::State& state) {
    TerminalServer& server = TerminalServer::get();
    if (!server.ready()) {
        state.SkipWithError("the test server did not start (openssl missing?)");
        return;
    }
    const int operations = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double one = server.runScript(1);
        const double many = server.runScript(operations + 1);
        if (one < 0 || many < 0) {
            state.SkipWithError("a script failed");
            return;
        }
        state.SetIterationTime((many - one) / operations);
    }
    state.counters["operations"] = operations;
}
BENCHMARK(BM_TerminalSessionSmallUploads)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

#endif

namespace {

// The floor: one byte there and back over loopback TCP, per round trip.
void BM_LoopbackTcpPingPong(benchmark::State& state) {
    zyrttest::LoopbackPair pair;
    char byte = 'p';
    for (auto _ : state) {
        if (::send(pair.client, &byte, 1, 0) != 1 || ::recv(pair.server, &byte, 1, 0) != 1 ||
            ::send(pair.server, &byte, 1, 0) != 1 || ::recv(pair.client, &byte, 1, 0) != 1) {
            state.SkipWithError("loopback exchange failed");
            break;
        }
    }
    ::close(pair.client);
    pair.client = -1;
}
BENCHMARK(BM_LoopbackTcpPingPong)->Unit(benchmark::kMicrosecond);

}  // namespace
