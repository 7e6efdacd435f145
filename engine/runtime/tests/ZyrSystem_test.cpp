/*
 * Drives the static ZyrSystem interface through start-up, use and teardown, in plain and in daemon
 * mode. There is one instance per process, so the fixture clears it and the daemon switch after
 * each test. Plain mode takes payload buffers from the heap without a limit; daemon mode books
 * them in the memory manager and counts traffic. The login tests feed fixed groups through
 * FixedGroups, so their answers depend on the lists under test and not on the accounts of the
 * machine.
 */
#include "engine/runtime/process/ZyrSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/interprocess/ZyrMemoryManager.h"
#include "engine/runtime/owners-and-modes/ZyrsaUnixGroupsResolver.h"
#include "engine/runtime/tests/ZyrSystemDaemon.h"
#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::_rt::ZyrMemoryManager;
using _zyr::_rt::ZyrSystem;
using _zyr::_rt::tests::startDaemon;
using _zyr::util::ZyruUnixUserGroupNamePatternList;

namespace {

// Resolver answering fixed group ids for every user.
class FixedGroups : public _zyr::auth::ZyrsaUnixGroupsResolver {
public:
    // A negative reported count means the true size of the list. Any other value is claimed in its
    // place, which lets a test pretend to a huge membership without building it.
    FixedGroups(gid_t primary, std::vector<gid_t> groups, int reported = -1)
        : _primary(primary), _groups(std::move(groups)), _reported(reported) {}
    // On entry count is the room in groups, on return the number of groups the user has. With room
    // for 1 and a list of 2, one id is written, count becomes 2 and the answer is -1.
    int getGroups(const char*, gid_t* primary, gid_t* groups, int* count) override {
        *primary = _primary;
        const int capacity = *count;
        const int total = _reported >= 0 ? _reported : static_cast<int>(_groups.size());
        // The third bound matters when reported exceeds the list: it stops the loop from reading
        // past the end of _groups.
        for (int i = 0; i < total && i < capacity && i < static_cast<int>(_groups.size()); ++i) groups[i] = _groups[i];
        *count = total;
        return total > capacity ? -1 : 0;
    }

private:
    gid_t _primary;
    std::vector<gid_t> _groups;
    int _reported;
};

// No patterns give an empty list, which the login check takes as a list that is not set.
ZyruUnixUserGroupNamePatternList list(bool forUser, std::vector<std::string> patterns) {
    ZyruUnixUserGroupNamePatternList result;
    result.setForUser(forUser);
    for (const auto& p : patterns) result.add(p);
    return result;
}

// teardown removes the instance but leaves the daemon switch on, so init has to follow it;
// otherwise a plain test would start as a daemon after a daemon test.
class ZyrSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ZyrSystem::init(); }
    void TearDown() override {
        ZyrSystem::teardown();
        ZyrSystem::init();
    }
};

