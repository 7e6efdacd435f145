// Threads: the current-thread lookup, start and join, ids, groups, the
// security-context hooks and the refusals.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sefo/rt/SefoClazz.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/security-context/SefoUserSecurityContext.h"
#include "sefo/rt/threads/SefoPseudoThread.h"
#include "sefo/rt/threads/SefoThread.h"
#include "sefo/rt/threads/SefoThreadGroup.h"
#include "sefo/rt/threads/SefoThreadImpl.h"
#include "testsupport/Sanitizers.h"

using sefo::_rt::SefoRunnable;
using sefo::_rt::SefoThread;
using sefo::_rt::_thread::SefoPseudoThread;
using namespace std::chrono_literals;

namespace {

// Records what the body saw on its own thread.
class Probe : public SefoRunnable {
public:
    // A work time keeps the body busy, so that a join returning too early finds done still false.
    explicit Probe(std::chrono::milliseconds work = 0ms) : _work(work) {}
    void run() override {
        current = SefoThread::getCurrentThread();
        self = static_cast<uint64_t>(pthread_self());
        std::this_thread::sleep_for(_work);
        // Set last, so true means the whole body has run.
        done = true;
    }
    // The fields are atomic because the body's thread writes them and the test's thread reads
    // them.
    std::atomic<SefoThread*> current{nullptr};
    std::atomic<uint64_t> self{0};
    std::atomic<bool> done{false};

private:
    std::chrono::milliseconds _work;
};

class RecordingGroup : public sefo::_rt::SefoThreadGroup {
public:
    // The event holds a copy of the name and stays usable after the thread object is deleted.
    void threadCreated(SefoThread& t) override { events.push_back("created " + t.getName()); }
    void threadDestroyed(SefoThread& t) override { events.push_back("destroyed " + t.getName()); }
    std::vector<std::string> events;
};

}  // namespace

TEST(SefoThread, MainThreadHasOnePseudoThreadThatCannotStartOrJoin) {
    SefoThread* main = SefoThread::getCurrentThread();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(sefo::_rt::isExactClass<SefoPseudoThread>(*main));
    EXPECT_EQ(main, SefoThread::getCurrentThread());
    EXPECT_EQ(main->getName(), "");
    // The id is stored by the before-run hook, which never runs for a pseudo-thread.
    EXPECT_EQ(main->getId(), 0u);
    EXPECT_THROW(main->start(), sefo::_rt::SefoRuntimeException);
    EXPECT_THROW(main->join(), sefo::_rt::SefoRuntimeException);
    EXPECT_THROW(main->join(5), sefo::_rt::SefoRuntimeException);
    EXPECT_THROW(main->join(5, 5), sefo::_rt::SefoRuntimeException);

    // Another operating-system thread gets a pseudo-thread of its own.
    SefoThread* other = nullptr;
    // The pointer may only be compared afterwards: that pseudo-thread is deleted when its
    // operating-system thread ends.
    std::thread([&] { other = SefoThread::getCurrentThread(); }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, main);
}

TEST(SefoThread, BodyRunsOnItsOwnThreadObject) {
    Probe probe;
    std::unique_ptr<SefoThread> t(SefoThread::createInstance(&probe, "worker"));
    EXPECT_EQ(t->getName(), "worker");
    EXPECT_EQ(t->getId(), 0u);
    t->start();
    t->join();
    EXPECT_TRUE(probe.done);
    EXPECT_EQ(probe.current.load(), t.get());
    // Joining first guarantees that the body has stored both values; before the start the id was
    // 0.
    EXPECT_EQ(t->getId(), probe.self.load());
    EXPECT_NE(t->getId(), 0u);
    t->setName("renamed");
    EXPECT_EQ(t->getName(), "renamed");
    // The platform refuses a second join.
    EXPECT_THROW(t->join(), std::system_error);
}

