/*
 * Checks the memory manager, which hands out buffers and counts their bytes against a limit,
 * within one process or in a shared memory block used by several. _malloc waits while the count is
 * at or over the limit, while _tryMalloc returns at once and says through granted whether waiting
 * makes sense. Reservations are counted separately. In shared use the block's name sits in the
 * static MANAGER_SHM_NAME_, which set-up fills and attaching reads, so the tests that change it
 * must put it back or clear it.
 */
#include "engine/runtime/interprocess/ZyrMemoryManager.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/runtime/interprocess/ZyrInterProcessUtility.h"
#include "engine/runtime/tests/SharedMemoryFile.h"
#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

using _zyr::_rt::ZyrMemoryManager;

namespace {

// Makes a manager with accounting inside this process only. A limit of -1 turns into the largest
// unsigned value and stands for no limit.
std::unique_ptr<ZyrMemoryManager> privateManager(int64_t limit) {
    return std::unique_ptr<ZyrMemoryManager>(
        ZyrMemoryManager::createWithSetup(static_cast<uint64_t>(limit), false, false));
}

using zyrtest::shmExists;

TEST(ZyrMemoryManagerTest, WithoutLimitNothingIsCountedOrRefused) {
    auto mm = privateManager(-1);
    void* a = mm->_malloc(1000);
    bool granted = false;
    void* b = mm->_tryMalloc(5000, 4096, &granted);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(granted);
    EXPECT_EQ(mm->getAcquired(), 0);
    EXPECT_TRUE(mm->_reserve(INT64_MAX / 2));
    // Without a limit, giving back more than was reserved is accepted; with one it throws, as the
    // reservation test shows.
    EXPECT_NO_THROW(mm->_releaseReservation(INT64_MAX));
    mm->_free(a);
    mm->_free(b);
    EXPECT_EQ(mm->getAcquired(), 0);
}

// The test is made on the count before the request: 99 is below 100, so 50 more are granted and
// the count reaches 149. From then on even one byte has to wait.
TEST(ZyrMemoryManagerTest, OneAcquisitionMayPassTheLimitThenRequestsWaitForReleases) {
    auto mm = privateManager(100);
    void* first = mm->_malloc(99);
    void* second = mm->_malloc(50);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mm->getAcquired(), 149);
    EXPECT_EQ(mm->getOwnAcquired(), 149);

    bool granted = true;
    // Null with granted false means try again later. Null with granted true means that no buffer
    // will come.
    EXPECT_EQ(mm->_tryMalloc(1, 0, &granted), nullptr);
    EXPECT_FALSE(granted);

    // A blocked acquisition goes on once a release brings acquired below the limit.
    std::atomic<void*> third{nullptr};
    std::thread waiter([&] { third = mm->_malloc(10); });
    // Gives the thread time to block. If it starts late the check still holds, only the waiting is
    // then not exercised.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(third.load(), nullptr);
    // Brings the count from 149 to 50, below the limit, so the waiting request for 10 goes through
    // and makes it 60. Without a wake-up here, the join would hang.
    mm->_free(first);
    waiter.join();
    ASSERT_NE(third.load(), nullptr);
    EXPECT_EQ(mm->getAcquired(), 60);

    mm->_free(second);
    mm->_free(third.load());
    EXPECT_EQ(mm->getAcquired(), 0);
}

TEST(ZyrMemoryManagerTest, SecondFreeOfABufferChangesNoCount) {
    auto mm = privateManager(1000);
    void* a = mm->_malloc(10);
    void* b = mm->_malloc(20);
    // No buffer is requested between the two releases of this address. A new one could be given
    // the same address, and the second release would then hit a live buffer.
    mm->_free(a);
    EXPECT_EQ(mm->getAcquired(), 20);
    mm->_free(a);  // logged, not freed again
    mm->_free(nullptr);
    EXPECT_EQ(mm->getAcquired(), 20);
    mm->_free(b);
    EXPECT_EQ(mm->getAcquired(), 0);
}

