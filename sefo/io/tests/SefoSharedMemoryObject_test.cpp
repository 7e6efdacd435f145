// Shared-memory objects across processes: creation and opening, the header
// layout, the robust process-shared mutex and condition variable, resizing,
// unlinking, and the checks on objects that already exist.
#include "sefo/io/SefoSharedMemoryObject.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sefo/io/SefoIOException.h"
#include "sefo/io/SefoPosixSharedMemoryObject.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/io/tests/SharedMemoryTestSupport.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoSecurityException;
using sefo::io::SefoIOException;

using namespace shmtest;

namespace {

struct stat statOf(const std::string& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st;
}

}  // namespace

TEST(SefoSharedMemoryObject, CreateLayoutAndExclusiveness) {
    ShmName n;
    Shm a = createExclusive(n, 24);
    EXPECT_EQ(a->mappedLength(), 24u);
    // The data area lies 112 bytes behind the page-aligned mapping start.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a->mapped()) % 4096, 112u);
    const struct stat st = statOf(n.file());
    EXPECT_EQ(st.st_size, 136);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    try {
        createExclusive(n, 24);
        ADD_FAILURE() << "second exclusive create succeeded";
    } catch (const SefoStdException& e) {
        EXPECT_TRUE(e.hasErrorCode());
        EXPECT_EQ(e.getErrorCode(), EEXIST);
        EXPECT_EQ(e.getClazzName(), "sefo::io::_shm::posix::SefoPosixSharedMemoryObject");
    }
    // No temporary objects are left behind.
    for (const auto& e : std::filesystem::directory_iterator("/dev/shm"))
        EXPECT_NE(e.path().filename().string().rfind(n.str().substr(1) + ".new-", 0), 0u) << e.path();

    // Opening with size 0 maps the creator's data area.
    Shm b = openExisting(n);
    EXPECT_EQ(b->mappedLength(), 24u);
    std::memcpy(a->mapped(), "shared!", 8);
    EXPECT_STREQ(static_cast<const char*>(b->mapped()), "shared!");
    a->close();
    b->close();
    EXPECT_THROW(b->close(), SefoIOException);  // a second close
}

TEST(SefoSharedMemoryObject, ParameterChecks) {
    ShmName n;
    SefoSharedMemoryObjectCreationParameters both = params(true, true);
    both.setReadOnly(true);
    EXPECT_THROW(Shm(SefoSharedMemoryObject::createInstance(n.str(), both, 8)), SefoIllegalArgumentException);
    SefoSharedMemoryObjectCreationParameters neither;
    neither.setCreateIfNotFound(true);
    EXPECT_THROW(Shm(SefoSharedMemoryObject::createInstance(n.str(), neither, 8)), SefoIllegalArgumentException);
    // A missing object without create.
    EXPECT_THROW(openExisting(n), SefoStdException);
    // Names the platform cannot hold.
    EXPECT_THROW(Shm(SefoSharedMemoryObject::createInstance("/a/b", params(true, true), 8)), SefoStdException);
    EXPECT_THROW(Shm(SefoSharedMemoryObject::createInstance("/", params(true, true), 8)), SefoStdException);
    // Copies carry all five flags.
    SefoSharedMemoryObjectCreationParameters p;
    p.setReadOnly(true);
    p.setTruncateInCreation(true);
    const SefoSharedMemoryObjectCreationParameters q(p);
    EXPECT_TRUE(q.isReadOnly());
    EXPECT_TRUE(q.isTruncateInCreation());
    EXPECT_FALSE(q.isReadWrite() || q.isCreateIfNotFound() || q.isFailIfAlreadyExists());

    SefoSharedMemoryObject none(nullptr);
    try {
        none.lock();
        ADD_FAILURE();
    } catch (const SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "The shared memory object is not initialized yet.");
        EXPECT_EQ(e.getClazzName(), "sefo::io::SefoSharedMemoryObject");
    }
}