TEST(SefoThread, EveryJoinFormWaitsForTheBody) {
    for (int form = 0; form < 3; ++form) {
        Probe probe(150ms);
        std::unique_ptr<SefoThread> t(SefoThread::createInstance(&probe));
        t->start();
        if (form == 0) t->join();
        // A limit of 1 ms against a body of 150 ms would return early if it were honoured.
        if (form == 1) t->join(1);
        if (form == 2) t->join(1, 1);
        EXPECT_TRUE(probe.done) << "join form " << form;
    }
}

TEST(SefoThread, NeverStartedJoinsAtOnceAndNullRunnableDoesNothing) {
    std::unique_ptr<SefoThread> idle(SefoThread::createInstance(nullptr));
    auto before = std::chrono::steady_clock::now();
    idle->join();
    // The bound is generous so that a slow machine does not fail it; only a join that really
    // blocks would.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    std::unique_ptr<SefoThread> empty(SefoThread::createInstance(nullptr, "empty"));
    empty->start();
    empty->join();
}

TEST(SefoThread, DestroyingAnUnjoinedThreadWaitsForItsBody) {
    Probe probe(150ms);
    // A raw pointer, since the explicit delete is the step under test. The probe is declared first
    // and outlives the body.
    SefoThread* t = SefoThread::createInstance(&probe);
    t->start();
    delete t;  // must neither abort the process nor leave the body running on a freed object
    EXPECT_TRUE(probe.done);
}

TEST(SefoThread, StartRefusals) {
    Probe probe;
    std::unique_ptr<SefoThread> t(SefoThread::createInstance(&probe));
    t->start();
    // The refusal depends on the stored native thread, not on whether the body still runs, so it
    // holds even if the body has already ended. The first thread remains joinable.
    EXPECT_THROW(t->start(), sefo::_rt::SefoIllegalStateException);
    t->join();

    std::unique_ptr<sefo::_rt::_thread::SefoThreadImpl> impl(sefo::_rt::_thread::SefoThreadImpl::createInstance());
    EXPECT_THROW(impl->start(nullptr), sefo::_rt::SefoNullPointerException);
}

