// The sending side's session adapter: the order in which the session takes
// its messages, its waits and closing, and the decoding of what the peer
// sends into calls on the sending facade.
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncRequestMessage.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "engine/transfer/session/tests/ZyrpSessionAdapterRig.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/StagedAllocationFailure.h"
#include "testsupport/TempDir.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::driver::transfer::ZyrdtInitiator_;
using _zyr::driver::transfer::initiator::ZyrdtiDataChunk;
using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileRef;
using _zyr::driver::transfer::session::ZyrdtSessionDriver;
using _zyr::driver::transfer::session::ZyrpSessionInitiator_;
using _zyr::proto::ZyrpException;

namespace zyrp_session_initiator_test {

using namespace _zyr::proto::msg;
using transfertest::asReceived;
using transfertest::QueuedMessage;

// The sending facade, unloaded, with a converter for the offers' paths.
class TestInitiator : public ZyrdtInitiator_ {
public:
    explicit TestInitiator(std::unique_ptr<ZyrdtSessionDriver> driver, const _zyr::driver::VuriStringConverter* c)
        : ZyrdtInitiator_(std::move(driver)) {
        _setStringConverter(c);
    }
};

struct Rig {
    explicit Rig(bool signalOnAbort = false, bool withConverter = true) {
        parts.handler.values.initiator = true;
        parts.handler.values.sequence = signalOnAbort;
        parts.session.setNegotiatedProtocolVersion(0x18);
        auto driver = ZyrdtSessionDriver::createInstance(&parts.intercepter, &parts.handler, nullptr, &parts.session,
                                                         false, false, true, nullptr);
        adapter = driver->getInitiator();
        facade = std::make_unique<TestInitiator>(std::move(driver), withConverter ? &converter : nullptr);
        adapter->setSessionDriver(facade.get());
        adapter->setMaximumNumberOfFileRequests(8);
        adapter->requestHeaderBlockSizeSetup(65536, 65536);
    }
    struct Next {
        QueuedMessage fileRequest, syncResponse, chunk, request, signal;
    };
    Next next() {
        ZyrpFileRequestMessage* f = nullptr;
        ZyrpFileSyncResponseMessage* s = nullptr;
        ZyrpDataChunkMessage* d = nullptr;
        ZyrpRequestMessage* r = nullptr;
        ZyrpSignalMessage* g = nullptr;
        adapter->nextMessage(&f, &s, &d, &r, &g);
        return {QueuedMessage(f), QueuedMessage(s), QueuedMessage(d), QueuedMessage(r), QueuedMessage(g)};
    }
    ZyrdtiFileRef file(uint32_t sequence) {
        const _zyr::_rt::ZyrFile f(dir.path());
        return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&f), sequence, "./d", "", true, false, true, false, false,
                                          false, 0, false, false, true);
    }

    // A regular file of the given size, offered by its name.
    ZyrdtiFileRef regular(uint32_t sequence, size_t size) {
        const std::string name = "f" + std::to_string(sequence);
        dir.write(name, std::string(size, 'x'));
        const _zyr::_rt::ZyrFile f(dir.path() + "/" + name);
        return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&f), sequence, "./" + name, "", true, false, false, false,
                                          false, false, 0, false, false, true);
    }

    zyrtest::TempDir dir;
    zyrdttest::DriverParts parts;
    _zyr::driver::VuriStringConverter converter;
    ZyrpSessionInitiator_* adapter = nullptr;
    std::unique_ptr<TestInitiator> facade;
};

uint8_t requestType(QueuedMessage& m) {
    auto received = asReceived(static_cast<ZyrpMultipleFileRequestMessage&>(*m));
    received->resetIterator();
    received->next();
    for (uint8_t type : {1, 2, 4}) {
        if (received->isFileRequestType(type)) return type;
    }
    return 0;
}