// Objects found in place are checked before use.
TEST(SefoSharedMemoryObject, ExistingObjectsAreChecked) {
    ShmName empty, small, foreign;
    for (const auto* n : {&empty, &small, &foreign}) {
        const int fd = ::shm_open(n->str().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        if (n == &small) {
            ASSERT_EQ(::ftruncate(fd, 50), 0);
        }
        if (n == &foreign) {
            ASSERT_EQ(::ftruncate(fd, 200), 0);
            if (::geteuid() == 0) {
                ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
            }
        }
        ::close(fd);
    }
    // Size 0: opened but unmapped, so there is no mutex to lock.
    Shm e = openExisting(empty);
    EXPECT_EQ(e->mapped(), nullptr);
    EXPECT_EQ(e->mappedLength(), 0u);
    EXPECT_THROW(e->lock(), SefoIllegalStateException);
    e->close();
    // Smaller than the header: not one of these objects.
    EXPECT_THROW(openExisting(small), SefoIOException);
    if (::geteuid() == 0) {
        EXPECT_THROW(openExisting(foreign), SefoSecurityException);
        EXPECT_THROW(createOrOpen(foreign.str(), 0), SefoSecurityException);
    }
}

TEST(SefoSharedMemoryObject, MutexAndConditionAcrossProcesses) {
    ShmName n;
    Shm a = createExclusive(n, sizeof(int));
    auto* flag = static_cast<volatile int*>(a->mapped());
    *flag = 0;
    a->lock();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        Shm b = openExisting(n);
        auto* f = static_cast<volatile int*>(b->mapped());
        b->lock();  // waits until the parent waits on the condition
        *f = 1;
        b->notify();
        b->unlock();
        b->close();
        ::_exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    while (*flag == 0) {
        a->wait(5000);
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    a->unlock();
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A timed wait ends by itself: its deadline is the time asked after now, on
// the clock the condition measures by, so that it neither returns early nor
// waits on (as a deadline on another clock, or in other units, would).
TEST(SefoSharedMemoryObject, TimedWait) {
    using sefo::io::_shm::posix::SefoPosixSharedMemoryObject;
    const struct {
        timespec now;
        uint32_t ms;
        timespec deadline;
    } cases[] = {
        {{100, 0}, 0, {100, 0}},
        {{100, 5}, 200, {100, 200000005}},
        {{100, 900000000}, 200, {101, 100000000}},
        {{100, 1}, 5000, {105, 1}},
        {{100, 999999999}, 999, {101, 998999999}},
        {{7, 0}, 0xFFFFFFFEu, {7 + 4294967, 294000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const timespec d = SefoPosixSharedMemoryObject::_deadlineAfter(c.now, c.ms);
        EXPECT_EQ(d.tv_sec, c.deadline.tv_sec);
        EXPECT_EQ(d.tv_nsec, c.deadline.tv_nsec);
    }

    ShmName n;
    Shm a = createExclusive(n, 0);
    EXPECT_EQ(a->mappedLength(), 0u);
    EXPECT_NE(a->mapped(), nullptr);
    a->lock();
    for (uint32_t ms : {0u, 200u}) {
        const auto start = std::chrono::steady_clock::now();
        try {
            a->wait(ms);
            ADD_FAILURE() << "nobody notified";
        } catch (const SefoStdException& e) {
            EXPECT_EQ(e.getErrorCode(), ETIMEDOUT);
        }
        // Not before its time; a wait on another clock would not end at all.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms));
    }
    a->unlock();
}

// A holder that dies with the mutex held does not hang the others.
TEST(SefoSharedMemoryObject, DeadHolderIsRecovered) {
    ShmName n;
    Shm a = createExclusive(n, 8);
    EXPECT_EQ(inChild([&]() {
                  Shm b = openExisting(n);
                  b->lock();
                  ::kill(::getpid(), SIGKILL);  // dies holding the mutex, still mapped
                  return 1;
              }),
              -1);
    EXPECT_EQ(inChild([&]() {
                  a->lock();  // would hang for ever without recovery
                  a->unlock();
                  a->lock();
                  a->unlock();
                  return 0;
              }),
              0);
}

// Processes racing to create the same object all share one initialised
// header. A few rounds here; the slow test runs many more, enough to catch a
// half-made object.
TEST(SefoSharedMemoryObject, CreationDoesNotRaceOpeners) {
    raceCreators(3);
}

TEST(SefoSharedMemoryObject, ResizeKeepsDataAndMutex) {
    ShmName n;
    Shm a = createExclusive(n, 16);
    std::memcpy(a->mapped(), "0123456789abcdef", 16);
    a->resize(10000);
    EXPECT_EQ(a->mappedLength(), 10000u);
    EXPECT_EQ(statOf(n.file()).st_size, 10112);
    EXPECT_EQ(std::memcmp(a->mapped(), "0123456789abcdef", 16), 0);
    static_cast<char*>(a->mapped())[9999] = 'z';
    a->resize(4);
    EXPECT_EQ(std::memcmp(a->mapped(), "0123", 4), 0);
    a->lock();
    a->unlock();
    a->close();
}

TEST(SefoSharedMemoryObject, ReadOnlyHasNoLock) {
    ShmName n;
    Shm a = createExclusive(n, 8);
    std::memcpy(a->mapped(), "abc", 4);
    Shm r = openExisting(n, true);
    EXPECT_STREQ(static_cast<const char*>(r->mapped()), "abc");
    // Locking writes into the header, which a read-only mapping cannot.
    EXPECT_THROW(r->lock(), SefoIllegalStateException);
    r->close();
    // A read-only create works the same way.
    ShmName m;
    Shm c(SefoSharedMemoryObject::createInstance(m.str(), params(true, true, true), 8));
    EXPECT_EQ(c->mappedLength(), 8u);
    EXPECT_THROW(c->notify(), SefoIllegalStateException);
    c->close();
}

TEST(SefoSharedMemoryObject, UnlinkAllowsAFreshCreate) {
    ShmName n;
    Shm a = createExclusive(n, 8);
    a->lock();
    a->unlock();
    a->unlink();
    EXPECT_EQ(a->mapped(), nullptr);
    EXPECT_NE(::access(n.file().c_str(), F_OK), 0);
    Shm b = createExclusive(n, 8);
    b->lock();
    b->unlock();
    b->unlink();
}