TEST_F(ZyrSystemTest, PlainStartUpAnswersTheDefaults) {
    ZyrSystem::setup(0, 0, false);
    ASSERT_NE(ZyrSystem::_getInstance(), nullptr);
    EXPECT_FALSE(ZyrSystem::isDaemon());
    EXPECT_FALSE(ZyrSystem::useProcessSeparation());
    EXPECT_FALSE(ZyrSystem::usePrivilegeSeparation());
    EXPECT_FALSE(ZyrSystem::isProcessSeparationInitialized());
    EXPECT_FALSE(ZyrSystem::isStatLogPerUserInPrivilegeSeparation());
    EXPECT_EQ(ZyrSystem::getProcessSeparationCommand(), nullptr);
    EXPECT_EQ(ZyrSystem::s_getFileOperationLogHandler(), nullptr);
    EXPECT_EQ(ZyrSystem::s_getApplicationStatisticsLogHandler(), nullptr);
    // Plain mode lets nobody log in, not even root, and the refusal is an answer rather than an
    // exception. The minimum ids below have no such answer and throw.
    EXPECT_FALSE(ZyrSystem::canLogin("root", nullptr, 0));
    EXPECT_FALSE(ZyrSystem::canPrivilegeSeparationByUID(5000));
    EXPECT_THROW(ZyrSystem::getMinimumUIDPrivilegeSeparation(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(ZyrSystem::getMinimumGIDPrivilegeSeparation(), sefo::_rt::SefoIllegalStateException);
    EXPECT_FALSE(ZyrSystem::hasNextKelvAffinityIndex());

    // No counting in plain mode; the memory manager is private and unlimited.
    ZyrSystem::updateTx(10);
    EXPECT_EQ(ZyrSystem::_getInstance()->_getStatistics().tx(), 0u);
    ASSERT_NE(ZyrSystem::_getInstance()->_getMemoryManager(), nullptr);
    // A negative limit means that the manager has no limit.
    EXPECT_LT(ZyrSystem::_getInstance()->_getMemoryManager()->getLimit(), 0);
}

TEST_F(ZyrSystemTest, PlainPayloadBuffersComeFromTheHeap) {
    ZyrSystem::setup(0, 0, false);
    void* buffer = ZyrSystem::acquirePayloadBuffer(4096);
    ASSERT_NE(buffer, nullptr);
    ZyrSystem::releasePayloadBuffer(buffer);
    ZyrSystem::releasePayloadBuffer(nullptr);

    bool granted = false;
    // The third argument is 512 here and 0 in the other calls; a request for no bytes still has to
    // give a buffer that can be released.
    void* zero = ZyrSystem::tryToAcquirePayloadBuffer(0, &granted, 512);
    EXPECT_NE(zero, nullptr);  // a real buffer: null would mean failure
    EXPECT_TRUE(granted);
    ZyrSystem::releasePayloadBuffer(zero);

    // A failed allocation is reported: null, and granted so no retry waits for it.
    granted = false;
    EXPECT_EQ(ZyrSystem::tryToAcquirePayloadBuffer(SIZE_MAX, &granted, 0), nullptr);
    EXPECT_TRUE(granted);
    EXPECT_EQ(ZyrSystem::acquirePayloadBuffer(SIZE_MAX), nullptr);
    EXPECT_THROW(ZyrSystem::tryToAcquirePayloadBuffer(1, nullptr, 0), sefo::_rt::SefoNullPointerException);

    // A reservation as large as the type can hold is granted because plain mode records none; the
    // manager's count is still 0 afterwards.
    EXPECT_TRUE(ZyrSystem::reservePayloadBuffer(INT64_MAX));
    ZyrSystem::releasePayloadBufferReservation(INT64_MAX);
    EXPECT_EQ(ZyrSystem::_getInstance()->_getMemoryManager()->getAcquired(), 0);
}

// A chunk buffer given back serves the next chunk of its size, in plain
// mode too, instead of the heap faulting fresh pages in for it.
TEST_F(ZyrSystemTest, PlainChunkBufferGivenBackServesTheNextChunk) {
    ZyrSystem::setup(0, 0, false);
    constexpr size_t CHUNK = 512 * 1024;
    void* first = ZyrSystem::acquirePayloadBuffer(CHUNK);
    ASSERT_NE(first, nullptr);
    // Writing the last byte shows that the whole chunk is usable before it is given back.
    static_cast<char*>(first)[CHUNK - 1] = 'x';
    ZyrSystem::releasePayloadBuffer(first);
    bool granted = false;
    void* again = ZyrSystem::tryToAcquirePayloadBuffer(CHUNK, &granted, 0);
    EXPECT_TRUE(granted);
    EXPECT_EQ(again, first);
    // The spare is in use again, so a second request of the same size must get a different
    // address.
    void* other = ZyrSystem::acquirePayloadBuffer(CHUNK);
    EXPECT_NE(other, first);
    ZyrSystem::releasePayloadBuffer(other);
    ZyrSystem::releasePayloadBuffer(again);
}

TEST_F(ZyrSystemTest, LifeCycleKeepsOneInstance) {
    ZyrSystem::teardown();  // nothing set up: nothing happens
    EXPECT_EQ(ZyrSystem::_getInstance(), nullptr);
    EXPECT_THROW(ZyrSystem::hasNextKelvAffinityIndex(), sefo::_rt::SefoIllegalStateException);
    try {
        ZyrSystem::getNextKelvAffinityIndex();
        FAIL();
    } catch (const sefo::_rt::SefoIllegalStateException& e) {
        EXPECT_NE(std::string(e.what()).find("System is not initialized yet."), std::string::npos) << e.what();
    }

    // The minimum UID of 4321 marks this instance: if the later setup took effect, the value would
    // change.
    startDaemon({}, {}, {}, {}, false, nullptr, -1, 4321);
    ZyrSystem* first = ZyrSystem::_getInstance();
    ZyrSystem::setup(7, 7, true);  // a second start-up changes nothing
    EXPECT_EQ(ZyrSystem::_getInstance(), first);
    EXPECT_EQ(ZyrSystem::getMinimumUIDPrivilegeSeparation(), 4321u);
    EXPECT_STREQ(ZyrSystem::getProcessSeparationCommand(), "sep-cmd");

    ZyrSystem::teardown();
    EXPECT_EQ(ZyrSystem::_getInstance(), nullptr);
    EXPECT_TRUE(ZyrSystem::isDaemon());  // the switch outlives the instance
    EXPECT_THROW(ZyrSystem::usePrivilegeSeparation(), sefo::_rt::SefoIllegalStateException);
    // Without an instance the two permission questions answer no, while the settings throw. A
    // caller that asks during shutdown therefore gets a refusal and no exception.
    EXPECT_FALSE(ZyrSystem::canLogin("root", nullptr, 0));
    EXPECT_FALSE(ZyrSystem::canPrivilegeSeparationByUID(5000));
    // Needs no instance either; the call must simply return.
    ZyrSystem::resetProcessShared();

    ZyrSystem::setup(0, 0, false);
    ASSERT_NE(ZyrSystem::_getInstance(), nullptr);
    // The earlier 4321 is gone. The daemon switch is still on from before, which is why this
    // answers at all where a plain start-up throws.
    EXPECT_EQ(ZyrSystem::getMinimumUIDPrivilegeSeparation(), 1u);  // a fresh instance
}

TEST_F(ZyrSystemTest, HostEncodingRefusesWideCodePages) {
    ZyrSystem::initHostEncoding();
    ZyrSystem::setHostEncoding("utf8");
    std::string codePage;
    ZyrSystem::queryHostEncoding(codePage);
    EXPECT_EQ(codePage, "UTF-8");
    // The spellings vary in case and hyphen, so the refusal cannot rest on one exact name.
    for (const char* wide : {"utf-16", "UTF16", "utf-32", "Utf32"}) {
        EXPECT_THROW(ZyrSystem::setHostEncoding(wide), sefo::_rt::SefoIllegalArgumentException) << wide;
    }
    // A refused name leaves the encoding that was set before it.
    ZyrSystem::queryHostEncoding(codePage);
    EXPECT_EQ(codePage, "UTF-8");
}

TEST_F(ZyrSystemTest, DaemonModeUsesTheManagerAndCounters) {
    // The limit of 100 bytes is used up exactly by the first buffer, so even one more byte is over
    // it.
    startDaemon({}, {}, {}, {}, false, nullptr, 100);
    EXPECT_TRUE(ZyrSystem::usePrivilegeSeparation());
    EXPECT_TRUE(ZyrSystem::isStatLogPerUserInPrivilegeSeparation());
    EXPECT_EQ(ZyrSystem::getMinimumGIDPrivilegeSeparation(), 100u);
    void* buffer = ZyrSystem::acquirePayloadBuffer(100);
    ASSERT_NE(buffer, nullptr);
    ZyrMemoryManager* manager = ZyrSystem::_getInstance()->_getMemoryManager();
    EXPECT_EQ(manager->getAcquired(), 100);
    // Starts as true so that the check below proves the call wrote false. Null with granted false
    // means the limit is reached and a retry may succeed; null with granted true means the
    // allocation itself failed.
    bool granted = true;
    EXPECT_EQ(ZyrSystem::tryToAcquirePayloadBuffer(1, &granted, 0), nullptr);
    EXPECT_FALSE(granted);
    ZyrSystem::releasePayloadBuffer(buffer);
    EXPECT_EQ(manager->getAcquired(), 0);
    // Reservation stays off: always granted, nothing recorded.
    EXPECT_TRUE(ZyrSystem::reservePayloadBuffer(1000));
    EXPECT_EQ(manager->getReserved(), 0);

    ZyrSystem::updateTx(3);
    ZyrSystem::updateRx(4);
    ZyrSystem::updateTxAcquired(5);
    ZyrSystem::updateRxAcquired(6);
    const auto& stats = ZyrSystem::_getInstance()->_getStatistics();
    EXPECT_EQ(stats.tx(), 3u);
    EXPECT_EQ(stats.rx(), 4u);
    EXPECT_EQ(stats.txAcquired(), 5u);
    EXPECT_EQ(stats.rxAcquired(), 6u);
}

// A chunk that finds the payload limit reached waits for a buffer to be
// given back, in waits of at most 16 ms between which it looks for an
// abort: the release ends the wait, and the waiting thread makes no sleep
// by the clock (it slept 16 ms a try).
TEST_F(ZyrSystemTest, AWaitForAPayloadBufferEndsWithABufferGivenBack) {
    startDaemon({}, {}, {}, {}, false, nullptr, 100);
    // Takes all 100 bytes, so the 50 the other thread asks for are refused until this buffer is
    // released.
    void* held = ZyrSystem::acquirePayloadBuffer(100);
    ASSERT_NE(held, nullptr);
    zyrtest::SleepCalls sleeps;
    if (!sleeps.available()) GTEST_SKIP() << sleeps.reason();
    std::atomic<int> waits{0};
    void* got = nullptr;
    std::thread taker([&] {
        // Try, and wait only after a refusal. The loop ends on granted and not on the pointer,
        // since a failed allocation is granted too and would never end the loop otherwise.
        for (bool granted = false;;) {
            got = ZyrSystem::tryToAcquirePayloadBuffer(50, &granted, 0);
            if (granted) return;
            ++waits;
            ZyrSystem::waitForPayloadBuffer();
        }
    });
    {
        // Nobody notifies this condition variable, so the wait simply lasts its 100 ms. It stands
        // in for a sleep call, which would be the very thing the test counts.
        std::mutex lock;
        std::condition_variable never;
        std::unique_lock<std::mutex> quiet(lock);
        never.wait_for(quiet, std::chrono::milliseconds(100));
    }
    EXPECT_GE(waits, 1);
    ZyrSystem::releasePayloadBuffer(held);
    // After the join, got and waits no longer change and can be read here. The bound below is 100
    // / 16 + 2 = 8 in whole numbers: six full slices and two to spare.
    taker.join();
    ASSERT_NE(got, nullptr);
    ZyrSystem::releasePayloadBuffer(got);
    // About one wait a slice until the release: none that spins.
    EXPECT_LE(waits, 100 / 16 + 2);
    EXPECT_EQ(sleeps.calls(), 0);
}

TEST_F(ZyrSystemTest, DisabledMemoryManagerServesDaemonFromTheHeap) {
    // disableMemoryManager changes the whole process, so it runs in a child and the other tests
    // keep their manager.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 1 is a missing buffer, 2 a buffer booked in the manager, 9 an exception.
        int code = 0;
        try {
            ZyrSystem::disableMemoryManager();
            startDaemon({}, {}, {}, {}, false, nullptr, 100);
            void* a = ZyrSystem::acquirePayloadBuffer(100);
            // Two buffers of 100 under a limit of 100 both succeed only if the limit is not
            // applied.
            void* b = ZyrSystem::acquirePayloadBuffer(100);
            if (a == nullptr || b == nullptr) code = 1;
            if (ZyrSystem::_getInstance()->_getMemoryManager()->getAcquired() != 0) code = 2;
            ZyrSystem::releasePayloadBuffer(a);
            ZyrSystem::releasePayloadBuffer(b);
            ZyrSystem::teardown();
        } catch (...) {
            code = 9;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// gid 0 is "root" and gid 1 "daemon" on every Debian system; 4000000000 has no name.
struct LoginCase {
    const char* label;
    // An empty list counts as not set and puts no condition on the login.
    std::vector<std::string> allowUsers, allowGroups, denyUsers, denyGroups;
    gid_t primary;
    std::vector<gid_t> groups;
    // Passed to FixedGroups: -1 reports the size of groups, any other value here replaces it.
    int reported;
    bool expected;
};

// Each case asks for alice. A match in a deny list refuses her even if an allow list names her.
// With both allow lists set she has to pass both: allowed by name but in groups 0 and 1 only, she
// fails against "wheel". A group count over the maximum refuses her with no list set at all.
TEST_F(ZyrSystemTest, LoginCheckRequiresEverySetListToAgree) {
    const gid_t NONE = 4000000000u;
    const std::vector<LoginCase> cases = {
        {"no lists", {}, {}, {}, {}, 0, {}, -1, true},
        {"allow group matches primary", {}, {"root"}, {}, {}, 0, {}, -1, true},
        {"allow group matches supplementary", {}, {"daemon"}, {}, {}, 0, {1}, -1, true},
        {"allow group matches none", {}, {"wheel"}, {}, {}, 0, {1}, -1, false},
        {"user without any group", {}, {"root"}, {}, {}, NONE, {}, -1, false},
        {"denied user also allowed", {"alice"}, {}, {"alice"}, {}, 0, {}, -1, false},
        {"allowed user", {"alice"}, {}, {}, {}, 0, {}, -1, true},
        {"user not allowed", {"bob"}, {}, {}, {}, 0, {}, -1, false},
        {"denied group", {}, {}, {}, {"daemon"}, 0, {1}, -1, false},
        {"allowed user outside allowed groups", {"alice"}, {"wheel"}, {}, {}, 0, {1}, -1, false},
        {"allowed user inside allowed groups", {"alice"}, {"daemon"}, {}, {}, 0, {1}, -1, true},
        {"other user inside allowed groups", {"bob"}, {"daemon"}, {}, {}, 0, {1}, -1, false},
        {"too many groups", {}, {}, {}, {}, 0, {1}, 1001, false},
    };
    for (const LoginCase& c : cases) {
        // Each case starts its own instance and tears it down, so no list or resolver carries over
        // to the next.
        startDaemon(list(true, c.allowUsers), list(false, c.allowGroups), list(true, c.denyUsers),
                    list(false, c.denyGroups), true, new FixedGroups(c.primary, c.groups, c.reported));
        EXPECT_EQ(ZyrSystem::canLogin("alice", nullptr, 0), c.expected) << c.label;
        ZyrSystem::teardown();
    }
}

TEST_F(ZyrSystemTest, LoginCheckWithoutRestrictionsOrResolver) {
    // The deny list names alice, yet she may log in: with restrictions off the lists are not
    // applied.
    startDaemon({}, {}, list(true, {"alice"}), {}, false, nullptr);
    EXPECT_TRUE(ZyrSystem::canLogin("alice", nullptr, 0));  // restrictions off
    ZyrSystem::teardown();
    startDaemon({}, {}, {}, {}, true, nullptr);
    EXPECT_FALSE(ZyrSystem::canLogin("alice", nullptr, 0));  // nothing to resolve groups with
    // The check throws when called directly, whereas canLogin turns the same lack of a resolver
    // into a plain refusal.
    EXPECT_THROW(ZyrSystem::_getInstance()->_checkUnixGroupsResolver(), sefo::_rt::SefoIllegalStateException);
}

namespace {
// Filled by recordLine, a plain function that can carry no state of its own; the test empties it
// before it starts recording.
std::vector<std::string> loggedLines;
void recordLine(const char*, uint64_t, int32_t, const char* text, bool) {
    loggedLines.emplace_back(text);
}
void noSystemLog(int, const char*) {}
}  // namespace

TEST_F(ZyrSystemTest, LoginCheckRefusesTooManyGroupsAsAnAuthenticationFailure) {
    // The same function sits in every slot, so the line is caught whatever level it is logged at.
    const SEFOLogging recording = {recordLine, recordLine, recordLine, recordLine, recordLine,
                                   recordLine, recordLine, recordLine, recordLine};
    loggedLines.clear();
    _SEFOLogSetSystemLogSink(noSystemLog);
    SEFOLogSetCallbackLogging(&recording);
    SEFOLogSetLevel(1);  // below INFO the refusal is logged with its full text
    startDaemon({}, {}, {}, {}, true, new FixedGroups(0, {1}, ZyrSystem::MAX_GROUPS + 1));
    const bool allowed = ZyrSystem::canLogin("alice", nullptr, 0);
    // The logging set-up is put back before the first expectation. The callbacks sit in a local
    // variable, so they must be off before the test returns.
    SEFOLogSetCallbackLogging(nullptr);
    SEFOLogSetLevel(3);
    _SEFOLogSetSystemLogSink(nullptr);
    EXPECT_FALSE(allowed);
    // The prefix stops at ":L", so whatever follows it may change without breaking the test.
    const std::string expected = "_zyr::auth::ZyrsaAuthException @ _zyr::_rt::ZyrSystem:L";
    const std::string message = " : A number of supplemental groups is got over the maximum to query unexpectedly.";
    int found = 0;
    for (const std::string& line : loggedLines) {
        // rfind with position 0 matches at the start of the line only. The total must be exactly
        // 1: the refusal is logged, and logged once.
        found += line.rfind(expected, 0) == 0 && line.find(message) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(found, 1);
}

TEST_F(ZyrSystemTest, MinimumIdsHoldWhateverTheLoginRestrictions) {
    // The bounds are inclusive: with a minimum UID of 1000, 999 is refused and 1000 passes; with
    // the GID minimum of 100, 99 is refused and 100 passes.
    for (bool restrictions : {false, true}) {
        startDaemon({}, {}, {}, {}, restrictions, new FixedGroups(0, {}), -1, 1000);
        EXPECT_FALSE(ZyrSystem::canPrivilegeSeparationByUID(0)) << restrictions;
        EXPECT_FALSE(ZyrSystem::canPrivilegeSeparationByUID(999)) << restrictions;
        EXPECT_TRUE(ZyrSystem::canPrivilegeSeparationByUID(1000)) << restrictions;
        EXPECT_FALSE(ZyrSystem::canPrivilegeSeparationByGID(99)) << restrictions;
        EXPECT_TRUE(ZyrSystem::canPrivilegeSeparationByGID(100)) << restrictions;
        ZyrSystem::teardown();
    }
}

}  // namespace
