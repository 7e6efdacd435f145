// A file pane's model with a remote folder of 100,000 entries: the time a
// listing takes to be put into the model, and a sort by each column from
// the request until its order is shown (target: 300 ms), each with the
// worst lateness of a 10 ms timer on the GUI thread meanwhile (target:
// 100 ms). Run on quiet cores; the rows run in a private home.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <random>

#include "bench/client/ClientBenchHome.h"
#include "bench/client/ClientBenchMain.h"
#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "testsupport/TempDir.h"
#include "testsupport/qt/TimerLateness.h"

namespace {

constexpr int kEntries = 100000;

// The private home and the application, made by the first benchmark and
// ended by main after the run.
std::unique_ptr<zyrtest::TempDir> home;
std::unique_ptr<QCoreApplication> app;

QCoreApplication& application() {
    if (!app) {
        home = std::make_unique<zyrtest::TempDir>();
        app = kobbench::clientApplication(*home, "file_list_bench");
    }
    return *app;
}

// The items of a listing of the folder: "..", two folders and the files,
// with sizes and times that differ.
QList<QFileItem*> folderItems() {
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1800000000);
    QList<QFileItem*> items;
    items.reserve(kEntries + 3);
    auto entry = [&](const QString& name, bool folder, int64_t size, int i) {
        items.append(new QFileItem(true, QStringLiteral("/big"), name, QString(), size, QString::number(size),
                                   folder ? QStringLiteral("folder") : QStringLiteral("dat"),
                                   folder ? QStringLiteral("File Folder") : QStringLiteral("DAT File"), QString(),
                                   QString(), base.addSecs(i % 7919), QString(),
                                   folder ? QStringLiteral("rwxr-xr-x") : QStringLiteral("rw-r--r--"),
                                   QStringLiteral("root"), QStringLiteral("root"), false, false, false));
    };
    entry(QStringLiteral(".."), true, 0, 0);
    entry(QStringLiteral("folder-a"), true, 0, 1);
    entry(QStringLiteral("folder-b"), true, 0, 2);
    for (int i = 1; i <= kEntries; ++i)
        entry(QStringLiteral("entry-%1.dat").arg(i, 6, 10, QLatin1Char('0')), false, (i * 7919) % 100000, i);
    return items;
}

// Runs the event loop, blocking as the program's does, until the model's
// sort is shown.
void untilSorted(const VeskFileListModel& model) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!model.isSorting()) loop.quit();
    });
    poll.start(1);
    if (model.isSorting()) loop.exec();
}

void BM_HundredThousandEntriesPutIntoThePane(benchmark::State& state) {
    application();
    qint64 worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VeskFileListModel model(true, false, false, false, false, false);
        const QList<QFileItem*> items = folderItems();
        const kobtest::TimerLateness lateness;
        state.ResumeTiming();
        model.setItems(items, VeskFileListModel::COL_NAME, Qt::AscendingOrder);
        untilSorted(model);
        state.PauseTiming();
        worst = std::max(worst, lateness.worstMs());
        state.ResumeTiming();
    }
    state.counters["worst_gui_delay_ms"] = static_cast<double>(worst);
}
BENCHMARK(BM_HundredThousandEntriesPutIntoThePane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One sort by the column given, each from the entries in an order of their
// own (a shuffle of the listing, as a server's folder comes in no order):
// sorting the last sort's order again, or only reversing it, would time the
// sort's best case.
void BM_HundredThousandEntriesSorted(benchmark::State& state) {
    application();
    VeskFileListModel model(true, false, false, false, false, false);
    const int column = static_cast<int>(state.range(0));
    std::mt19937 shuffle(7);
    Qt::SortOrder order = Qt::DescendingOrder;
    qint64 worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<QFileItem*> items = folderItems();
        std::shuffle(items.begin() + 1, items.end(), shuffle);  // ".." stays first, as a listing has it
        model.setItems(items, -1, Qt::AscendingOrder);
        const kobtest::TimerLateness lateness;
        state.ResumeTiming();
        model.sort(column, order);
        untilSorted(model);
        state.PauseTiming();
        worst = std::max(worst, lateness.worstMs());
        order = order == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
        state.ResumeTiming();
    }
    state.counters["worst_gui_delay_ms"] = static_cast<double>(worst);
}
BENCHMARK(BM_HundredThousandEntriesSorted)
    ->DenseRange(VeskFileListModel::COL_NAME, VeskFileListModel::COL_OWNER)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
    return kobbench::runBenchmarks(argc, argv, [] {
        app.reset();
        home.reset();
    });
}