// A chunk-sized buffer given back serves the next request of its size: it
// is counted again only while it is held.
TEST(ZyrMemoryManagerTest, AChunkBufferGivenBackIsReusedAndCountedOnlyWhileHeld) {
    auto mm = privateManager(1 << 30);
    constexpr size_t CHUNK = 512 * 1024;
    void* first = mm->_malloc(CHUNK);
    ASSERT_NE(first, nullptr);
    // Writes the last byte to show that the buffer has its full size.
    static_cast<char*>(first)[CHUNK - 1] = 'x';
    mm->_free(first);
    EXPECT_EQ(mm->getAcquired(), 0);
    bool granted = false;
    void* again = mm->_tryMalloc(CHUNK, 0, &granted);
    // The kept buffer comes back at the same address, and its bytes are counted again.
    EXPECT_EQ(again, first);
    EXPECT_EQ(mm->getAcquired(), static_cast<int64_t>(CHUNK));
    void* other = mm->_malloc(CHUNK / 2);  // another size: a buffer of its own
    EXPECT_NE(other, first);
    EXPECT_EQ(mm->getAcquired(), static_cast<int64_t>(CHUNK + CHUNK / 2));
    mm->_free(again);
    mm->_free(other);
    mm->_free(again);  // a second release of a kept buffer is still refused
    EXPECT_EQ(mm->getAcquired(), 0);
    // The refused second release did not put the buffer aside twice or lose it: it serves once
    // more, and is still held when teardown runs.
    EXPECT_EQ(mm->_malloc(CHUNK), first);
    mm->teardown();
}

TEST(ZyrMemoryManagerTest, FailedHeapAllocationIsNullWithCountsUnchanged) {
    auto mm = privateManager(1000);
    bool granted = false;
    EXPECT_EQ(mm->_tryMalloc(SIZE_MAX, 0, &granted), nullptr);
    EXPECT_TRUE(granted);  // granted with null: no buffer will come
    EXPECT_EQ(mm->_malloc(SIZE_MAX), nullptr);
    // A request that fails must be taken out of the count again, or later callers would wait for
    // bytes that nobody holds.
    EXPECT_EQ(mm->getAcquired(), 0);
    EXPECT_EQ(mm->getOwnAcquired(), 0);
    // A zero-byte request is a real buffer, not a failure.
    void* empty = mm->_malloc(0);
    EXPECT_NE(empty, nullptr);
    mm->_free(empty);
}

TEST(ZyrMemoryManagerTest, NullGrantedPointerIsRefused) {
    // The pointer is required even where no limit applies and each request would be granted.
    auto mm = privateManager(-1);
    EXPECT_THROW(mm->_tryMalloc(10, 0, nullptr), sefo::_rt::SefoNullPointerException);
}

TEST(ZyrMemoryManagerTest, ReservationsAreBoundedByTheLimit) {
    auto mm = privateManager(100);
    // The reserved total must stay below the limit: 100 is refused, 99 fits, and one more would
    // make 100. Unlike _malloc, no single request may pass it.
    EXPECT_FALSE(mm->_reserve(100));
    EXPECT_TRUE(mm->_reserve(99));
    EXPECT_EQ(mm->getReserved(), 99);
    EXPECT_FALSE(mm->_reserve(1));
    try {
        mm->_releaseReservation(100);
        FAIL() << "over-release accepted";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "Size to release in memory manager is over the reserved one already (size=100, reserved =99)."),
                  std::string::npos)
            << e.what();
    }
    // The refused release took nothing off, so the full 99 can still be given back.
    EXPECT_EQ(mm->getReserved(), 99);
    mm->_releaseReservation(99);
    EXPECT_EQ(mm->getReserved(), 0);
    EXPECT_EQ(mm->getAcquired(), 0);
}

