// What counting the entries a download passes over costs, against the real
// engine and the test server: a download of 100,000 files of 1 KiB in 100
// folders and in 1,000 folders, each with a hidden file, a hidden folder
// and a dead link at its top, through a session operation with "Show hidden
// files" off (the run counts on the server once it completed) and on (no
// count), in turn, two rounds, each file written in place (reported: the
// slower of each); and the count alone, five times, beside ls -alR of the
// same tree, the raw listing of it (reported: medians). In milliseconds.
// Run on quiet cores; the run has a private home.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/client/ClientBenchHome.h"
#include "bench/client/ClientBenchMain.h"
#include "bench/client/ClientBenchOperation.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/files/QFileItem.h"
#include "client/session-operations/VeskPassedOverCount.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session-operations/VeskTransferPreferences.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestCredentials.h"

namespace {

using namespace std::chrono_literals;
using Op = VeskSessionOperation;

const char kPassword[] = "bench-password";

using bench_client::sh;

// A private home, the test server on a root holding both trees, and one
// session on the server; made once.
struct World {
    zyrtest::TempDir dir;
    std::string root = dir.file("root"), local = dir.file("local");
    std::unique_ptr<zyrtest::SpawnedProgram> server;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<VeskPreferences> preferences;
    std::unique_ptr<fs::KobZyrSessionConfiguration> configuration;
    kobbench::Answers answers;
    std::unique_ptr<fs::KobZyrFileSystem> fsys;
    std::vector<std::unique_ptr<QFileItem>> items;
    int downloads = 0;
    // The server's log of each file, read as it comes: a full pipe would
    // stop the server in the middle of a download.
    std::atomic<bool> ending{false};
    std::thread reader;

    World() {
        app = kobbench::clientApplication(dir, "passed_over_bench");
        zyrtest::runCommand({"mkdir", "-p", root, local});
        QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Morvex Selune dialog");
        // 100 folders of 1,000 files, 1,000 folders of 100.
        for (const auto& [folders, digits] : {std::pair{100, 3}, std::pair{1000, 2}}) {
            const std::string tree = "t" + std::to_string(folders);
            const std::string perFolder = std::to_string(100000 / folders * 1024);
            sh(root, "mkdir -p " + tree + "/.hiddendir && cd " + tree +
                         " && echo h > .hidden && echo x > "
                         ".hiddendir/x && ln -s nowhere dead && for d in $(seq 1 " +
                         std::to_string(folders) + "); do mkdir d$d; head -c " + perFolder +
                         " /dev/urandom | split -b 1024 -d -a " + std::to_string(digits) + " - d$d/f; done");
        }
        zyrtest::copyTestCredentials(dir.path());
        zyrtest::runCommand(
            {"sh", "-c", std::string("echo alice:") + kPassword + " > \"$1\"", "sh", dir.file("users")});
        server = std::make_unique<zyrtest::SpawnedProgram>(
            std::vector<std::string>{ZYR_TEST_SERVER, "127.0.0.1", "0", dir.file("key.pem"), dir.file("cert.pem"),
                                     dir.file("users"), "root=" + root, "terminal"},
            dir.file("server.err"));
        const auto line = server->waitForLine("listening ", 30s);
        if (!line) return;
        reader = std::thread([this] {
            while (!ending) server->readLine(1s);
        });
        preferences.reset(VeskPreferences::asEmpty(nullptr));
        preferences->setSessionLog(false);
        // Each file written in place: through a temporary file each one is
        // synced, and on a shared disk the run's time would be the disk's.
        preferences->setTransferControlUseTemporaryFile(false);
        fsys = kobbench::openedFileSystem(*preferences, std::stoi(line->substr(10)), kPassword, configuration, answers);
    }

    ~World() {
        ending = true;
        if (reader.joinable()) reader.join();
    }

    // A download of the tree into a new local folder, with the options the
    // preferences' defaults give, hidden files shown or not.
    Op* download(const std::string& tree, bool showHidden, std::string& destination) {
        destination = local + "/down" + std::to_string(++downloads);
        sh(local, "mkdir \"" + destination + "\"");
        items.push_back(std::make_unique<QFileItem>(true, QString::fromStdString(root), QString::fromStdString(tree),
                                                    QString(), 0, QString(), "Directory", QString(), QString(),
                                                    QString(), QDateTime(), QString(), QString(), QString(), QString(),
                                                    false, false, false));
        fs::KobZyrTransferOptions options = transferOptionsFromPreferences(*preferences);
        if (showHidden) options.addFlags(0x10);
        auto* op = new VeskSessionDownloadOperation(nullptr);
        op->setParameters(fsys.get(), QString::fromStdString(root), {items.back().get()},
                          QString::fromStdString(destination), options);
        return op;
    }
};

std::unique_ptr<World> theWorld;

World& world(benchmark::State& state) {
    return bench_client::world(theWorld, state);
}

using bench_client::settle;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The count alone, which a counted download adds after its end, beside
// ls -alR of the same tree on the server's file system, five times each.
// state.range(0): the number of folders of the tree.
void BM_CountAloneBesideLsR(benchmark::State& state) {
    World& w = world(state);
    const std::string folder = w.root + "/t" + std::to_string(state.range(0));
    std::vector<double> alone, raw;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer clock;
            clock.start();
            const uint64_t count = countPassedOver(*w.fsys, folder, [] { return false; }).entries;
            alone.push_back(static_cast<double>(clock.elapsed()));
            if (count != 3) state.SkipWithError("the count is not 3");
            clock.restart();
            sh(folder,
               "LC_ALL=C.UTF-8 ls -alR --full-time --group-directories-first --quoting-style=escape "
               ">/dev/null");
            raw.push_back(static_cast<double>(clock.elapsed()));
        }
    }
    state.counters["count_alone_ms"] = median(alone);
    state.counters["ls_alR_ms"] = median(raw);
}
BENCHMARK(BM_CountAloneBesideLsR)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The downloads through a session operation, counted and not, in turn.
// state.range(0): the number of folders of the tree.
void BM_DownloadCountedAndNotInTurn(benchmark::State& state) {
    World& w = world(state);
    const std::string tree = "t" + std::to_string(state.range(0));
    std::vector<double> counted, uncounted;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool showHidden = (round + turn) % 2 == 0;
                std::string destination;
                VeskSessionOperationQueueModel model;
                Op* op = w.download(tree, showHidden, destination);
                model.registerOperation(op);
                QElapsedTimer clock;
                clock.start();
                op->start();
                const bool completed = settle(op) && op->result() == Op::SESS_OP_RESULT_COMPLETED;
                (showHidden ? uncounted : counted).push_back(static_cast<double>(clock.elapsed()));
                if (!completed) {
                    const std::string why = "a download did not complete (state " + std::to_string(op->state()) +
                                            ", result " + std::to_string(op->result()) +
                                            "): " + op->failureText().toStdString();
                    state.SkipWithError(why.c_str());
                }
                if (!showHidden && op->passedOverCount() != 3) state.SkipWithError("the count is not 3");
                w.items.clear();
                sh(w.local, "rm -rf \"" + destination + "\" && sync");
            }
        }
    }
    state.counters["download_hidden_shown_ms"] = median(uncounted);
    state.counters["download_counted_ms"] = median(counted);
    state.counters["extra_ms"] = median(counted) - median(uncounted);
}
BENCHMARK(BM_DownloadCountedAndNotInTurn)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return kobbench::runBenchmarks(argc, argv, [] { theWorld.reset(); });
}