TEST(ZyrpSessionInitiator_, TheFileRequestQueuesTakeTurnsAbortsFirstOnceInFour) {
    Rig rig;
    auto a = rig.file(1), b = rig.file(2), c = rig.file(3);
    ASSERT_TRUE(rig.adapter->requestFileRequestToPreConfirm(a.get(), true, false, false, 0));
    ASSERT_TRUE(rig.adapter->requestFileRequestToConfirm(b.get(), true, false, false));
    ASSERT_TRUE(rig.adapter->requestFileRequestToAbort(c.get(), 0xA001));
    // Open bundles are not handed out.
    EXPECT_EQ(rig.next().fileRequest, nullptr);
    EXPECT_EQ(rig.adapter->_getRotation(), 0u);
    rig.adapter->flushFileRequestsToPreConfirm();
    rig.adapter->flushFileRequestsToConfirm();
    rig.adapter->flushFileRequestsToAbort();
    std::vector<uint8_t> order;
    for (int i = 0; i < 3; ++i) {
        auto next = rig.next();
        ASSERT_NE(next.fileRequest, nullptr);
        order.push_back(requestType(next.fileRequest));
    }
    EXPECT_EQ(order, (std::vector<uint8_t>{4, 2, 1}));
    EXPECT_EQ(rig.adapter->_getRotation(), 3u);
}

// An offer asks only for a judgement: offers of files larger than a block
// share one message, while each confirmation of such a file, which lets its
// data go, closes a message of its own.
TEST(ZyrpSessionInitiator_, OffersShareAMessageWhateverTheirFilesLengthsAndConfirmationsDoNot) {
    Rig rig;
    std::vector<ZyrdtiFileRef> files;
    for (uint32_t sequence = 1; sequence <= 6; ++sequence) files.push_back(rig.regular(sequence, 100000));
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(rig.adapter->requestFileRequestToPreConfirm(files[i].get(), true, false, false, 0));
        ASSERT_TRUE(rig.adapter->requestFileRequestToConfirm(files[i + 3].get(), true, false, false));
    }
    rig.adapter->flushFileRequestsToPreConfirm();
    rig.adapter->flushFileRequestsToConfirm();
    std::map<uint8_t, std::vector<uint64_t>> elements;  // request type -> each message's element count
    for (auto next = rig.next(); next.fileRequest != nullptr; next = rig.next()) {
        auto received = asReceived(static_cast<ZyrpMultipleFileRequestMessage&>(*next.fileRequest));
        received->resetIterator();
        received->next();
        elements[received->isFileRequestType(1) ? 1 : 2].push_back(received->getNumberOfFileRequests());
    }
    EXPECT_EQ(elements[1], (std::vector<uint64_t>{3}));
    EXPECT_EQ(elements[2], (std::vector<uint64_t>{1, 1, 1}));
}

TEST(ZyrpSessionInitiator_, AResetGoesOutOnlyBehindWhatWasQueuedBeforeIt) {
    Rig rig;
    ASSERT_TRUE(rig.adapter->requestModuleFinished(1));
    ASSERT_TRUE(rig.adapter->requestReset(0x2FFF));
    ASSERT_TRUE(rig.adapter->requestModuleFinished(2));
    auto first = rig.next();
    EXPECT_NE(first.request, nullptr);
    EXPECT_EQ(first.signal, nullptr);
    auto second = rig.next();
    ASSERT_NE(second.request, nullptr);
    EXPECT_EQ(static_cast<ZyrpRequestMessage&>(*second.request).getOperationModuleControlModuleNumber(), 2);
    ASSERT_NE(second.signal, nullptr);
    EXPECT_EQ(static_cast<ZyrpSignalMessage&>(*second.signal).getResetReason(), 0x2FFF);
}

TEST(ZyrpSessionInitiator_, AbortingSignalsThePeerAndDropsEveryLaterRequest) {
    Rig rig(/*signalOnAbort=*/true);
    auto a = rig.file(1);
    ASSERT_TRUE(rig.adapter->requestFileRequestToAbort(a.get(), 0));
    rig.adapter->abortRequests();
    EXPECT_TRUE(rig.adapter->requestFileRequestToAbort(a.get(), 0));
    EXPECT_TRUE(rig.adapter->requestModuleFinished(3));
    auto next = rig.next();
    EXPECT_EQ(next.fileRequest, nullptr);
    EXPECT_EQ(next.request, nullptr);
    ASSERT_NE(next.signal, nullptr);
    EXPECT_EQ(static_cast<ZyrpSignalMessage&>(*next.signal).getResetReason(), 0x9FFA);
    EXPECT_TRUE(rig.adapter->isNotAnyMoreRequestesPerformed());
}