TEST(ZyrMemoryManagerTest, TeardownReleasesWaitersAndEndsService) {
    auto mm = privateManager(10);
    // Fills the limit exactly: 10 is not below 10, so the next request has to wait.
    ASSERT_NE(mm->_malloc(10), nullptr);  // left for tear-down to free
    std::atomic<bool> done{false};
    // A starting value other than null, so that the null checked later can only have come from the
    // waiting call.
    void* result = reinterpret_cast<void*>(1);
    std::thread waiter([&] {
        result = mm->_malloc(5);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_FALSE(done.load());
    // Must wake the waiting thread, whose request then ends with null instead of a buffer.
    mm->teardown();
    waiter.join();
    EXPECT_EQ(result, nullptr);
    bool granted = false;
    EXPECT_EQ(mm->_tryMalloc(5, 0, &granted), nullptr);
    // Granted is true after tear-down so that a caller does not keep retrying for memory that will
    // not come.
    EXPECT_TRUE(granted);
}

TEST(ZyrMemoryManagerTest, SharedBlockIsCreatedPrivatelyUnderAFreshNameAndSharedWithChildren) {
    std::unique_ptr<ZyrMemoryManager> first(ZyrMemoryManager::createWithSetup(100, true, true));
    // Set-up has stored the generated name in the static member; the child forked below inherits
    // it and attaches by it.
    const std::string name = ZyrMemoryManager::MANAGER_SHM_NAME_;
    ASSERT_EQ(name.rfind("/zyr_mem_man_", 0), 0u);
    EXPECT_EQ(name.size(), std::string("/zyr_mem_man_").size() + 32);
    mode_t mode = 0;
    ASSERT_TRUE(shmExists(name, &mode));
    EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(first->getReferenceCount(), 1u);

    // A separated process attaches under the inherited name; the creator's
    // limit holds, and it leaves without tear-down as a crashed one would.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Test failures recorded in the child would not reach the parent, so the result travels as
        // exit code. A later failed check overwrites an earlier one, and 9 stands for an
        // exception.
        int code = 0;
        try {
            // Its own limit of 5000 gives way to the block's 100. The object is destroyed at the
            // end of the try block, yet the parent still counts two references: only teardown()
            // gives up a share.
            ZyrMemoryManager attached(5000, true, false);
            if (attached.getReferenceCount() != 2) code = 1;
            if (attached.getLimit() != 100) code = 2;
            if (attached._malloc(30) == nullptr) code = 3;
        } catch (...) {
            code = 9;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child's 30 bytes remain in the shared count though it has ended, while the parent's own
    // count is untouched.
    EXPECT_EQ(first->getAcquired(), 30);
    EXPECT_EQ(first->getOwnAcquired(), 0);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // Clears what the ended child left behind, which no release would otherwise take off.
    first->_resetAllocation();
    EXPECT_EQ(first->getAcquired(), 0);

    // A second initial set-up never attaches to the existing block.
    std::unique_ptr<ZyrMemoryManager> second(ZyrMemoryManager::createWithSetup(100, true, true));
    // The second set-up has replaced the static name; the first manager keeps its block and its
    // count of 2.
    const std::string secondName = ZyrMemoryManager::MANAGER_SHM_NAME_;
    EXPECT_NE(secondName, name);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // Its only reference goes from 1 to 0, so the block is removed.
    second->teardown();
    EXPECT_FALSE(shmExists(secondName));

    // Puts the first block's name back before its manager is torn down, since the static member no
    // longer held it. The count then goes from 2 to 1, and the test has to unlink the block
    // itself.
    ZyrMemoryManager::MANAGER_SHM_NAME_ = name;
    first->teardown();  // the crashed child's share keeps the block
    EXPECT_TRUE(shmExists(name));
    ::shm_unlink(name.c_str());
    ZyrMemoryManager::MANAGER_SHM_NAME_.clear();
}

TEST(ZyrMemoryManagerTest, LastToDetachRemovesTheSharedBlock) {
    std::unique_ptr<ZyrMemoryManager> creator(ZyrMemoryManager::createWithSetup(-1, true, true));
    const std::string name = ZyrMemoryManager::MANAGER_SHM_NAME_;
    ZyrMemoryManager attached(-1, true, false);
    EXPECT_EQ(attached.getReferenceCount(), 2u);
    // The creator leaves first and the block stays: having made it gives no special role, only the
    // count decides. It drops to 1 here and to 0 with the second teardown.
    creator->teardown();
    EXPECT_TRUE(shmExists(name));
    EXPECT_EQ(attached.getReferenceCount(), 1u);
    attached.teardown();
    EXPECT_FALSE(shmExists(name));
    ZyrMemoryManager::MANAGER_SHM_NAME_.clear();
}

TEST(ZyrMemoryManagerTest, AttachingUnderAForeignNameIsRefused) {
    // The static name is shared by the tests in this process, so it is saved and restored around
    // the two bad values: a name with another base, and none at all.
    const std::string saved = ZyrMemoryManager::MANAGER_SHM_NAME_;
    ZyrMemoryManager::MANAGER_SHM_NAME_ = "/other_block";
    EXPECT_THROW(ZyrMemoryManager(0, true, false), sefo::_rt::SefoIllegalStateException);
    ZyrMemoryManager::MANAGER_SHM_NAME_.clear();
    EXPECT_THROW(ZyrMemoryManager(0, true, false), sefo::_rt::SefoIllegalStateException);
    ZyrMemoryManager::MANAGER_SHM_NAME_ = saved;
}

TEST(ZyrMemoryManagerTest, AttachedBlockTooSmallForTheAccountingIsRefused) {
    std::string name;
    // The name is built on the manager's own base, so it passes the name check, and the 8-byte
    // size is what gets the block refused.
    std::unique_ptr<sefo::io::SefoSharedMemoryObject> small(
        _zyr::ipc::ZyrInterProcessUtility::createSharedMemoryObject(ZyrMemoryManager::MANAGER_SHM_NAME_BASE_, 8, name));
    const std::string saved = ZyrMemoryManager::MANAGER_SHM_NAME_;
    ZyrMemoryManager::MANAGER_SHM_NAME_ = name;
    EXPECT_THROW(ZyrMemoryManager(0, true, false), sefo::_rt::SefoRuntimeException);
    ZyrMemoryManager::MANAGER_SHM_NAME_ = saved;
    // The refused attachment leaves the block to its maker, who removes it here.
    small->unlink();
}

}  // namespace
