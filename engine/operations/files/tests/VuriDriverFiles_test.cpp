/*
 * Pins down the containers and counters that carry the files of an operation: the state of a
 * single file, the input list, the map by number, the queue and the sequence generators. Map and
 * queue start with capacity 0 and refuse everything until setCapacity is called. They hold plain
 * pointers, so most tests keep the files in unique_ptrs, and only the test of the map's destruct
 * calls hands ownership over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/files/VuriInputFileList.h"
#include "engine/operations/files/VuriOperationFile.h"
#include "engine/operations/files/VuriOperationFileMap.h"
#include "engine/operations/queues/VuriOperationFileQueue.h"
#include "engine/operations/files/VuriOperationFileSequenceGenerator.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriFile;
using _zyr::driver::VuriInputFile;
using _zyr::driver::VuriInputFileList;
using _zyr::driver::VuriOperationFile;
using _zyr::driver::VuriOperationFileMap;
using _zyr::driver::VuriOperationFileQueue;
using _zyr::driver::VuriOperationFileSequenceGenerator;

namespace vuri_driver_files_test {

// The caller owns the result: it goes into a unique_ptr, or into a map whose _destructFiles or
// _destruct will delete it.
VuriOperationFile* opFile(const std::string& path) {
    return new VuriOperationFile(ZyrFile(path));
}

TEST(VuriOperationFile, StateReasonCloneAndLeadingDotSlash) {
    std::unique_ptr<VuriOperationFile> file(opFile("/a/b"));
    EXPECT_EQ(file->getState(), 0);
    // Starts at 9, a value the file never had, so that reading 0 proves the old state was written
    // out.
    uint8_t previous = 9;
    file->_updateState(3, &previous);
    EXPECT_EQ(previous, 0);
    file->_updateState(4, uint16_t{0xA003}, &previous);
    EXPECT_EQ(previous, 3);
    EXPECT_EQ(file->getState(), 4);
    EXPECT_EQ(file->getReason(), 0xA003);
    // An operation file refuses to be cloned, whereas the plain VuriFile below gives a copy with
    // the same path.
    EXPECT_THROW(file->createClone(), sefo::_rt::SefoRuntimeException);

    const std::unique_ptr<VuriFile> plain(VuriFile("/x/y").createClone());
    EXPECT_EQ(plain->getPath(), "/x/y");

    struct Case {
        const char* in;
        const char* out;
    };
    // At most one leading "./" is taken off: "././a" keeps its second one, and ".//a" becomes
    // "/a". A "./" further in, as in "a/./b", stays.
    for (const Case& c :
         std::vector<Case>{{"./a", "a"}, {"././a", "./a"}, {".//a", "/a"}, {".", "."}, {"a/./b", "a/./b"}, {"", ""}}) {
        EXPECT_EQ(VuriOperationFile::normalizePrefixedPathSeparator(c.in), c.out) << c.in;
    }
    // Taking the prefix off "./" would leave an empty path, so it is an error, while a path that
    // is empty from the start is returned unchanged.
    EXPECT_THROW(VuriOperationFile::normalizePrefixedPathSeparator("./"), sefo::_rt::SefoIllegalArgumentException);
}

TEST(VuriInputFileList, WalkerReceivesFilesAddedAfterItCaughtUp) {
    VuriInputFileList list;
    list.resetIterator();
    // Having no next file is a passing state, not the end: hasNext turns true again with the next
    // add. Calling next() in that state throws.
    EXPECT_FALSE(list.hasNext());
    EXPECT_THROW(list.next(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(list.add(nullptr), sefo::_rt::SefoNullPointerException);

    list.add(new VuriInputFile("/one"));  // added after the reset of an empty list
    ASSERT_TRUE(list.hasNext());
    EXPECT_EQ(list.next()->getPath(), "/one");
    EXPECT_FALSE(list.hasNext());
    list.add(new VuriInputFile("/two"));
    list.add(new VuriInputFile("/three"));
    EXPECT_EQ(list.next()->getPath(), "/two");
    EXPECT_EQ(list.next()->getPath(), "/three");
    // The index is that of the file handed out last, counted from 0: after three files it is 2
    // while the size is 3.
    EXPECT_EQ(list.getIndex(), 2u);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FALSE(list.isSupplyFinished());
    list.finishSupply();
    EXPECT_TRUE(list.isSupplyFinished());
    // Rewinding still works after the supply is finished, and the files already handed out are
    // still in the list.
    list.resetIterator();
    EXPECT_EQ(list.next()->getPath(), "/one");
}

TEST(VuriOperationFileMap, BoundedByCapacityAndHardLimit) {
    VuriOperationFileMap map;
    std::unique_ptr<VuriOperationFile> a(opFile("/a")), b(opFile("/b")), c(opFile("/c"));
    // Refused because the capacity is still 0.
    EXPECT_FALSE(map.put(1, a.get()));
    map.setCapacity(2);
    EXPECT_TRUE(map.put(1, a.get()));
    EXPECT_TRUE(map.put(2, b.get()));
    EXPECT_FALSE(map.put(3, c.get()));
    EXPECT_FALSE(map.put(1, c.get()));  // full: even a replacement is refused
    // Removing 2 leaves one entry of two, so the put under the taken key 1 now passes: it hands
    // back the old file, and the size stays 1.
    EXPECT_EQ(map.remove(2), b.get());
    VuriOperationFile* replaced = nullptr;
    EXPECT_TRUE(map.put(1, c.get(), &replaced));
    EXPECT_EQ(replaced, a.get());
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.get(1), c.get());
    // Asked twice on purpose: get leaves the entry in place, unlike remove.
    EXPECT_EQ(map.get(1), c.get());
    EXPECT_EQ(map.remove(7), nullptr);
    EXPECT_EQ(map.remove(1), c.get());

    // A capacity above the hard limit does not raise it: keys 0 to MAXIMUM_ENTRIES_ - 1 fit, and
    // the next one is refused. The same file stands under every key and belongs to its unique_ptr,
    // so the map must not be told to delete its files here.
    map.setCapacity(200000);
    for (uint32_t i = 0; i < VuriOperationFileMap::MAXIMUM_ENTRIES_; ++i) {
        ASSERT_TRUE(map.put(i, a.get()));
    }
    EXPECT_FALSE(map.put(VuriOperationFileMap::MAXIMUM_ENTRIES_, a.get()));
    EXPECT_FALSE(map._cond_satisfied_to_put());
}

TEST(VuriOperationFileMap, WaitForPutWakesOnRemove) {
    VuriOperationFileMap map;
    map.setCapacity(1);
    std::unique_ptr<VuriOperationFile> a(opFile("/a"));
    ASSERT_TRUE(map.put(1, a.get()));
    // The removal may come before or during the wait. If it comes first, waitForPut finds room and
    // returns; if not, it has to be woken. The limit of 60,000,000 microseconds is one minute.
    std::thread remover([&] { map.remove(1); });
    // Wakes on the removal (or, at worst, after the time): no deadlock, no loop.
    map.waitForPut(60ULL * 1000 * 1000);
    remover.join();
    map.waitForPut(0);  // room now: returns at once
    EXPECT_TRUE(map._cond_satisfied_to_put());
}

TEST(VuriOperationFileMap, DestructDeletesWhatIsLeft) {
    VuriOperationFileMap map;
    map.setCapacity(4);
    map.put(1, opFile("/a"));
    map.put(2, opFile("/b"));
    // Deletes the files and empties the map but keeps the capacity of 4, which is why the next put
    // is accepted; _destruct also sets the capacity back to 0.
    map._destructFiles();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_TRUE(map.put(3, opFile("/c")));
    map._destruct();
    EXPECT_FALSE(map.put(4, nullptr));  // capacity back to 0
}

TEST(VuriOperationFileQueue, FirstInFirstOutWithinItsCapacity) {
    VuriOperationFileQueue queue;
    std::unique_ptr<VuriOperationFile> a(opFile("/a")), b(opFile("/b")), c(opFile("/c"));
    EXPECT_FALSE(queue.offer(a.get()));
    queue.setCapacity(2);
    EXPECT_TRUE(queue.offer(a.get()));
    {
        // offerInLock expects the caller to hold the queue's mutex. The block ends the guard
        // before size and poll are called without it.
        std::lock_guard<std::mutex> guard(queue.getMutex());
        EXPECT_TRUE(queue.offerInLock(b.get()));
        EXPECT_FALSE(queue.offerInLock(c.get()));
    }
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.poll(), a.get());
    EXPECT_EQ(queue.poll(), b.get());
    EXPECT_EQ(queue.poll(), nullptr);
}

TEST(VuriOperationFileSequenceGenerator, SidesNeverCollide) {
    // The maximum 0x7FFFFFFF keeps the counter in the lower 31 bits, so the top bit comes from the
    // prefix alone: the first numbers are 1 and 0x80000000 | 1 = 0x80000001.
    VuriOperationFileSequenceGenerator initiator(0x7FFFFFFF, 0);
    VuriOperationFileSequenceGenerator responder(0x7FFFFFFF, 0x80000000);
    EXPECT_EQ(initiator.next(), 1u);
    EXPECT_EQ(responder.next(), 0x80000001u);
    // A copy takes over the counter as well, so it goes on with 2 instead of starting again.
    VuriOperationFileSequenceGenerator copy(responder);
    EXPECT_EQ(copy.next(), 0x80000002u);
    // With a maximum of 2 the numbers run 1, 2, 1; 0 is never given out.
    _zyr::driver::VuriSequenceGenerator small(2, 0);
    EXPECT_EQ(small.next(), 1u);
    EXPECT_EQ(small.next(), 2u);
    EXPECT_EQ(small.next(), 1u);
}

}  // namespace vuri_driver_files_test