TEST(SefoThread, AThreadTheSystemCannotGiveFailsAsTheEnginesOwnFailure) {
    if (zyrtest::builtWithSanitizer())
        GTEST_SKIP() << "the address sanitizer's allocator cannot run under an address-space cap";
    // The platform's refusal (std::system_error) went past the worker
    // modules' handlers, which take the engine's failures: a transfer whose
    // threads could not all start left the session calling into its deleted
    // half. In a child whose address space is capped at what it holds, where
    // no more stacks can be mapped once the few the platform keeps for
    // reuse are taken.
    const pid_t pid = fork();
    // A failed expectation in the child would not reach the parent's test result, so the child
    // reports through its exit status alone.
    if (pid == 0) {
        struct Held : SefoRunnable {
            // The body waits for the release so that each started thread keeps its stack. Threads
            // that ended would give their stacks back for reuse, and the limit might never be met.
            explicit Held(const std::atomic<bool>& go) : release(go) {}
            void run() override {
                while (!release) std::this_thread::sleep_for(1ms);
            }
            const std::atomic<bool>& release;
        };
        std::atomic<bool> release{false};
        Held body(release);
        std::vector<std::unique_ptr<SefoThread>> threads;
        // The objects are made before the cap is set, which leaves starting them as the step that
        // runs out of address space.
        for (int i = 0; i < 256; ++i) threads.emplace_back(SefoThread::createInstance(&body));
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        // The first number in statm is the total program size in pages; 1000 pages of 4096 bytes
        // would give 4,096,000 bytes.
        statm >> pages;
        const rlim_t held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        // The extra 1 MiB (1,048,576 bytes) leaves room for small allocations, such as the thread
        // handle and the exception, but not for a usual default stack.
        const rlimit cap{held + (1u << 20), held + (1u << 20)};
        ::setrlimit(RLIMIT_AS, &cap);
        // The outcomes are 1 when every thread started, 0 for the expected exception with EAGAIN,
        // 2 for that exception with another or no code, and 3 for any other exception.
        int outcome = 1;
        for (std::unique_ptr<SefoThread>& t : threads) {
            try {
                t->start();
            } catch (const sefo::_rt::SefoStdException& e) {
                outcome = e.hasErrorCode() && e.getErrorCode() == EAGAIN ? 0 : 2;
                break;
            } catch (...) {
                outcome = 3;
                break;
            }
        }
        // Must come before the joins, which would otherwise wait forever for the looping bodies.
        release = true;
        // The refused thread and those after it hold no native thread, so joining them returns at
        // once.
        for (std::unique_ptr<SefoThread>& t : threads) t->join();
        // Ends the child without running the exit handlers and test framework code it inherited
        // through fork().
        _exit(outcome);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code has meaning only after a normal exit, so that is checked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(SefoThread, ImplementationRecordsTheInitiator) {
    Probe probe;
    std::unique_ptr<SefoThread> t(SefoThread::createInstance(&probe));
    std::unique_ptr<sefo::_rt::_thread::SefoThreadImpl> impl(sefo::_rt::_thread::SefoThreadImpl::createInstance());
    // This drives a separate implementation directly; the one owned by t is never started. Being
    // declared after t, impl is destroyed first and cannot outlast the object whose run() it
    // calls.
    impl->start(t.get());
    impl->join(0, 0);
    // The initiator is the object of the thread that called start(), here the test thread's
    // pseudo-thread.
    EXPECT_EQ(impl->_getInitiatorThread(), SefoThread::getCurrentThread());
    EXPECT_EQ(impl->_getCurrentThread(), t.get());
    EXPECT_EQ(probe.current.load(), t.get());
}

TEST(SefoThread, DerivedThreadIsItsOwnBody) {
    struct Counter : SefoThread {
        Counter() : SefoThread(nullptr, nullptr, "counter") {}
        void run() override { ran = SefoThread::getCurrentThread() == this; }
        std::atomic<bool> ran{false};
    } c;
    c.start();
    // A derived thread must be joined before it is destroyed: the wait in the base destructor
    // comes only after ran and the overriding run() are gone.
    c.join();
    EXPECT_TRUE(c.ran);
}

TEST(SefoThread, GroupIsToldOfCreationAndDestruction) {
    RecordingGroup group;
    SefoThread* t = SefoThread::createInstance(&group, nullptr, "g");
    EXPECT_EQ(group.events, std::vector<std::string>{"created g"});
    delete t;
    EXPECT_EQ(group.events, (std::vector<std::string>{"created g", "destroyed g"}));
}

TEST(SefoThread, SecurityContextHooksChangeNothingAndInterruptIsUnsupported) {
    std::unique_ptr<sefo::_rt::SefoUserSecurityContext> ctx(sefo::_rt::SefoUserSecurityContext::createInstance(1, 1));
    std::unique_ptr<SefoThread> t(SefoThread::createInstance(nullptr));
    // Covers both values of the pseudo-thread flag: an ordinary thread that was not started and
    // the calling thread's pseudo-thread.
    for (SefoThread* subject : {t.get(), SefoThread::getCurrentThread()}) {
        subject->applyUserSecurityContext(*ctx);
        // Applying a context stores nothing, so the query stays false and fetching the context
        // throws.
        EXPECT_FALSE(subject->hasUserSecurityContextApplied());
        EXPECT_THROW(subject->getUserSecurityContextApplied(), sefo::_rt::SefoIllegalStateException);
        subject->revertUserSecurityContext();
        EXPECT_THROW(subject->interrupt(), sefo::_rt::SefoRuntimeException);
        EXPECT_THROW(subject->isInterrupted(), sefo::_rt::SefoRuntimeException);
    }
}
