#include "engine/transfer/reading/ZyrdtLocalCopyWindow.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace zyrdt_local_copy_window_test {

using _zyr::driver::transfer::ZyrdtLocalCopyWindow;
using Clock = std::chrono::steady_clock;

constexpr uint64_t KIB = 1024;

TEST(ZyrdtLocalCopyWindow, ReadsWithinTheBoundAtOnceAndRefusesBeyondItUntilBytesComeBack) {
    ZyrdtLocalCopyWindow window(4 * KIB);
    EXPECT_TRUE(window.reserve(3 * KIB, 0));
    EXPECT_FALSE(window.reserve(2 * KIB, 1000)) << "beyond the bound";
    EXPECT_EQ(window.inFlight(), 3 * KIB);
    window.release(2 * KIB);
    EXPECT_TRUE(window.reserve(2 * KIB, 0));
    EXPECT_EQ(window.inFlight(), 3 * KIB);
    // Giving back more than is counted leaves nothing, never a wrapped count.
    window.release(10 * KIB);
    EXPECT_EQ(window.inFlight(), 0u);
    // A chunk larger than the whole window is taken when nothing is in flight.
    EXPECT_TRUE(window.reserve(8 * KIB, 0));
}

TEST(ZyrdtLocalCopyWindow, AReleaseThatFreesHalfTheWindowWakesTheWaitingReader) {
    ZyrdtLocalCopyWindow window(4 * KIB);
    ASSERT_TRUE(window.reserve(4 * KIB, 0));
    const Clock::time_point start = Clock::now();
    std::future<bool> reader = std::async(std::launch::async, [&] { return window.reserve(2 * KIB, 30000000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    window.release(2 * KIB);
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the reader was not woken";
    EXPECT_TRUE(reader.get());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(window.inFlight(), 4 * KIB);
}

TEST(ZyrdtLocalCopyWindow, AWriterThatGivesNothingBackDoesNotHoldTheReaderUp) {
    ZyrdtLocalCopyWindow window(4 * KIB);
    ASSERT_TRUE(window.reserve(4 * KIB, 0));
    EXPECT_FALSE(window.reserve(KIB, 1000));
    std::this_thread::sleep_for(ZyrdtLocalCopyWindow::STALL_ + std::chrono::milliseconds(20));
    EXPECT_TRUE(window.reserve(KIB, 0)) << "the window forgets what it counted after a stall";
    EXPECT_EQ(window.inFlight(), KIB);
}

// A lent chunk is taken once, by its file, offset and size only; a chunk
// read as usual takes a lending left over back; the source's descriptor
// stays open while a lending holds it and closes with the last one.
TEST(ZyrdtLocalCopyWindow, ALentChunkIsTakenOnceByItsPlaceAndItsSourceClosesWithTheLastHolder) {
    ZyrdtLocalCopyWindow window;
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        auto source = std::make_shared<const ZyrdtLocalCopyWindow::Source>(fd);
        window.lend(7, 0, 100, source);
        window.lend(7, 100, 50, source);
        window.lend(8, 0, 100, source);
    }
    EXPECT_EQ(window.take(7, 0, 99).source, nullptr) << "another size";
    EXPECT_EQ(window.take(9, 0, 100).source, nullptr) << "another file";
    {
        const ZyrdtLocalCopyWindow::Lent second = window.take(7, 100, 50);
        ASSERT_NE(second.source, nullptr);
        EXPECT_EQ(second.source->fd(), fd);
        EXPECT_EQ(second.offset, 100);
        EXPECT_EQ(window.take(7, 100, 50).source, nullptr) << "taken once";
        window.forget(8, 0, 100);
        EXPECT_EQ(window.take(8, 0, 100).source, nullptr) << "forgotten";
        const ZyrdtLocalCopyWindow::Lent first = window.take(7, 0, 100);
        EXPECT_EQ(first.offset, 0);
        EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC) << "held";
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed with the last holder";
}

}  // namespace zyrdt_local_copy_window_test
