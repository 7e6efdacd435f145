// The desktop client's engine client against the real engine and the test
// server: a terminal is-working round trip through the handler beside a
// raw socket round trip of the same bytes, the data arguments a second the
// receiver takes from the engine (a listing of 100,000 names), the
// remote file system's listing of that folder (target: 2 s) and the parse
// of as many listing lines alone (target: 0.5 s), and the time from the
// engine's start to a connected session on loop-back. Every row runs in a
// private home, so that no log lands in the user's own.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/client/ClientBenchHome.h"
#include "bench/client/ClientBenchMain.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientOperation.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/log.h"

namespace {

using namespace std::chrono_literals;
using zyrtpc::ZyrTerminalProxyClient;
using zyrtpc::ZyrTerminalProxyClientHandler;
using Clock = std::chrono::steady_clock;

// Sets both the number of files in the listed folder and the number of lines in the parse row, so
// the two figures stay comparable.
constexpr int kEntries = 100000;
// Goes into the server's users file and into each client configuration; the login works only while
// both take it from here.
const char kPassword[] = "bench-password";

using kobbench::Answers;

// A private home, the test server with a folder of many names, and the Qt
// application the client's locations need; made once.
struct World {
    // Declared first so that it is destroyed last: members go in reverse order, so the server
    // object ends before the folder holding its files, key and certificate.
    zyrtest::TempDir dir;
    std::unique_ptr<zyrtest::SpawnedProgram> server;
    uint16_t port = 0;
    std::string engine =
        std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
    std::unique_ptr<QCoreApplication> app;

    // The application is made first because that points HOME and the XDG folders beneath dir. The
    // key, certificate and users file must exist before the server is started with their paths.
    World() {
        app = kobbench::clientApplication(dir, "engine_client_bench");
        zyrtest::runCommand({"mkdir", "-p", "-m", "0700", dir.file("root/many")});
        // Each stream is a temporary that creates an empty file, n0 to n99999, and closes it at
        // the end of the statement, so the loop never holds many descriptors open.
        for (int i = 0; i < kEntries; ++i) std::ofstream(dir.file("root/many/n" + std::to_string(i)));
        zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.file("key.pem"),
                             "-out", dir.file("cert.pem"), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                             "subjectAltName=IP:127.0.0.1"});
        // The temporary stream is flushed and closed at the semicolon, so the line is on disk
        // before the server starts.
        std::ofstream(dir.file("users")) << "alice:" << kPassword << "\n";
        server = std::make_unique<zyrtest::SpawnedProgram>(
            std::vector<std::string>{ZYR_TEST_SERVER, "127.0.0.1", "0", dir.file("key.pem"), dir.file("cert.pem"),
                                     dir.file("users"), "root=" + dir.file("root"), "terminal"},
            dir.file("server.err"));
        // The prefix "listening " is 10 characters long, so a line "listening 40123" gives port
        // 40123. Without such a line within 30 seconds the port stays 0.
        if (auto line = server->waitForLine("listening ", 30s))
            port = static_cast<uint16_t>(std::stoi(line->substr(10)));
    }

    // Makes a new configuration for one client. createInstance gets only a raw pointer to it, so
    // callers declare the configuration before the client, which is then destroyed first.
    std::unique_ptr<fs::KobZyrSessionConfiguration> configuration() {
        std::unique_ptr<VeskPreferences> preferences(VeskPreferences::asEmpty(nullptr));
        preferences->setSessionLog(false);
        VeskEPServerConfiguration site;
        site.setPortNumber(port);
        site.setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
        site.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        auto config = std::make_unique<fs::KobZyrSessionConfiguration>();
        QString password = QString::fromLatin1(kPassword);
        // Never given a name or opened: load takes a key file, but this site authenticates by
        // password.
        QFile keyFile;
        config->load(*preferences, site, QStringLiteral("127.0.0.1"), QStringLiteral("alice"), password, keyFile);
        // The test certificate is self-signed, so no known authority vouches for it, and Answers
        // refuses any host key it is asked about.
        config->setIgnoreUnknownCa(true);
        return config;
    }
};

// Made by the first benchmark that needs it; main ends it after the run,
// which stops the test server and removes its 100,000 files.
std::unique_ptr<World> theWorld;

// Building on first use means that a run filtered to the raw socket or the parse row starts no
// server and creates no files. There is no locking, so call it from the benchmark thread only.
World& world() {
    if (!theWorld) theWorld = std::make_unique<World>();
    return *theWorld;
}

// One exchange through the handler; the response or null.
template <class Request>
__ZYRTPIPC_CMD_RESP* exchange(ZyrTerminalProxyClientHandler* handler, Request* request) {
    // The cast relies on each request type beginning with the common request head, through which
    // the sequence number is set and the request queued.
    auto* plain = reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request);
    handler->generateCmdSeq(plain->seq);
    // A request that could not be queued still belongs to this function and is released here; once
    // queued it is the handler's and must not be touched again.
    if (handler->pushCmdReq(plain, true, -1) != 0) {
        zyrtpc::messages::releaseRequest(plain);
        return nullptr;
    }
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    // The answer is not compared with the request here, so keep to one exchange at a time on a
    // handler. Null means that the push failed or that no response came; a response that did come
    // is the caller's to release.
    handler->nextCmdResp(response, true, 30000);
    return response;
}

