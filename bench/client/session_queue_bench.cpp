// The session queue's figures against the real engine and the test server,
// every transfer with the options the preferences' defaults give: a 1 GiB
// upload and an upload of 10,000 files of 1 KiB as 10,000 sources (what a
// drop of a folder's files hands the queue) through the remote file system
// alone beside the same through a session operation, in turn (target:
// within 5%), and the GUI
// thread's worst event delay and the queue's row refreshes while a 1 GiB
// upload and a 10,000-file download run at once (targets: 50 ms, at most
// 10 refreshes an operation and second). Run on quiet cores; every row
// runs in a private home.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "bench/client/ClientBenchHome.h"
#include "bench/client/ClientBenchMain.h"
#include "bench/client/ClientBenchOperation.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/files/QFileItem.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session-operations/VeskTransferPreferences.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestCredentials.h"
#include "testsupport/qt/TimerLateness.h"

namespace {

using namespace std::chrono_literals;
using Op = VeskSessionOperation;

const char kPassword[] = "bench-password";

using bench_client::sh;

// A private home, the test server on a root, a local folder with a 1 GiB
// file and a tree of 10,000 files of 1 KiB, and one session on the server;
// made once.
struct World {
    zyrtest::TempDir dir;
    std::string root = dir.file("root"), local = dir.file("local");
    std::unique_ptr<zyrtest::SpawnedProgram> server;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<VeskPreferences> preferences{nullptr};
    std::unique_ptr<fs::KobZyrSessionConfiguration> configuration;
    kobbench::Answers answers;
    std::unique_ptr<fs::KobZyrFileSystem> fsys;
    std::vector<std::unique_ptr<QFileItem>> items;

    World() {
        app = kobbench::clientApplication<QApplication>(dir, "session_queue_bench");
        zyrtest::runCommand({"mkdir", "-p", dir.file("root"), dir.file("local")});
        // The server writes into a file system of memory where it may (as
        // root): on a disk's file system the figures of the 10,000 files
        // were the server's inode allocator's (a fifth of four cores skipping
        // the inodes the last round freed), which a fresh folder per round
        // did not avoid.
        rootInMemory = zyrtest::runCommand({"mount", "-t", "tmpfs", "-o", "size=3g", "tmpfs", root}).status == 0;
        if (!rootInMemory) std::fprintf(stderr, "the server's root is on the disk (no tmpfs without root)\n");
        // The engine keeps its record files in the application's data
        // folder, which the client makes when it starts.
        QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Morvex Selune dialog");
        sh(local,
           "head -c 1073741824 /dev/urandom > big && mkdir many && cd many && for d in $(seq 1 100); do "
           "mkdir d$d; head -c 102400 /dev/urandom | split -b 1024 -d -a 2 - d$d/f; done && cd .. && mkdir flat && "
           "head -c 10240000 /dev/urandom | split -b 1024 -d -a 5 - flat/f");
        zyrtest::copyTestCredentials(dir.path());
        zyrtest::runCommand(
            {"sh", "-c", std::string("echo alice:") + kPassword + " > \"$1\"", "sh", dir.file("users")});
        server = std::make_unique<zyrtest::SpawnedProgram>(
            std::vector<std::string>{ZYR_TEST_SERVER, "127.0.0.1", "0", dir.file("key.pem"), dir.file("cert.pem"),
                                     dir.file("users"), "root=" + root, "terminal"},
            dir.file("server.err"));
        const auto line = server->waitForLine("listening ", 30s);
        if (!line) return;
        preferences.reset(VeskPreferences::asEmpty(nullptr));
        preferences->setSessionLog(false);
        fsys = kobbench::openedFileSystem(*preferences, std::stoi(line->substr(10)), kPassword, configuration, answers);
    }

    ~World() {
        fsys.reset();
        server.reset();
        if (rootInMemory) zyrtest::runCommand({"umount", root});
    }
    bool rootInMemory = false;

    // The options the session window hands every transfer, from the
    // preferences' defaults: both sides of each figure use them.
    fs::KobZyrTransferOptions options() const { return transferOptionsFromPreferences(*preferences); }

    // A new folder on the server for each run of the 10,000 files.
    std::string freshServerFolder() {
        const std::string folder = root + "/flat" + std::to_string(++flatRuns);
        sh(root, "mkdir \"" + folder + "\"");
        return folder;
    }
    int flatRuns = 0;