// A half aborts also because memory has run out; its reset and the
// no-more-messages SIGNAL after it are what end the operation at the peer,
// and one that could not be made left the peer waiting for ever.
TEST(ZyrpSessionInitiator_, AnAbortsSignalsReachTheSessionWhereMemoryHasRunOut) {
    if (!zyrtest::canStageAllocationFailure()) GTEST_SKIP() << "the sanitizer owns the allocator";
    Rig rig(/*signalOnAbort=*/true);
    zyrtest::failNextAllocation();
    const bool queued = rig.adapter->requestReset(0xBFFB);
    EXPECT_TRUE(zyrtest::takeBackAllocationFailure());
    ASSERT_TRUE(queued);
    auto reset = rig.next();
    ASSERT_NE(reset.signal, nullptr);
    EXPECT_EQ(static_cast<ZyrpSignalMessage&>(*reset.signal).getResetReason(), 0xBFFB);
    zyrtest::failNextAllocation();
    rig.adapter->abortRequests();
    EXPECT_TRUE(zyrtest::takeBackAllocationFailure());
    auto last = rig.next();
    ASSERT_NE(last.signal, nullptr);
    EXPECT_EQ(static_cast<ZyrpSignalMessage&>(*last.signal).getResetReason(), 0x9FFA);
}

