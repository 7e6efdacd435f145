// The figures of a big remote folder in a session tab: 100,000 entries
// listed into the remote pane and sorted by every column, while a timer on
// the GUI thread measures how late the event loop answers.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "client/commander/tests/CommanderTesting.h"

namespace commander_figures_test {

using namespace kobtest;

// The CPU time (user and system) a process has used, in clock ticks.
long long cpuTicks(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

TEST_F(Commander, AnIdleConnectedSessionUsesUnderOnePercentOfACore) {
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    const std::string engine = std::to_string(session->session()->enginePid());
    QTest::qWait(500);
    const long long clientBefore = cpuTicks("self"), engineBefore = cpuTicks(engine);
    const long long before = clientBefore + engineBefore;
    QElapsedTimer idle;
    idle.start();
    // A plain event loop, as the program idles (qWait would wake every few
    // milliseconds).
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const long long used = cpuTicks("self") + cpuTicks(engine) - before;
    const double percent = 100.0 * static_cast<double>(used) / static_cast<double>(::sysconf(_SC_CLK_TCK)) /
                           (static_cast<double>(idle.elapsed()) / 1000.0);
    std::printf(
        "figures: idle connected session, client and engine together %.2f%% of a core (ticks: client %lld, "
        "engine %lld over %lld ms)\n",
        percent, cpuTicks("self") - clientBefore, cpuTicks(engine) - engineBefore,
        static_cast<long long>(idle.elapsed()));
    // The target is under one percent on a quiet machine, judged from the
    // printed figure; five seconds count in ticks of 10 ms, and a loaded
    // machine lends a few to whatever runs, so CI catches a session that
    // polls (tens of percent), not a tick more or less.
    EXPECT_LT(percent, 5.0);
}

// Fires every 10 ms and keeps the largest lateness seen.
class LatencyProbe {
public:
    LatencyProbe() {
        _timer.setInterval(10);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const qint64 now = _clock.elapsed();
            _worst = std::max(_worst, now - _last - 10);
            _last = now;
        });
        _clock.start();
        _timer.start();
    }
    qint64 worstMs() const { return _worst; }
    void reset() {
        _worst = 0;
        _last = _clock.elapsed();
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = 0, _worst = 0;
};

TEST_F(Commander, AHundredThousandEntriesListAndSortInTimeWithTheGuiAnswering) {
    sh(root, "mkdir big && cd big && seq -f 'entry-%06g.dat' 1 100000 | xargs touch && mkdir folder-a folder-b");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);

    LatencyProbe probe;
    QElapsedTimer listing;
    listing.start();
    session->navigateRemote(QStringLiteral("big"));
    ASSERT_TRUE(waitListed(session, 60000));
    const qint64 listedMs = listing.elapsed();
    QApplication::processEvents();
    const qint64 listingLatencyMs = probe.worstMs();
    ASSERT_EQ(session->remotePane()->model()->rowCount(), 100003);
    EXPECT_EQ(sorted(paneNames(session->remotePane())), sorted(lsNames(root + "/big")));

    probe.reset();
    qint64 worstSortMs = 0;
    VeskFileListView* view = session->remotePane()->view();
    VeskFileListModel* model = session->remotePane()->model();
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            QElapsedTimer sorting;
            sorting.start();
            view->sortByColumn(column, order);
            const qint64 requestedMs = sorting.elapsed();
            // The header shows the requested order while the worker sorts.
            EXPECT_EQ(view->horizontalHeader()->sortIndicatorSection(), column);
            EXPECT_EQ(view->horizontalHeader()->sortIndicatorOrder(), order);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isSorting(); }, 20000));
            QApplication::processEvents();
            std::printf("column %d order %d: requested %lld ms, shown %lld ms\n", column, int(order),
                        static_cast<long long>(requestedMs), static_cast<long long>(sorting.elapsed()));
            worstSortMs = std::max(worstSortMs, sorting.elapsed());
            EXPECT_EQ(paneNames(session->remotePane()).first(), QStringLiteral(".."));
        }
    }
    QTest::qWait(50);
    const qint64 sortLatencyMs = probe.worstMs();
    std::printf(
        "figures: 100000 entries listed in %lld ms (worst GUI latency %lld ms), slowest sort %lld ms (worst GUI "
        "latency %lld ms)\n",
        static_cast<long long>(listedMs), static_cast<long long>(listingLatencyMs), static_cast<long long>(worstSortMs),
        static_cast<long long>(sortLatencyMs));
    // A sort by the last column leaves the names in their order as well.
    view->sortByColumn(0, Qt::AscendingOrder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isSorting(); }, 20000));
    const QStringList names = paneNames(session->remotePane());
    EXPECT_EQ(names.mid(0, 4), (QStringList{"..", "folder-a", "folder-b", "entry-000001.dat"}));
    EXPECT_EQ(names.last(), QStringLiteral("entry-100000.dat"));
    expectScreenshot(window.get(), QStringLiteral("commander-100000-entries"));
    // The targets (listed under 2 s, sorted under 300 ms, the GUI answering
    // within 100 ms) are judged from the figures above on a quiet machine;
    // beside a whole test run on a loaded one, the bounds here catch a pane
    // that freezes or a listing that has become several times slower. The
    // order is computed on a worker and applied in one step, so the event
    // loop keeps answering within the target while the folder sorts.
    EXPECT_LT(listedMs, 10000);
    EXPECT_LT(worstSortMs, 1500);
    EXPECT_LT(listingLatencyMs, 500);
    EXPECT_LT(sortLatencyMs, 500);
}

}  // namespace commander_figures_test
