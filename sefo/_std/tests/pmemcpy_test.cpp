// Parallel memory copy: the split into pieces, copies in every wait mode,
// which thread copies, and the pool's life over nested setups.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>
#include <random>
#include <vector>

#include "sefo/_std/pmemcpy.h"

namespace {

std::vector<size_t> plan(size_t length, int32_t workers) {
    std::vector<size_t> pieces(static_cast<size_t>(workers > 0 ? workers : 1));
    pieces.resize(static_cast<size_t>(_mt_plan(length, workers, pieces.data())));
    return pieces;
}

size_t threadCount() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)e;
        ++n;
    }
    return n;
}

// The thread count once it has settled at `expected`: a joined thread can
// still be listed for a moment while the kernel finishes removing it.
size_t threadCountSettlingAt(size_t expected) {
    size_t n = threadCount();
    for (int i = 0; i < 200 && n != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        n = threadCount();
    }
    return n;
}

std::atomic<pid_t> g_faultingThread{0};
void* g_protected = nullptr;
size_t g_protectedSize = 0;

// Records which thread wrote into the read-only target, then lets it write.
void onFault(int, siginfo_t*, void*) {
    g_faultingThread = static_cast<pid_t>(syscall(SYS_gettid));
    mprotect(g_protected, g_protectedSize, PROT_READ | PROT_WRITE);
}

// The thread that performs a copy of length bytes.
pid_t copyingThread(size_t length) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t span = (length + page - 1) / page * page;
    void* target = mmap(nullptr, span, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    g_protected = target;
    g_protectedSize = span;
    std::vector<char> source(length, 'x');
    struct sigaction sa {
    }, old{};
    sa.sa_sigaction = onFault;
    sa.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &sa, &old);
    g_faultingThread = 0;
    void* r = _mt_memcpy(target, source.data(), length);
    sigaction(SIGSEGV, &old, nullptr);
    EXPECT_EQ(r, target);
    EXPECT_EQ(std::memcmp(target, source.data(), length), 0);
    munmap(target, span);
    return g_faultingThread;
}

}  // namespace

TEST(pmemcpy, SplitsIntoPiecesOfAtLeastTheMinimum) {
    struct Case {
        size_t length;
        int32_t workers;
        std::vector<size_t> pieces;
    } cases[] = {
        {100000, 4, {25000, 25000, 25000, 25000}},
        {100003, 4, {25001, 25001, 25001, 25000}},
        {40000, 4, {16384, 16384, 7232}},
        {16384 * 4 - 1, 4, {16384, 16384, 16384, 16383}},
        {16384 * 3, 3, {16384, 16384, 16384}},
        {5, 8, {5}},
        {0, 4, {}},
        {1 << 20, 1, {1 << 20}},
    };
    for (const auto& c : cases) EXPECT_EQ(plan(c.length, c.workers), c.pieces) << c.length << "/" << c.workers;
}

TEST(pmemcpy, CopiesExactlyInEveryMode) {
    struct Mode {
        int32_t threads;
        int32_t waitType;
        uint32_t expiration;
        int direct;
    } modes[] = {
        {0, 0, 1000000, 0},      // no pool: plain copies
        {4, 1, 0, 0},            // polling
        {4, 0, 1000000, 0},      // timed waiting, 1 ms steps
        {3, 0, 2000000000u, 0},  // a step above one second
        {1, 0, 1000000, 0},      // one worker through the pool
        {1, 0, 1000000, 1},      // one worker, copied directly
    };
    std::mt19937 rng(5);
    std::vector<unsigned char> source((1 << 20) + 64);
    for (auto& b : source) b = static_cast<unsigned char>(rng());
    for (const auto& m : modes) {
        ASSERT_EQ(_mt_setup(m.threads, m.waitType, m.expiration, m.direct), 0);
        for (size_t length : {size_t(0), size_t(1), size_t(16383), size_t(40000), size_t(100003), size_t(1 << 20)}) {
            std::vector<unsigned char> target(length + 16, 0xEE);
            // Odd offsets on both sides, guard bytes around the target.
            void* r = _mt_memcpy(target.data() + 3, source.data() + 5, length);
            EXPECT_EQ(r, target.data() + 3);
            EXPECT_EQ(std::memcmp(target.data() + 3, source.data() + 5, length), 0)
                << "threads " << m.threads << " wait " << m.waitType << " length " << length;
            EXPECT_EQ(target[2], 0xEE);
            EXPECT_EQ(target[length + 3], 0xEE);
        }
        EXPECT_EQ(_mt_teardown(), 0);
    }
}

TEST(pmemcpy, SingleWorkerCopiesInTheCallerOnlyWhenDirect) {
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    ASSERT_EQ(_mt_setup(1, 0, 1000000, 1), 0);
    EXPECT_EQ(copyingThread(50000), self);
    ASSERT_EQ(_mt_teardown(), 0);

    ASSERT_EQ(_mt_setup(1, 0, 1000000, 0), 0);
    pid_t worker = copyingThread(50000);
    EXPECT_NE(worker, 0);
    EXPECT_NE(worker, self);
    ASSERT_EQ(_mt_teardown(), 0);
}

TEST(pmemcpy, PoolLivesUntilTheLastTeardownWithTheFirstSettings) {
    const size_t base = threadCount();
    ASSERT_EQ(_mt_setup(3, 0, 1000000, 0), 0);
    EXPECT_EQ(threadCount(), base + 3);
    ASSERT_EQ(_mt_setup(6, 1, 0, 1), 0);  // only counted
    EXPECT_EQ(threadCount(), base + 3);
    std::vector<char> a(200000, 'a'), b(200000);
    EXPECT_EQ(_mt_memcpy(b.data(), a.data(), a.size()), b.data());
    EXPECT_EQ(a, b);
    EXPECT_EQ(_mt_teardown(), 0);
    EXPECT_EQ(threadCount(), base + 3);
    EXPECT_EQ(_mt_teardown(), 0);
    EXPECT_EQ(threadCountSettlingAt(base), base);
    // Without users the copy is plain, and an extra teardown changes nothing.
    EXPECT_EQ(_mt_teardown(), 0);
    std::fill(b.begin(), b.end(), 0);
    EXPECT_EQ(_mt_memcpy(b.data(), a.data(), a.size()), b.data());
    EXPECT_EQ(a, b);
}
