// The session queue's figures against the real engine and the test server:
// a 1 GiB upload through the remote file system alone beside the same
// upload through a session operation (target: within 5%), and the GUI
// thread's worst event delay and the queue's row refreshes while a 1 GiB
// upload and a 10,000-file download run at once (targets: 50 ms, at most
// 10 refreshes an operation and second). Run on quiet cores; every row
// runs in a private home.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "bench/client/ClientBenchHome.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/files/QFileItem.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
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

void sh(const std::string& folder, const std::string& script) {
    zyrtest::runCommand({"sh", "-c", "cd \"$1\" && " + script, "sh", folder});
}

// A private home, the test server on a root, a local folder with a 1 GiB
// file and a tree of 10,000 files of 1 KiB, and one session on the server;
// made once.
struct World {
    zyrtest::TempDir dir;
    std::string root = dir.file("root"), local = dir.file("local");
    std::unique_ptr<zyrtest::SpawnedProgram> server;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<VeskPreferences> preferences{nullptr};
    std::unique_ptr<fs::KobZyrSessionConfiguration> configuration;
    kobbench::Answers answers;
    std::unique_ptr<fs::KobZyrFileSystem> fsys;
    std::vector<std::unique_ptr<QFileItem>> items;

    World() {
        app = kobbench::clientApplication(dir, "session_queue_bench");
        zyrtest::runCommand({"mkdir", "-p", dir.file("root"), dir.file("local")});
        // The engine keeps its record files in the application's data
        // folder, which the client makes when it starts.
        QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Morvex Selune dialog");
        sh(local,
           "head -c 1073741824 /dev/urandom > big && mkdir many && cd many && for d in $(seq 1 100); do "
           "mkdir d$d; head -c 102400 /dev/urandom | split -b 1024 -d -a 2 - d$d/f; done");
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
        VeskEPServerConfiguration site;
        site.setPortNumber(std::stoi(line->substr(10)));
        site.setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
        site.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        site.setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        configuration = std::make_unique<fs::KobZyrSessionConfiguration>();
        QString password = QString::fromLatin1(kPassword);
        QFile keyFile;
        configuration->load(*preferences, site, QStringLiteral("127.0.0.1"), QStringLiteral("alice"), password,
                            keyFile);
        configuration->setIgnoreUnknownCa(true);
        const std::string engine =
            std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
        fsys = std::make_unique<fs::KobZyrFileSystem>(
            zyrtpc::ZyrTerminalProxyClient::createInstance(configuration.get(), &answers, engine));
        fsys->open();
    }

    Op* upload(VeskSessionOperationQueueModel& model) {
        items.push_back(std::make_unique<QFileItem>(QFileInfo(QString::fromStdString(local + "/big")), QString()));
        auto* op = new VeskSessionUploadOperation(nullptr);
        op->setParameters(fsys.get(), QString::fromStdString(local), {items.back().get()}, QString::fromStdString(root),
                          fs::KobZyrTransferOptions());
        model.registerOperation(op);
        return op;
    }

    // A download of the server's copy of the tree into the local folder.
    Op* download(VeskSessionOperationQueueModel& model) {
        items.push_back(std::make_unique<QFileItem>(
            true, QString::fromStdString(root), QStringLiteral("many"), QString(), 0, QString(), "Directory", QString(),
            QString(), QString(), QDateTime(), QString(), QString(), QString(), QString(), false, false, false));
        auto* op = new VeskSessionDownloadOperation(nullptr);
        op->setParameters(fsys.get(), QString::fromStdString(root), {items.back().get()},
                          QString::fromStdString(local + "/down"), fs::KobZyrTransferOptions());
        model.registerOperation(op);
        return op;
    }
};

World& world(benchmark::State& state) {
    static World* const w = new World();
    // The session, the test server and the 2 GiB of trees go with the
    // program.
    static const int ends = std::atexit([] { delete w; });
    static_cast<void>(ends);
    if (!w->fsys || !w->fsys->client()->isConnected()) state.SkipWithError("no session on the test server");
    return *w;
}

// Runs the event loop until the operation has ended or is suspended.
bool settle(Op* op) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (op->state() == Op::SESS_OP_STATE_FINISHED || op->state() == Op::SESS_OP_STATE_SUSPENDED) return true;
    }
    return false;
}

void BM_UploadOf1GiBThroughTheFileSystemAlone(benchmark::State& state) {
    World& w = world(state);
    std::list<std::string> big = {w.local + "/big"};
    for (auto _ : state) {
        struct Done : fs::KobZyrTransferProgress {
            int completed = 0;
            void onCompleted() override { ++completed; }
        } done;
        w.fsys->copyTo(w.root, &big, nullptr, &done);
        state.PauseTiming();
        if (done.completed != 1) state.SkipWithError("the upload did not complete");
        sh(w.root, "rm -f big");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UploadOf1GiBThroughTheFileSystemAlone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

void BM_UploadOf1GiBThroughASessionOperation(benchmark::State& state) {
    World& w = world(state);
    for (auto _ : state) {
        VeskSessionOperationQueueModel model;
        Op* op = w.upload(model);
        op->start();
        const bool ended = settle(op);
        state.PauseTiming();
        if (!ended || op->result() != Op::SESS_OP_RESULT_COMPLETED) state.SkipWithError("the upload did not complete");
        sh(w.root, "rm -f big");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UploadOf1GiBThroughASessionOperation)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// The worst lateness of a 10 ms timer on the GUI thread and the row
// refreshes an operation and second, while both transfers run.
void BM_GuiWhileAnUploadAndADownloadRunAtOnce(benchmark::State& state) {
    World& w = world(state);
    sh(w.root, "rm -rf many && cp -a \"" + w.local + "/many\" .");
    qint64 worst = 0;
    double refreshRate = 0;
    for (auto _ : state) {
        sh(w.local, "mkdir -p down");
        VeskSessionOperationQueueModel model;
        Op* up = w.upload(model);
        Op* down = w.download(model);
        int refreshes = 0;
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [&refreshes] { ++refreshes; });
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (last != 0) worst = std::max(worst, now - last - 10);
            last = now;
        });
        probe.start();
        up->start();
        down->start();
        const bool ended = settle(up) && settle(down);
        probe.stop();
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
BENCHMARK(BM_GuiWhileAnUploadAndADownloadRunAtOnce)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