    // The names of the 10,000 files of "flat", as a drop of them lists them.
    std::vector<std::string> flatNames() const {
        std::vector<std::string> names;
        for (const QString& name : QDir(QString::fromStdString(local + "/flat")).entryList(QDir::Files, QDir::Name))
            names.push_back(name.toStdString());
        return names;
    }

    // The file pane's items of the named files of a local folder, as the
    // pane holds them before a drop hands them to an operation.
    QList<QFileItem*> paneItems(const std::string& folder, const std::vector<std::string>& names) {
        QList<QFileItem*> sources;
        for (const std::string& name : names) {
            items.push_back(
                std::make_unique<QFileItem>(QFileInfo(QString::fromStdString(folder + "/" + name)), QString()));
            sources.push_back(items.back().get());
        }
        return sources;
    }

    // An upload or a download of the tree, not yet registered anywhere.
    Op* upload(const std::string& folder, const QList<QFileItem*>& sources, const std::string& destination) {
        auto* op = new VeskSessionUploadOperation(nullptr);
        op->setParameters(fsys.get(), QString::fromStdString(folder), sources, QString::fromStdString(destination),
                          options());
        return op;
    }
    Op* upload() { return upload(local, paneItems(local, {"big"}), root); }

    // A download of the server's copy of the tree into the local folder.
    Op* download() {
        items.push_back(std::make_unique<QFileItem>(
            true, QString::fromStdString(root), QStringLiteral("many"), QString(), 0, QString(), "Directory", QString(),
            QString(), QString(), QDateTime(), QString(), QString(), QString(), QString(), false, false, false));
        auto* op = new VeskSessionDownloadOperation(nullptr);
        op->setParameters(fsys.get(), QString::fromStdString(root), {items.back().get()},
                          QString::fromStdString(local + "/down"), options());
        return op;
    }
};

// Made by the first benchmark that needs it; main ends it after the run:
// the session, the test server and the 2 GiB of trees.
std::unique_ptr<World> theWorld;

World& world(benchmark::State& state) {
    return bench_client::world(theWorld, state);
}

using bench_client::settle;

// Counts the file system's completions of one transfer.
struct CompletedCount : fs::KobZyrTransferProgress {
    int completed = 0;
    void onCompleted() override { ++completed; }
};

// Each run is one whole transfer, timed on the wall clock, three times.
#define WHOLE_RUN_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)

// One transfer through the remote file system alone and the same through a
// session operation, in turn, round after round (which goes first changes
// from one round to the next), after one run of each that is not counted
// (it brings the sources into the page cache and the session up to speed):
// what one run leaves on either side does not fall on the other alone.
// Each run gets a destination of its own from `prepare` and `clean` clears
// it after the run, untimed. Reports the median of each, in milliseconds,
// and the operation's over the file system's.
template <class Prepare, class Alone, class Queued, class Clean>
void inTurn(benchmark::State& state, int rounds, Prepare prepare, Alone alone, Queued queued, Clean clean) {
    std::vector<double> aloneMs, queuedMs;
    for (auto _ : state) {
        for (int round = -1; round < rounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool theFileSystem = (round + turn) % 2 == 0;
                const std::string destination = prepare();
                QElapsedTimer clock;
                clock.start();
                const bool completed = theFileSystem ? alone(destination) : queued(destination);
                if (round >= 0) (theFileSystem ? aloneMs : queuedMs).push_back(static_cast<double>(clock.elapsed()));
                if (!completed) state.SkipWithError("an upload did not complete");
                clean(destination);
            }
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["alone_ms"] = median(aloneMs);
    state.counters["queue_ms"] = median(queuedMs);
    state.counters["queue_over_alone"] = median(aloneMs) > 0 ? median(queuedMs) / median(aloneMs) : 0;
}

void BM_UploadOf1GiBAloneAndThroughASessionOperationInTurn(benchmark::State& state) {
    World& w = world(state);
    std::list<std::string> big = {w.local + "/big"};
    const auto alone = [&](const std::string& destination) {
        CompletedCount done;
        const fs::KobZyrTransferOptions options = w.options();
        w.fsys->copyTo(destination, &big, &options, &done);
        return done.completed == 1;
    };
    const QList<QFileItem*> items = w.paneItems(w.local, {"big"});
    const auto queued = [&](const std::string& destination) {
        VeskSessionOperationQueueModel model;
        Op* op = w.upload(w.local, items, destination);
        model.registerOperation(op);
        op->start();
        return settle(op) && op->result() == Op::SESS_OP_RESULT_COMPLETED;
    };
    inTurn(
        state, 5, [&] { return w.root; }, alone, queued, [&](const std::string&) { sh(w.root, "rm -f big"); });
    w.items.clear();
}
BENCHMARK(BM_UploadOf1GiBAloneAndThroughASessionOperationInTurn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The same 10,000 files of 1 KiB as 10,000 sources of one upload (a drop
// of a folder's files lists each), each into an empty folder on the server
// that is removed after its run.
void BM_TenThousandSourcesAloneAndThroughASessionOperationInTurn(benchmark::State& state) {
    World& w = world(state);
    const std::vector<std::string> names = w.flatNames();
    std::list<std::string> sources;
    for (const std::string& name : names) sources.push_back(w.local + "/flat/" + name);
    const auto alone = [&](const std::string& destination) {
        CompletedCount done;
        const fs::KobZyrTransferOptions options = w.options();
        w.fsys->copyTo(destination, &sources, &options, &done);
        return done.completed == 1;
    };
    // The operation's sources are the pane's items, made before the runs as
    // the lone run's paths are: making them (a stat and a link's look for
    // each) is the pane's listing, 130 ms of the 10,000, not the queue's.
    const QList<QFileItem*> items = w.paneItems(w.local + "/flat", names);
    const auto queued = [&](const std::string& destination) {
        VeskSessionOperationQueueModel model;
        Op* op = w.upload(w.local + "/flat", items, destination);
        model.registerOperation(op);
        op->start();
        return settle(op) && op->result() == Op::SESS_OP_RESULT_COMPLETED;
    };
    inTurn(
        state, 6, [&] { return w.freshServerFolder(); }, alone, queued,
        [&](const std::string& destination) { sh(w.root, "rm -rf \"" + destination + "\" && sync"); });
    w.items.clear();
}
BENCHMARK(BM_TenThousandSourcesAloneAndThroughASessionOperationInTurn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The worst lateness of a 10 ms timer on the GUI thread and the row
// refreshes an operation and second, while both transfers run in the
// session window's transfer queue, shown on the display (painting
// included).
void BM_GuiWhileAnUploadAndADownloadRunAtOnce(benchmark::State& state) {
    World& w = world(state);
    sh(w.root, "rm -rf many && cp -a \"" + w.local + "/many\" .");
    qint64 worst = 0;
    double refreshRate = 0;
    for (auto _ : state) {
        sh(w.local, "mkdir -p down");
        VeskSessionOperationQueueWidget queue;
        queue.resize(1000, 300);
        queue.show();
        int refreshes = 0;
        QObject::connect(queue.model(), &QAbstractItemModel::dataChanged, [&refreshes] { ++refreshes; });
        QElapsedTimer clock;
        clock.start();
        kobtest::TimerLateness lateness;
        Op* up = w.upload();
        Op* down = w.download();
        queue.registerOperation(up, nullptr);
        queue.registerOperation(down, nullptr);
        const bool ended = settle(up) && settle(down);
        worst = std::max(worst, lateness.worstMs());
        refreshRate = std::max(refreshRate, refreshes / (clock.elapsed() / 1000.0) / 2);
        state.PauseTiming();
        if (!ended || up->result() != Op::SESS_OP_RESULT_COMPLETED || down->result() != Op::SESS_OP_RESULT_COMPLETED)
            state.SkipWithError("a transfer did not complete");
        sh(w.root, "rm -f big");
        sh(w.local, "rm -rf down");
        state.ResumeTiming();
    }
    state.counters["worst_gui_delay_ms"] = static_cast<double>(worst);
    state.counters["refreshes_per_op_s"] = refreshRate;
}
WHOLE_RUN_BENCHMARK(BM_GuiWhileAnUploadAndADownloadRunAtOnce);

}  // namespace

// The queue is shown on the display in use, or on an Xvfb of the run's own
// when there is none.
int main(int argc, char** argv) {
    std::unique_ptr<zyrtest::SpawnedProgram> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb = std::make_unique<zyrtest::SpawnedProgram>(std::vector<std::string>{
            "/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        const std::optional<std::string> display = xvfb->readLine(30s);
        if (!display) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", (":" + *display).c_str());
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return kobbench::runBenchmarks(argc, argv, [] { theWorld.reset(); });
}
