// The foreground operation queue: which requests it accepts beside which,
// when a refusal is told to the user, failures reported instead of
// dropped, an operation kept alive while its result handler still runs,
// and the operations run one at a time on the queue thread against the
// real engine, each judged on the server's tree.
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "client/session-operations/VeskSessionSequentialOperation.h"
#include "client/session-operations/tests/SessionFixture.h"
#include "testsupport/qt/KobCapturedLog.h"

namespace {

using Seq = VeskSessionSequentialOperation;

Seq* call(const char* name, std::function<bool()> f, const QString& key = QString()) {
    return new VeskSessionCallOperation(name, name, "kob::test", key, std::move(f));
}

// Runs the event loop until a condition holds.
template <typename Cond>
bool spin(Cond cond, int ms = 5000) {
    return kobtest::Session::waitUntil(cond, ms);
}

TEST(SequentialQueue, AcceptsARequestOnlyBesideTouchesWithItsExceptions) {
    VeskSessionSequentialOperationQueue queue;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> running{false};
    Seq* refresh = call("refresh", [&] {
        running = true;
        released.wait();
        return false;
    });
    ASSERT_TRUE(queue.registerOperation(refresh));
    ASSERT_TRUE(spin([&] { return running.load(); }));
    // Beside a running refresh: no second refresh, no rename; changes of
    // the speed limit and touches yes, but not a fourth touch; a close yes,
    // at once; beside the close no touch, no second close and no change of
    // the speed limit.
    std::unique_ptr<Seq> second(call("refresh", [] { return true; }));
    EXPECT_FALSE(queue.registerOperation(second.get()));
    EXPECT_EQ(second->causeRegisteringRejectionOperationName(), "refresh");
    std::unique_ptr<Seq> rename(call("renamefile", [] { return true; }));
    EXPECT_FALSE(queue.registerOperation(rename.get()));
    // A change of the speed limit waits its turn, a second one behind the
    // first: the box shows each pick at once.
    const auto limitChange = [] {
        return new VeskSessionModifySpeedLimitOperation(100000, "100K", [](int64_t, const QString&) { return false; });
    };
    EXPECT_TRUE(queue.registerOperation(limitChange()));
    EXPECT_TRUE(queue.registerOperation(limitChange()));
    std::vector<Seq*> touches;
    for (int i = 0; i < 4; ++i) touches.push_back(new VeskSessionTouchOperation(nullptr));
    EXPECT_TRUE(queue.registerOperation(touches[0]));
    EXPECT_TRUE(queue.registerOperation(touches[1]));
    EXPECT_TRUE(queue.registerOperation(touches[2]));
    EXPECT_FALSE(queue.registerOperation(touches[3]));
    delete touches[3];
    std::unique_ptr<Seq> close(new VeskSessionCloseOperation(nullptr));
    EXPECT_TRUE(queue.registerOperation(close.get()));
    EXPECT_TRUE(queue.canPerformOperationAsForeground(close.get()));
    std::unique_ptr<Seq> touch(new VeskSessionTouchOperation(nullptr));
    EXPECT_FALSE(queue.registerOperation(touch.get()));
    std::unique_ptr<Seq> close2(new VeskSessionCloseOperation(nullptr));
    EXPECT_FALSE(queue.registerOperation(close2.get()));
    std::unique_ptr<Seq> lateLimit(limitChange());
    EXPECT_FALSE(queue.registerOperation(lateLimit.get()));
    close->exec();
    EXPECT_TRUE(queue.unregisterForegroundOperation(close.get()));
    EXPECT_FALSE(queue.unregisterForegroundOperation(second.get()));  // a background kind
    release.set_value();
    queue.stop();
    queue.join();
}

TEST(SequentialQueue, ARefusalIsToldUnlessItIsTheSameRequestRepeatedAtOnce) {
    std::unique_ptr<Seq> cause(call(
        "renamefile", [] { return true; }, "a -> b"));
    std::unique_ptr<Seq> repeated(call(
        "renamefile", [] { return true; }, "a -> b"));
    std::unique_ptr<Seq> other(call(
        "renamefile", [] { return true; }, "c -> d"));
    std::unique_ptr<Seq> otherKind(call(
        "deletefiles", [] { return true; }, "a -> b"));
    std::unique_ptr<Seq> never(call("refresh", [] { return true; }));
    for (Seq* s : {repeated.get(), other.get(), otherKind.get()}) s->notifyCauseRegisteringRejection(cause.get());
    EXPECT_FALSE(repeated->shouldShowRegisterRejectionDialog());
    EXPECT_TRUE(other->shouldShowRegisterRejectionDialog());
    EXPECT_TRUE(otherKind->shouldShowRegisterRejectionDialog());
    EXPECT_FALSE(never->shouldShowRegisterRejectionDialog());
    // An older request that refuses is always told.
    QThread::msleep(1100);
    std::unique_ptr<Seq> later(call(
        "renamefile", [] { return true; }, "a -> b"));
    later->notifyCauseRegisteringRejection(cause.get());
    EXPECT_TRUE(later->shouldShowRegisterRejectionDialog());
}

// An operation whose execution itself throws, as a faulty kind would.
class Throwing : public Seq {
public:
    Throwing() : Seq("throwing", "Throwing") {}
    void exec() override { throw std::runtime_error("broken kind"); }
};

// Registers a new operation once the queue takes it; one refused in the
// meantime is deleted here, for the queue never owned it.
bool registerSoon(VeskSessionSequentialOperationQueue& queue, const std::function<Seq*()>& make) {
    return spin([&] {
        std::unique_ptr<Seq> operation(make());
        if (!queue.registerOperation(operation.get())) return false;
        operation.release();
        return true;
    });
}

TEST(SequentialQueue, EveryFailureReachesTheUserAndTheQueueGoesOn) {
    VeskSessionSequentialOperationQueue queue;
    QSignalSpy failed(&queue, &VeskSessionSequentialOperationQueue::operationFailed);
    Seq* a = call("refresh", []() -> bool { throw std::runtime_error("listing broke"); });
    QSignalSpy told(a, &Seq::fileSystemExceptionThrown);
    ASSERT_TRUE(queue.registerOperation(a));
    ASSERT_TRUE(spin([&] { return told.count() == 1; }));
    EXPECT_EQ(told.at(0).at(1).toString(), "listing broke");
    ASSERT_TRUE(registerSoon(queue, [] { return new Throwing(); }));
    ASSERT_TRUE(spin([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.at(0).at(1).toString(), "broken kind");
    std::atomic<bool> ran{false};
    ASSERT_TRUE(registerSoon(queue, [&] { return call("refresh", [&] { return ran = true, false; }); }));
    EXPECT_TRUE(spin([&] { return ran.load(); }));
    queue.stop();
    queue.join();
}

TEST(SequentialQueue, AStopEndsAnIdleQueueAndAJoinAfterTheEndReturns) {
    // The idle queue waits without a timer: only the stop can end it.
    VeskSessionSequentialOperationQueue queue;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto stopped = std::async(std::launch::async, [&queue] {
        queue.stop();
        queue.join();
    });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    ASSERT_TRUE(queue.wait(5000));
    auto again = std::async(std::launch::async, [&queue] { queue.join(); });
    EXPECT_EQ(again.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

// A queue ended before the event loop ran again deletes what it owns: the
// operations it never ran and the executed one it had still to delete.
TEST(SequentialQueue, AQueueEndedWithOperationsLeftDeletesThem) {
    std::vector<QPointer<Seq>> owned;
    {
        VeskSessionSequentialOperationQueue queue;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> running{false};
        Seq* refresh = call("refresh", [&] {
            running = true;
            released.wait();
            return false;
        });
        ASSERT_TRUE(queue.registerOperation(refresh));
        owned.emplace_back(refresh);
        ASSERT_TRUE(spin([&] { return running.load(); }));
        for (int i = 0; i < 2; ++i) {
            Seq* touch = new VeskSessionTouchOperation(nullptr);
            ASSERT_TRUE(queue.registerOperation(touch));
            owned.emplace_back(touch);
        }
        queue.stop();
        release.set_value();
        queue.join();
    }
    for (const QPointer<Seq>& operation : owned) EXPECT_TRUE(operation.isNull());
}

// The queue's steps as a problem report shows them: a background
// operation fetched, carried out with what it gave, and popped; a close
// let run beside it; the stop and the join.
TEST(SequentialQueue, EachStepOfTheQueueIsLogged) {
    kobtest::CapturedLog log;
    bool unregistered = false;
    {
        VeskSessionSequentialOperationQueue queue;
        auto* op = new VeskSessionCallOperation("delfiles", "Delete", "kob::test::delfiles_op", QString(),
                                                [] { return true; });
        op->setPerformedDetail([] { return std::string(" (files=3, cache=0)"); });
        QPointer<Seq> alive(op);
        QObject::connect(
            op, &Seq::performed, &queue, [](Seq* o) { o->finish(); }, Qt::QueuedConnection);
        ASSERT_TRUE(queue.registerOperation(op));
        ASSERT_TRUE(spin([&] { return alive.isNull(); }));
        // The queue's thread goes back to fetching after the pop in its own
        // time, which may come after the popped operation is gone here: the
        // next registration is made once it has.
        ASSERT_TRUE(spin([&] {
            return log.hasInOrder({"kob::cmdr::sess_seqop_q::pop_op done.", "kob::cmdr::sess_seqop_q::fetch_op ..."});
        }));
        std::unique_ptr<Seq> close(new VeskSessionCloseOperation(nullptr));
        ASSERT_TRUE(queue.registerOperation(close.get()));
        EXPECT_TRUE(queue.canPerformOperationAsForeground(close.get()));
        close->exec();
        // The queue's thread drops a finished foreground operation itself
        // when it looks at it first; the removal is then not found.
        unregistered = queue.unregisterForegroundOperation(close.get());
        queue.stop();
        queue.join();
    }
    EXPECT_TRUE(log.hasInOrder(
        {"kob::cmdr::sess_seqop_q::reg_op delfiles (0) ...", "kob::cmdr::sess_seqop_q::reg_op registered.",
         "kob::cmdr::sess_seqop_q::fetch_op fetched delfiles (0).",
         "kob::test::delfiles_op::exec performed (files=3, cache=0).", "kob::test::delfiles_op::exec done.",
         "kob::cmdr::sess_seqop_q::pop_op delfiles (0) ...", "kob::cmdr::sess_seqop_q::pop_op done.",
         "kob::cmdr::sess_seqop_q::fetch_op ...", "kob::cmdr::sess_seqop_q::reg_op close (1) ...",
         "kob::cmdr::sess_seqop_q::can_perf_op_fg close (1) ...", "kob::cmdr::sess_seqop_q::can_perf_op_fg available.",
         "kob::cmdr::sess_seqop_q::unreg_fg_op close (1) ...",
         unregistered ? "kob::cmdr::sess_seqop_q::unreg_fg_op done."
                      : "kob::cmdr::sess_seqop_q::unreg_fg_op skipped [not_found].",
         "kob::cmdr::sess_seqop_q::stop ...", "kob::cmdr::sess_seqop_q::stop done.",
         "kob::cmdr::sess_seqop_q::join ...", "kob::cmdr::sess_seqop_q::join done."}));
    if (!unregistered) {
        EXPECT_TRUE(log.contains("kob::cmdr::sess_seqop_q::fetch_op maybe_fg_finished"));
    }
    EXPECT_TRUE(log.contains("kob::cmdr::sess_seqop_q::fetch_op skipped [stopped]."));
}

TEST(SequentialQueue, AnOperationLivesUntilItsResultHandlerHasFinished) {
    VeskSessionSequentialOperationQueue queue;
    Seq* op = call("refresh", [] { return true; });
    QPointer<Seq> alive(op);
    bool stillThere = false;
    QObject::connect(
        op, &Seq::performed, &queue,
        [&](Seq* o) {
            // A modal dialog's loop, longer than the queue waits.
            QEventLoop loop;
            QTimer::singleShot(900, &loop, &QEventLoop::quit);
            loop.exec();
            stillThere = !alive.isNull() && o->name() == "refresh";
            o->finish();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(queue.registerOperation(op));
    ASSERT_TRUE(spin([&] { return alive.isNull(); }));
    EXPECT_TRUE(stillThere);
    queue.stop();
    queue.join();
}

using kobtest::Session;

TEST_F(Session, ForegroundOperationsRunOneAtATimeOnTheQueueThreadAndChangeTheServersTree) {
    sh(root, "mkdir -p w && echo a > w/a && echo b > w/b");
    const std::string twin = dir.file("twin");
    sh(dir.file(""), "cp -a root twin");
    VeskSessionSequentialOperationQueue queue;
    std::atomic<int> concurrent{0}, most{0};
    std::vector<std::string> listings;
    // Each request is the session window's call over the file system,
    // registered once the one before has finished.
    auto run = [&](const char* name, std::function<void()> f) {
        Seq* op = call(name, [&, f] {
            most = std::max(most.load(), ++concurrent);
            struct Leave {
                std::atomic<int>& n;
                ~Leave() { --n; }
            } leave{concurrent};
            EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread());
            f();
            return true;
        });
        QPointer<Seq> alive(op);
        QObject::connect(op, &Seq::performed, &queue, [](Seq* o) { o->finish(); });
        QObject::connect(
            op, &Seq::fileSystemExceptionThrown, &queue,
            [name](const QString&, const QString& text, bool) { ADD_FAILURE() << name << text.toStdString(); });
        ASSERT_TRUE(spin([&] { return queue.registerOperation(op); })) << name;
        ASSERT_TRUE(spin([&] { return alive.isNull(); }, 30000)) << name;
    };
    auto listNames = [&](const std::string& path) {
        std::vector<fs::KobZyrRemoteFile*> files;
        int64_t links = 0;
        fsys->listFiles(path, files, links, false, true, false);
        std::string names;
        for (auto* f : files) {
            names += f->fileNameBytes() + " ";
            delete f;
        }
        listings.push_back(names);
    };
    run("chdir", [&] { fsys->changeDirectory(root + "/w"); });
    run("refresh", [&] { listNames(fsys->getWorkingDirectory()); });
    run("mkdir", [&] { fsys->createDirectory(root + "/w/d/e", true); });
    run("renamefile", [&] { fsys->renameFile(root + "/w/a", root + "/w/a2"); });
    run("cpfile", [&] { fsys->copyFile(root + "/w/b", root + "/w/b-copy"); });
    run("mklnk", [&] { fsys->createLink(root + "/w/lb", "b", true); });
    std::list<std::string> moved = {root + "/w/b-copy"};
    run("mvfiles", [&] { fsys->moveFiles(&moved, root + "/w/d"); });
    std::list<std::string> deleted = {root + "/w/a2"};
    run("delfiles", [&] { fsys->deleteFiles(&deleted); });
    fs::KobZyrRemoteFile* entry = nullptr;
    run("read_file", [&] { fsys->statFile(root + "/w/lb", entry); });
    run("chfileprop", [&] {
        // Recursive for the folder the listing shows.
        fs::KobZyrRemoteFile* folder = nullptr;
        fsys->statFile(root + "/w/d", folder);
        const std::unique_ptr<fs::KobZyrRemoteFile> kept(folder);
        fsys->changeFileProperties(root + "/w/d", folder, fs::KobZyrModificationOptions(true, true, 070, true, 02));
    });
    run("modspeedlimit", [&] { fsys->notifySpeedLimit(0, ""); });
    run("touch", [&] { fsys->touch(); });
    run("refresh", [&] { listNames(root + "/w"); });
    sh(twin,
       "cd w && mkdir -p d/e && mv a a2 && cp b b-copy && ln -s b lb && mv b-copy d/ && rm a2 && "
       "chmod -R g+rwx,o-w d");
    EXPECT_EQ(treeOf(root), treeOf(twin));
    EXPECT_EQ(most.load(), 1);
    ASSERT_NE(entry, nullptr);
    delete entry;
    ASSERT_EQ(listings.size(), 2u);
    EXPECT_NE(listings[0].find("a "), std::string::npos);
    EXPECT_NE(listings[1].find("lb "), std::string::npos);
    queue.stop();
    queue.join();
}

}  // namespace