// The bound given is an hour where the wait must end on something else,
// and the test waits a minute for it: a wait that ends as it should never
// comes near either.
TEST(ZyrpSessionInitiator_, AWaitForRoomIsBoundedAndEndsAsSoonAsTheAdapterCloses) {
    constexpr uint32_t AN_HOUR_USEC = 3'600'000'000u;
    Rig rig;
    // No chunk capacity yet: the chunk queue counts as full, and the wait
    // ends at its default bound.
    auto bounded = std::async(std::launch::async, [&] { rig.adapter->waitForRequestDataChunk(0); });
    EXPECT_EQ(bounded.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    rig.adapter->setDataChunkCapacity(1 << 20);
    rig.adapter->waitForRequestDataChunk(AN_HOUR_USEC);  // not full: at once

    rig.adapter->setDataChunkCapacity(0);
    auto waited = std::async(std::launch::async, [&] { rig.adapter->waitForRequestDataChunk(AN_HOUR_USEC); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    rig.adapter->noFurtherRequests();
    EXPECT_EQ(waited.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    // A wait that begins after the close (a worker that came late to it)
    // does not wait either.
    auto late = std::async(std::launch::async, [&] { rig.adapter->waitForRequestDataChunk(AN_HOUR_USEC); });
    EXPECT_EQ(late.wait_for(std::chrono::minutes(1)), std::future_status::ready);
}

// The session's sending thread waits on the adapter holding its operation,
// and the operation's join waits for it to let go: once the adapter is done
// its wait ends at once, whatever bound the thread's idle pacing gave it,
// and not before (a wait while a notification may still come sleeps).
TEST(ZyrpSessionInitiator_, ADoneAdapterLetsTheSessionsWaitGo) {
    constexpr uint32_t AN_HOUR_USEC = 3'600'000'000u;
    Rig rig;
    rig.adapter->noFurtherRequests();
    EXPECT_EQ(rig.next().request, nullptr);  // the session looks, and then waits
    auto notYet = std::async(std::launch::async, [&] { rig.adapter->waitForNextMessage(AN_HOUR_USEC); });
    EXPECT_EQ(notYet.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    rig.adapter->noFurtherNotification();  // a change: ends that wait
    EXPECT_EQ(notYet.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    auto done = std::async(std::launch::async, [&] { rig.adapter->waitForNextMessage(AN_HOUR_USEC); });
    EXPECT_EQ(done.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) rig.adapter->noTransportWorkAnyMore();
}

// A wait for the end of the work outlasts the requests made meanwhile and
// ends as soon as the last step of the end is taken: no further requests,
// the queued ones taken by the session, no further notifications.
TEST(ZyrpSessionInitiator_, AWaitForTheEndEndsWithTheLastStepOfTheEnd) {
    Rig rig;
    auto a = rig.file(1);
    auto waited = std::async(std::launch::async, [&] { rig.adapter->waitWhileWorking(10'000'000); });
    ASSERT_TRUE(rig.adapter->requestFileRequestToAbort(a.get(), 0));
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    rig.adapter->noFurtherRequests();
    rig.adapter->noFurtherNotification();
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "a request is queued";
    EXPECT_NE(rig.next().fileRequest, nullptr);
    EXPECT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

// How often the calling thread went to sleep of its own accord.
long sleepsOfThisThread() {
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// While another operation negotiates, the session looks at that one alone
// and never takes what this adapter queued: the change ends one wait of the
// session's, and the later waits sleep their time instead of returning at
// once, which kept the sending thread busy on a whole core.
TEST(ZyrpSessionInitiator_, AQueuedMessageTheSessionDoesNotTakeEndsOneWaitOnly) {
    Rig rig;
    ASSERT_TRUE(rig.adapter->requestModuleFinished(1));
    const long before = sleepsOfThisThread();
    rig.adapter->waitForNextMessage(10000);
    const long afterFirst = sleepsOfThisThread();
    for (int i = 0; i < 5; ++i) rig.adapter->waitForNextMessage(10000);
    EXPECT_EQ(afterFirst - before, 0) << "the change not yet seen ends the first wait at once";
    EXPECT_GE(sleepsOfThisThread() - afterFirst, 5);
    // What was queued is still there for the session's next look.
    EXPECT_NE(rig.next().request, nullptr);
}

// The session's thread, woken for each message a worker queues, sleeps
// once in the kernel for it and makes no other system call: the wake-up
// left the adapter's lock marked contended, and the thread's unlock after
// its wait made a call that woke nobody, one more for every message.
TEST(ZyrpSessionInitiator_, TheSessionWokenForAMessageMakesOneSystemCallForEachSleep) {
    constexpr int ROUNDS = 200;
    Rig rig;
    int queued = 0;
    const zyrtest::WaiterCost cost = zyrtest::costOfWaiting(
        ROUNDS,
        [&] {
            rig.adapter->waitForNextMessage(30000000);
            return rig.next().request != nullptr;
        },
        [&] { EXPECT_TRUE(rig.adapter->requestModuleFinished(static_cast<uint8_t>(++queued % 8))); });
    if (cost.calls < 0) GTEST_SKIP() << "futex calls cannot be counted here: " << cost.reason;
    EXPECT_GE(cost.sleeps, ROUNDS);
    EXPECT_LE(cost.calls, cost.sleeps + ROUNDS / 10) << cost.sleeps << " sleeps";
}

// What joins an open bundle (an answer to the peer's sync query, a small
// file's data chunk) leaves the sleeping session asleep, since it could
// take nothing; the flush that follows the last one wakes it with the
// bundle. Each answer, and each chunk, woke it, and it looked and slept
// again for every file of a mirror or of a copy of small files.
TEST(ZyrpSessionInitiator_, WhatJoinsTheOpenBundleLeavesTheSessionAsleep) {
    struct Case {
        const char* what;
        std::function<void(Rig&, uint32_t)> join;
        std::function<void(Rig&)> flush;
        QueuedMessage Rig::Next::*taken;
    };
    const Case cases[] = {
        {"sync answers",
         [](Rig& rig, uint32_t sequence) { ASSERT_TRUE(rig.adapter->respondSyncFile(sequence, 0, false)); },
         [](Rig& rig) { rig.adapter->flushSyncFileResponses(); }, &Rig::Next::syncResponse},
        {"data chunks",
         [](Rig& rig, uint32_t sequence) {
             constexpr size_t SIZE = 100;
             ZyrdtiDataChunk chunk;
             chunk.setFileSequence(sequence);
             chunk.setSourceInfo(0, SIZE);
             chunk.setData(static_cast<uint8_t*>(_zyr::_rt::ZyrSystem::acquirePayloadBuffer(SIZE)), SIZE);
             ASSERT_TRUE(rig.adapter->requestDataChunk(&chunk));
         },
         [](Rig& rig) { rig.adapter->flushDataChunks(); }, &Rig::Next::chunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.adapter->setDataChunkCapacity(1 << 20);
        rig.adapter->requestContentBlockSizeSetup(65536, 65536);
        std::atomic<pid_t> tid{0};
        std::atomic<bool> woken{false};
        rig.next();  // what the set-up queued is seen
        auto session = std::async(std::launch::async, [&] {
            tid = zyrtest::currentThreadId();
            rig.adapter->waitForNextMessage(30000000);
            woken = true;
            return rig.next();
        });
        while (tid == 0) std::this_thread::yield();
        ASSERT_TRUE(zyrtest::waitUntilAsleep(tid)) << "the session's wait ended at once";
        for (uint32_t sequence = 1; sequence <= 4; ++sequence) c.join(rig, sequence);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(woken) << "woken by what the session could not take";
        c.flush(rig);
        ASSERT_EQ(session.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        Rig::Next next = session.get();
        EXPECT_NE(next.*c.taken, nullptr);
    }
}

TEST(ZyrpSessionInitiator_, ShuttingDownWithWaitEndsWhenTheTransportGoes) {
    Rig rig;
    auto a = rig.file(1);
    ASSERT_TRUE(rig.adapter->requestFileRequestToAbort(a.get(), 0));
    auto waited = std::async(std::launch::async, [&] { rig.adapter->shutdownFileRequests(true); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    rig.adapter->noTransportWorkAnyMore();
    EXPECT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(ZyrpSessionInitiator_, AFileResponseWithBothFlagsIsARejectionAndOneWithNeitherIsRefused) {
    Rig rig;
    std::unique_ptr<ZyrpMultipleFileResponseMessage> built(ZyrpMultipleFileResponseMessage::createInstance());
    built->setFileSequence(1);
    built->setResponseFlags(0x01 | 0x02);
    built->setError(0xA001);
    built->fixFileResponse();
    // The facade refuses an answer that is both accepted and rejected.
    EXPECT_NO_THROW(rig.adapter->notifyFileResponse(asReceived(*built).get()));

    std::unique_ptr<ZyrpMultipleFileResponseMessage> neither(ZyrpMultipleFileResponseMessage::createInstance());
    neither->setFileSequence(2);
    neither->setResponseFlags(0x80);
    neither->fixFileResponse();
    EXPECT_THROW(rig.adapter->notifyFileResponse(asReceived(*neither).get()), ZyrpException);
}

TEST(ZyrpSessionInitiator_, TheFacadesFailuresAndBadModuleNumbersReachTheSessionAsProtocolFailures) {
    // A facade without a converter cannot read the peer's path: its
    // refusal becomes the cause.
    Rig rig(false, /*withConverter=*/false);
    std::unique_ptr<ZyrpSingleFileSyncRequestMessage> query(ZyrpSingleFileSyncRequestMessage::createInstance(
        _zyr::proto::msg::ZyrpMessageHeader::createInstance(false), 0x80000001u));
    query->setPath('/', 3, "./a");
    try {
        rig.adapter->notifyFileSyncRequest(asReceived(*query).get());
        FAIL() << "no failure";
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0);
        EXPECT_NE(dynamic_cast<const sefo::_rt::SefoIllegalStateException*>(&e.getCause()), nullptr);
    }

    std::unique_ptr<ZyrpRequestMessage> module(ZyrpRequestMessage::createInstance(false));
    module->setOperationModuleControlFlags(0x40);
    module->setOperationModuleControlModuleNumber(0);
    EXPECT_THROW(rig.adapter->notifyRequest(module.get()), ZyrpException);
}

TEST(ZyrpSessionInitiator_, OnlyAResetSignalIsDeliveredAndTheNoMoreMessagesOneEndsNotifications) {
    Rig rig;
    std::unique_ptr<ZyrpSignalMessage> plain(ZyrpSignalMessage::createInstance(0x9FFA, false));
    plain->cleaReset();
    rig.adapter->notifySignal(plain.get());
    EXPECT_FALSE(rig.adapter->isNotAnyMoreNotificationArizes());
    std::unique_ptr<ZyrpSignalMessage> last(ZyrpSignalMessage::createInstance(0x9FFA, false));
    last->setReset(0x9FFA);
    rig.adapter->notifySignal(last.get());
    EXPECT_TRUE(rig.adapter->isNotAnyMoreNotificationArizes());
}

}  // namespace zyrp_session_initiator_test