void BM_TerminalIsWorkingThroughTheHandler(benchmark::State& state) {
    World& w = world();
    auto config = w.configuration();
    std::unique_ptr<ZyrTerminalProxyClient> client;
    Answers answers;
    try {
        // The client is made before the loop, so its creation is not timed. No _connect follows:
        // the round trips measured here are made without opening a session first.
        client.reset(ZyrTerminalProxyClient::createInstance(config.get(), &answers, w.engine));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        if (!client->_touch()) {
            state.SkipWithError("no answer");
            break;
        }
    }
    client->_close();
}
BENCHMARK(BM_TerminalIsWorkingThroughTheHandler)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The same bytes over a socket pair to a thread that answers at once.
void BM_RawSocketRoundTripOfTheSameSize(benchmark::State& state) {
    int fds[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
    // An is-working request is its head and footer: 4 elements of 2 to 6
    // bytes each, about 30 bytes; its answer about 45.
    constexpr size_t kRequest = 30, kResponse = 45;
    std::thread peer([&] {
        char buffer[64];
        // Requests come one at a time, since the other side waits for the full answer before it
        // writes again. Any read that does not give 30 bytes, such as the 0 after the shutdown
        // below, ends the thread.
        while (::read(fds[1], buffer, kRequest) == static_cast<ssize_t>(kRequest)) {
            if (::write(fds[1], buffer, kResponse) != static_cast<ssize_t>(kResponse)) break;
        }
    });
    char buffer[64] = {};
    for (auto _ : state) {
        ::write(fds[0], buffer, kRequest);
        size_t got = 0;
        while (got < kResponse) got += static_cast<size_t>(::read(fds[0], buffer, kResponse - got));
    }
    ::shutdown(fds[0], SHUT_RDWR);
    // The join relies on the shutdown before it, which wakes the peer from its blocking read. The
    // descriptors are closed only afterwards, so the thread cannot read from a closed one.
    peer.join();
    ::close(fds[0]);
    ::close(fds[1]);
}
BENCHMARK(BM_RawSocketRoundTripOfTheSameSize)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Counts what the engine sends for the listing and releases it.
class CountingListing : public zyrtpc::ZyrTerminalProxyClientOperation {
public:
    CountingListing(ZyrTerminalProxyClientHandler* h, uint16_t term, uint16_t op)
        : ZyrTerminalProxyClientOperation(h, term) {
        // The identity must carry the operation id the engine assigned, so the object can be made
        // only after the create request has been answered.
        _setIdentity(op, kListRaw);
    }
    uint16_t notifyData(__ZYRTPIPC_DATA* data) override {
        ++count;
        // The data is handed over with the call; unless it is released here, every argument of the
        // listing would stay in memory.
        zyrtpc::messages::releaseData(data);
        return 0;
    }
    // Atomic because data may be delivered on another thread than the one running the benchmark,
    // which reads the count.
    std::atomic<uint64_t> count{0};
};

// Each iteration sets up a client, a session and a listing operation with the clock paused, then
// times only the span from the start request to the poll that finds the operation ended.
void BM_ReceiverDataArgumentsFromTheEngine(benchmark::State& state) {
    World& w = world();
    Answers answers;
    for (auto _ : state) {
        state.PauseTiming();
        auto config = w.configuration();
        std::unique_ptr<ZyrTerminalProxyClient> client;
        try {
            client.reset(ZyrTerminalProxyClient::createInstance(config.get(), &answers, w.engine));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        if (!client->_connect()) {
            state.SkipWithError(("not connected: " + std::to_string(client->reason())).c_str());
            return;
        }
        ZyrTerminalProxyClientHandler* handler = client->handler();
        const uint16_t term = client->getTerminalId();
        auto* create = ZYRTPIPC_CreateCmdReqOperationCreateListRaw();
        create->head.operation.term_id = term;
        ZYRTPIPC_DataArgNTSSetValue(&create->command_options, "-1f");
        ZYRTPIPC_DataArgNormalSeqNTSAddValue(&create->paths, "many");
        // Marks the optional argument as present; the polling below reads the same kind of flag
        // before it trusts a value.
        create->paths.unset = 0;
        auto* created = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION*>(exchange(handler, create));
        if (created == nullptr || created->resp.result != 0) {
            state.SkipWithError("no listing");
            return;
        }
        // Copied out because the next line releases the response it is read from.
        const uint16_t op = created->operation_id;
        zyrtpc::messages::releaseResponse(&created->resp);
        auto* listing = new CountingListing(handler, term, op);
        // Registered between create and start, so that the handler has an object to deliver to
        // before the engine can send its first data.
        handler->onOperationCreated(term, op, listing);
        auto* start = ZYRTPIPC_CreateCmdReqOperationStart();
        start->head.term_id = term;
        start->head.operation_id = op;
        state.ResumeTiming();
        // A clock of its own, because the rate needs this iteration's seconds while the loop is
        // still running.
        const auto begun = Clock::now();
        zyrtpc::messages::releaseResponse(exchange(handler, start));
        // The answer to the start request does not mean the listing is done, so the end is found
        // by asking. A missing answer or an unset value ends the loop just as "not working" does.
        // The pause between questions can add about a millisecond plus a round trip to the time.
        for (;;) {
            auto* working = ZYRTPIPC_CreateCmdReqOperationIsWorking();
            working->head.term_id = term;
            working->head.operation_id = op;
            auto* answer = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_IS_WORKING*>(exchange(handler, working));
            const bool more = answer != nullptr && !answer->working.unset && answer->working.value;
            zyrtpc::messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(answer));
            if (!more) break;
            std::this_thread::sleep_for(1ms);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
        state.PauseTiming();
        state.counters["arguments"] = static_cast<double>(listing->count);
        // Assigned anew in each iteration, so the report shows the last one. For example, 50,000
        // arguments in 0.25 s give 200,000 a second.
        state.counters["arguments_per_s"] = static_cast<double>(listing->count) / seconds;
        auto* release = ZYRTPIPC_CreateCmdReqOperationRelease();
        release->head.term_id = term;
        release->head.operation_id = op;
        zyrtpc::messages::releaseResponse(exchange(handler, release));
        // The extra reference keeps the object alive while the handler lets go of it. refRelease
        // then tells whether this was the last reference, and only in that case is it deleted
        // here.
        listing->refRetain();
        handler->onOperationReleased(term, op);
        if (listing->refRelease()) delete listing;
        client->_close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReceiverDataArgumentsFromTheEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The whole folder of 100,000 names listed through the remote file system,
// its entries parsed, from the session's engine.
void BM_RemoteFolderOfAHundredThousandEntriesListed(benchmark::State& state) {
    World& w = world();
    Answers answers;
    auto config = w.configuration();
    std::unique_ptr<fs::KobZyrFileSystem> fsys;
    std::string folder;
    try {
        fsys = std::make_unique<fs::KobZyrFileSystem>(
            ZyrTerminalProxyClient::createInstance(config.get(), &answers, w.engine));
        fsys->open();
        // Must come before getWorkingDirectory, whose result is the base of the absolute path to
        // the folder. All of this is done once, outside the timed loop.
        fsys->readWorkingDirectory();
        folder = fsys->getWorkingDirectory() + "/many";
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        std::vector<fs::KobZyrRemoteFile*> files;
        int64_t links = 0;
        fsys->listFiles(folder, files, links, false, true, false);
        state.PauseTiming();
        state.counters["entries"] = static_cast<double>(files.size());
        // listFiles leaves the entries to the caller; they are deleted with the clock stopped, so
        // the row covers listing and parsing but not the clean-up.
        for (fs::KobZyrRemoteFile* file : files) delete file;
        state.ResumeTiming();
    }
    fsys->close();
}
BENCHMARK(BM_RemoteFolderOfAHundredThousandEntriesListed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 100,000 lines of a long listing parsed into entries, without the engine.
void BM_HundredThousandListingLinesParsed(benchmark::State& state) {
    const std::string head = "-rw-r--r--   1 root root     7 2026-12-28 15:52:16.288650189 +0000 ";
    std::vector<std::string> lines;
    for (int i = 0; i < kEntries; ++i) lines.push_back(head + "file\\ number\\ " + std::to_string(i));
    for (auto _ : state) {
        size_t named = 0;
        for (const std::string& line : lines) {
            // A new entry for each line, so its construction and destruction count too. The target
            // of 0.5 s for 100,000 lines leaves 5 microseconds for each.
            fs::KobZyrRemoteFile file;
            file.setText(line, false, false, false, QString(), nullptr, true);
            // Counting the names that were found, and handing the count to DoNotOptimize, keeps
            // the parsing from being optimised away.
            named += file.fileNameBytes().empty() ? 0 : 1;
        }
        benchmark::DoNotOptimize(named);
    }
}
BENCHMARK(BM_HundredThousandListingLinesParsed)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// The timed part runs from building the configuration through creating the client to the return of
// _connect.
void BM_EngineStartToConnectedSession(benchmark::State& state) {
    World& w = world();
    Answers answers;
    for (auto _ : state) {
        auto config = w.configuration();
        std::unique_ptr<ZyrTerminalProxyClient> client;
        try {
            client.reset(ZyrTerminalProxyClient::createInstance(config.get(), &answers, w.engine));
            if (!client->_connect()) {
                state.SkipWithError(("not connected: " + std::to_string(client->reason())).c_str());
                return;
            }
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.PauseTiming();
        client->_close();
        // Destroyed here, while the clock is stopped and the configuration still lives; left to
        // the end of the scope, it would be destroyed after ResumeTiming and counted.
        client.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineStartToConnectedSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // The reset does nothing when no benchmark that ran had asked for the world.
    return kobbench::runBenchmarks(argc, argv, [] { theWorld.reset(); });
}
