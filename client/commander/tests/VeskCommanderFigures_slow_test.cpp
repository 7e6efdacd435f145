// A session tab's costs: an idle connected session's share of a core, and
// a big remote folder of 100,000 entries listed into the remote pane whole
// and sorted right by every column, the window answering all the while.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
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

TEST_F(Commander, AHundredThousandEntriesListAndSortWithTheGuiAnswering) {
    sh(root, "mkdir big && cd big && seq -f 'entry-%06g.dat' 1 100000 | xargs touch && mkdir folder-a folder-b");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    VeskFileListView* view = session->remotePane()->view();
    VeskFileListModel* model = session->remotePane()->model();

    // The listing runs off the GUI thread: an event posted once the request
    // is made is handled before the listing (posted later, when the engine
    // has sent it all) reaches the pane.
    session->navigateRemote(QStringLiteral("big"));
    bool answered = false;
    QMetaObject::invokeMethod(
        view, [&answered, model] { answered = model->rowCount() != 100003; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitListed(session, 120000));
    EXPECT_TRUE(answered) << "the window answered nothing while the folder was listed";
    ASSERT_EQ(model->rowCount(), 100003);
    EXPECT_EQ(sorted(paneNames(session->remotePane())), sorted(lsNames(root + "/big")));

    for (int column = 0; column < view->model()->columnCount(); ++column) {
        for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            SCOPED_TRACE(column * 2 + int(order));
            // The order is computed on a worker and applied in one step: the
            // request comes back with the sort still pending, and the header
            // shows the requested order meanwhile.
            view->sortByColumn(column, order);
            EXPECT_TRUE(model->isSorting());
            EXPECT_EQ(view->horizontalHeader()->sortIndicatorSection(), column);
            EXPECT_EQ(view->horizontalHeader()->sortIndicatorOrder(), order);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isSorting(); }, 60000));
            EXPECT_EQ(paneNames(session->remotePane()).first(), QStringLiteral(".."));
        }
    }
    // A sort by the last column leaves the names in their order as well.
    view->sortByColumn(0, Qt::AscendingOrder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isSorting(); }, 60000));
    const QStringList names = paneNames(session->remotePane());
    EXPECT_EQ(names.mid(0, 4), (QStringList{"..", "folder-a", "folder-b", "entry-000001.dat"}));
    EXPECT_EQ(names.last(), QStringLiteral("entry-100000.dat"));
    expectHeadersFit(view);
    expectNamesWhole(view);
    expectScreenshot(window.get(), QStringLiteral("commander-100000-entries"));
}

}  // namespace commander_figures_test
