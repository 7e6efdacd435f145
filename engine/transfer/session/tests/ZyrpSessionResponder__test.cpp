// The receiving side's session adapter: what it queues for the session,
// and each received message decoded into calls on the receiving facade.
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/protocol/bodies/file/ZyrpStructDirectoryRequestExtensionBody.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/transfer/session/queues/ZyrpDataChunkMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferPreConfirmMessageQueue.h"
#include "engine/transfer/session/tests/SendingChunk.h"
#include "engine/transfer/session/tests/ZyrpSessionAdapterRig.h"
#include "engine/operations/halves/VuriHostPath.h"
#include "testsupport/StagedAllocationFailure.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::driver::transfer::initiator::ZyrdtiDataChunk;
using _zyr::driver::transfer::session::ZyrpSessionResponder_;
using _zyr::proto::ZyrpException;

namespace zyrp_session_responder_test {

using namespace _zyr::proto::msg;
using transfertest::asReceived;
using transfertest::QueuedMessage;
using transfertest::RecordingResponder;

using Extra = _zyr::driver::transfer::session::mq::VuriTransferPreConfirmMessageQueue;
using DirectoryRequest = _struct::body::ZyrpStructDirectoryRequestExtensionBody;

struct Rig {
    explicit Rig(bool loopback = false, bool signalOnAbort = false) : adapter(loopback, signalOnAbort) {
        adapter.setSessionDriver(&facade);
        adapter.setMaximumNumberOfFileResponses(8);
        adapter.requestHeaderBlockSizeSetup(4096, 65536);
    }
    // One nextMessage call for every kind.
    struct Next {
        QueuedMessage response, sync, request, signal;
    };
    Next next() {
        ZyrpFileResponseMessage* r = nullptr;
        ZyrpFileSyncRequestMessage* s = nullptr;
        ZyrpRequestMessage* q = nullptr;
        ZyrpSignalMessage* g = nullptr;
        adapter.nextMessage(&r, &s, &q, &g);
        return {QueuedMessage(r), QueuedMessage(s), QueuedMessage(q), QueuedMessage(g)};
    }
    RecordingResponder facade;
    ZyrpSessionResponder_ adapter;
};

void addElement(ZyrpMultipleFileRequestMessage& m, uint32_t sequence, uint8_t type, char separator,
                const std::string& path) {
    m.setFileSequence(sequence);
    m.setFileRequestType(type);
    m.setPath(separator, static_cast<uint16_t>(path.size()), path.data(), true, false, true, true);
}

TEST(ZyrpSessionResponder_, AFileRequestElementReachesTheFacadeWithItsDirectoriesFirst) {
    Rig rig;
    std::unique_ptr<ZyrpMultipleFileRequestMessage> built(ZyrpMultipleFileRequestMessage::createInstance());
    addElement(*built, 7, 1, '\\', "top\\sub\\name");
    built->setFileLength(1234);
    built->setLastModified(1700000000);
    built->setSourceIndex(2);
    built->setResumeRequestFlags(0x80);
    for (const std::string dir : {"top", "top\\sub"}) {
        built->setDirectoryRequestFlags(DirectoryRequest::FLAGS_IFMADE_);
        built->setDirectoryRequestPath(static_cast<uint16_t>(dir.size()), dir.data());
        built->fixDirectoryRequest();
    }
    built->setTransferFileRequestExtraOptionsFlags(Extra::ENTERS_DIRECTORY_ | Extra::INCLUDES_SOURCE_DIRECTORY_NAME_);
    built->fixExtraOptions();
    built->setFileAbortReason(0x2003);
    built->fixFileRequest();
    // A confirm carries no length even when the element has one; its
    // digest (SHA-256) reaches the facade whole, 32 bytes.
    addElement(*built, 8, 2, '/', "plain/name");
    built->setFileLength(99);
    const std::string digest(32, 'd');
    built->setDigest(7, 31, digest.data());
    built->fixFileRequest();

    rig.adapter.notifyFileRequest(asReceived(*built).get());
    EXPECT_EQ(rig.facade.calls,
              (std::vector<std::string>{
                  "notifyDirectoryRequest 10 0:0 top 1",
                  "notifyDirectoryRequest 10 0:0 top/sub 1",
                  "notifyFileRequest 7 src=2 kind=100 path=top/sub/name target=- as=1000011 digest=0:0 len=1234 "
                  "attrs=0:0 mtime=1700000000 resume=1 dirs=0 extra=101 abort=8195",
                  "notifyFileRequest 8 src=0 kind=010 path=plain/name target=- as=1000011 digest=7:32 len=0 attrs=0:0 "
                  "mtime=- resume=0 dirs=0 extra=000 abort=0",
              }));
}

// A file's name is read whole where the peer's message holds it, a zero
// byte kept for the receiver to refuse: the one allocation is the name
// made (it was first copied into a protocol string of its own, and wiped).
TEST(ZyrpSessionResponder_, AFilesNameIsReadFromTheMessageWithOneAllocation) {
    if (zyrtest::allocationsMade() < 0) GTEST_SKIP() << "the sanitizer owns the allocator";
    RecordingResponder facade;
    const std::string name("a-folder-of-some-length\\with\0a-zero-and-a-file", 46);
    const long long before = zyrtest::allocationsMade();
    const std::string read = _zyr::driver::hostPath(facade, static_cast<uint16_t>(name.size()),
                                                    reinterpret_cast<const uint8_t*>(name.data()), '\\', true);
    EXPECT_EQ(zyrtest::allocationsMade() - before, 1);
    EXPECT_EQ(read, std::string("a-folder-of-some-length/with\0a-zero-and-a-file", 46));
    EXPECT_EQ(_zyr::driver::hostPath(facade, 0, nullptr, '/', true), "");
}

TEST(ZyrpSessionResponder_, AFacadeFailureReachesTheSessionAsAProtocolFailureWithItsCause) {
    Rig rig;
    rig.facade.failFileRequest = true;
    std::unique_ptr<ZyrpMultipleFileRequestMessage> built(ZyrpMultipleFileRequestMessage::createInstance());
    addElement(*built, 1, 1, '/', "a");
    built->fixFileRequest();
    try {
        rig.adapter.notifyFileRequest(asReceived(*built).get());
        FAIL() << "no failure";
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0);
        EXPECT_TRUE(e.hasCause());
    }

    std::unique_ptr<ZyrpRequestMessage> module(ZyrpRequestMessage::createInstance(false));
    module->setOperationModuleControlFlags(0x40);
    module->setOperationModuleControlModuleNumber(0);
    EXPECT_THROW(rig.adapter.notifyRequest(module.get()), ZyrpException);
    module->setOperationModuleControlModuleNumber(5);
    module->setFlags(ZyrpRequestMessage::FLAGS_FIN_);
    rig.adapter.notifyRequest(module.get());
    EXPECT_EQ(rig.facade.calls, (std::vector<std::string>{"notifyRequestModuleFinished 5", "notifyRequest 1"}));
}

TEST(ZyrpSessionResponder_, AReceivedChunkReachesTheWriterInItsReceiveBlockWithoutACopy) {
    // A chunk read from the wire holds no buffers of its own, on a loopback
    // too: the writer is then given pointers into its receive block.
    for (const bool loopback : {false, true}) {
        SCOPED_TRACE(loopback ? "loopback" : "network");
        Rig rig(loopback);
        const std::string payload = "0123456789abcdef";
        std::unique_ptr<ZyrpSingleDataChunkMessage> built(ZyrpSingleDataChunkMessage::createInstance(3));
        auto* data = static_cast<uint8_t*>(_zyr::_rt::ZyrSystem::acquirePayloadBuffer(payload.size()));
        std::copy(payload.begin(), payload.end(), data);
        built->setData(4096, payload.size(), data);
        built->setSourceInfo(1 << 20);
        built->setFin(4096 + payload.size(), 0, 0, nullptr);
        auto received = asReceived(*built);
        const uint8_t* where = received->getDataPtr();

        rig.adapter.notifyDataChunk(received.get());
        ASSERT_EQ(rig.facade.chunks.size(), 1u);
        EXPECT_EQ(rig.facade.chunks[0].data, where);
        EXPECT_NE(rig.facade.chunks[0].receiveBuffer, nullptr);
        EXPECT_EQ(rig.facade.calls.back(),
                  "notifyDataChunk 3 off=4096 len=16 data=" + payload + " source=1048576 digest=0:0 fin=4112 op=0");
    }
}

TEST(ZyrpSessionResponder_, OnALoopbackTheChunksOwnBuffersPassOn) {
    Rig rig(/*loopback=*/true);
    std::unique_ptr<ZyrpSingleDataChunkMessage> chunk(ZyrpSingleDataChunkMessage::createInstance(4));
    auto* data = static_cast<uint8_t*>(_zyr::_rt::ZyrSystem::acquirePayloadBuffer(3));
    std::copy_n("xyz", 3, data);
    chunk->setData(0, 3, data);
    rig.adapter.notifyDataChunk(chunk.get());
    ASSERT_EQ(rig.facade.chunks.size(), 1u);
    EXPECT_EQ(rig.facade.chunks[0].data, data);
    EXPECT_EQ(rig.facade.chunks[0].receiveBuffer, nullptr);
    // The message gave the buffer up: it no longer frees it.
    EXPECT_EQ(chunk->takeBufferDataPtr(), nullptr);
}

// The chunks of a small file and a large one's last, aligned, with the
// file's digest, and a folder's: built afresh for each road, as a chunk
// gives its buffers up once.
std::vector<std::unique_ptr<ZyrdtiDataChunk>> chunksOfAFewFiles() {
    const auto chunkOf = transfertest::sendingChunk;
    std::vector<std::unique_ptr<ZyrdtiDataChunk>> chunks;
    chunks.push_back(chunkOf(1, 0, "small"));
    chunks.back()->setFin(5);
    chunks.push_back(chunkOf(2, 1 << 20, "end of a large one"));
    chunks.back()->setAlignmentExpected(true);
    chunks.back()->setSpecificAlignment(512);
    chunks.back()->setFin((1 << 20) + 18);
    const uint8_t fileDigest[2] = {'F', 'D'};
    chunks.back()->setFileHash(3, fileDigest, 2);
    chunks.back()->setFlush(true);
    chunks.push_back(chunkOf(3, 0, ""));
    chunks.back()->setOperation();
    chunks.back()->setFin(0);
    return chunks;
}

// A local copy's receiving half takes each chunk of the paired sending
// half within the call that hands it over, as the DATA CHUNK the two
// sessions carried across the loop-back reached it: the same call to the
// writer, the buffers passed on without a copy, the writer woken for them
// as for a bundle. Once the session has ended it takes nothing, and the
// chunk keeps its buffers.
TEST(ZyrpSessionResponder_, APairedSendersChunkReachesTheWriterAsItsMessageDid) {
    Rig sessions(/*loopback=*/true);
    _zyr::driver::transfer::session::initiator::ZyrpDataChunkMessageQueue queue;
    queue.setCapacity(1 << 20);
    queue.setMaximumSizeOfDataChunks(300);
    for (const auto& chunk : chunksOfAFewFiles()) ASSERT_TRUE(queue.offer(chunk.get(), false));
    queue.flushBuffered();
    while (ZyrpMessage* m = queue.poll()) {
        const QueuedMessage held(m);
        sessions.adapter.notifyDataChunk(static_cast<ZyrpDataChunkMessage*>(m));
    }
    ASSERT_EQ(sessions.facade.calls.size(), 3u);
    EXPECT_EQ(sessions.facade.calls[1],
              "notifyDataChunk 2 off=1048576 len=18 data=end of a large one source=0 digest=3:2 fin=1048594 op=0 "
              "file-digest=3:FD");

    Rig local(/*loopback=*/true);
    std::vector<const uint8_t*> handed;
    for (const auto& chunk : chunksOfAFewFiles()) {
        handed.push_back(chunk->getDataPtr());
        ASSERT_TRUE(local.adapter.takeLocalDataChunk(*chunk));
        EXPECT_EQ(chunk->takeDataPtr(), nullptr);
    }
    // Held for the writer to take several at once, until the sending half
    // flushes what it would have bundled.
    local.adapter.releaseLocalDataChunks();
    std::vector<std::string> expected;
    for (const std::string& call : sessions.facade.calls) expected.push_back(call + " held");
    expected.push_back("releaseHeldDataChunks");
    EXPECT_EQ(local.facade.calls, expected);
    ASSERT_EQ(local.facade.chunks.size(), handed.size());
    for (size_t i = 0; i < handed.size(); ++i) EXPECT_EQ(local.facade.chunks[i].data, handed[i]) << i;

    local.adapter.noTransportWorkAnyMore();
    const auto late = std::move(chunksOfAFewFiles().front());
    const uint8_t* kept = late->getDataPtr();
    EXPECT_FALSE(local.adapter.takeLocalDataChunk(*late));
    EXPECT_EQ(local.facade.chunks.size(), handed.size());
    EXPECT_EQ(late->getDataPtr(), kept);
}

TEST(ZyrpSessionResponder_, ASyncAnswerWithoutAReasonReportsNone) {
    Rig rig;
    std::unique_ptr<ZyrpMultipleFileSyncResponseMessage> built(ZyrpMultipleFileSyncResponseMessage::createInstance());
    built->setFileSequence(0x80000001);
    built->setError(0xA001);
    built->fixFileResponse();
    built->setFileSequence(0x80000002);
    built->fixFileResponse();
    rig.adapter.notifyFileSyncResponse(asReceived(*built).get());
    EXPECT_EQ(rig.facade.calls, (std::vector<std::string>{"notifyFileSyncResponse 2147483649 40961",
                                                          "notifyFileSyncResponse 2147483650 0"}));
}

TEST(ZyrpSessionResponder_, AnswersGatherExceptTheWriteAnswersWhichLeaveAtOnce) {
    Rig rig;
    ASSERT_TRUE(rig.adapter.respondFileToPreConfirm(1, 0, 0, nullptr, 0));
    ASSERT_TRUE(rig.adapter.respondFileToConfirm(2, 0x2003, 500, 0));
    EXPECT_EQ(rig.next().response, nullptr);  // still gathering
    // Write started joins the open bundle and sends it at once.
    ASSERT_TRUE(rig.adapter.respondFileToWriteStarted(3, 0, 42));
    auto first = rig.next();
    ASSERT_NE(first.response, nullptr);
    auto& bundle = static_cast<ZyrpMultipleFileResponseMessage&>(*first.response);
    EXPECT_EQ(bundle.getNumberOfFileResponses(), 3u);

    // Without a bundle open a write-finished answer goes alone, and the
    // short form carries every bit of the acknowledgement sequence.
    ASSERT_TRUE(rig.adapter.respondFileToWriteFinished(4, nullptr, nullptr, 0));
    auto second = rig.next();
    ASSERT_NE(second.response, nullptr);
    ASSERT_TRUE(second.response->isSingleFileResponse());
    auto& single = static_cast<ZyrpSingleFileResponseMessage&>(*second.response);
    EXPECT_EQ(single.getAcknowledgementSequence(), UINT64_MAX);
    EXPECT_TRUE(single.hasFlags(0x80));
}

TEST(ZyrpSessionResponder_, SourcesGatherIntoTheOpenRequestUntilTheListIsComplete) {
    Rig rig;
    ASSERT_TRUE(rig.adapter.requestSource("one"));
    ASSERT_TRUE(rig.adapter.requestSource("two"));
    EXPECT_TRUE(rig.adapter.hasRequestMessage());
    auto first = rig.next();
    ASSERT_NE(first.request, nullptr);
    auto& r1 = static_cast<ZyrpRequestMessage&>(*first.request);
    EXPECT_EQ(r1.getNumberOfSourcePaths(), 2);
    EXPECT_FALSE(r1.hasSourceFlags(0x80));
    ASSERT_TRUE(rig.adapter.requestSource("three"));
    rig.adapter.requestSourceFinished();
    auto second = rig.next();
    ASSERT_NE(second.request, nullptr);
    auto& r2 = static_cast<ZyrpRequestMessage&>(*second.request);
    EXPECT_EQ(r2.getNumberOfSourcePaths(), 1);
    EXPECT_TRUE(r2.hasSourceFlags(0x80));
}

TEST(ZyrpSessionResponder_, ASignalNeverOvertakesWhatWasQueuedBeforeIt) {
    Rig rig;
    ASSERT_TRUE(rig.adapter.respondFileToWriteStarted(1, 0, 1));
    ASSERT_TRUE(rig.adapter.requestReset(0x2FFF));
    ASSERT_TRUE(rig.adapter.respondFileToWriteStarted(2, 0, 2));
    auto first = rig.next();
    EXPECT_NE(first.response, nullptr);
    EXPECT_EQ(first.signal, nullptr);
    auto second = rig.next();
    EXPECT_NE(second.response, nullptr);
    ASSERT_NE(second.signal, nullptr);
    EXPECT_EQ(static_cast<ZyrpSignalMessage&>(*second.signal).getResetReason(), 0x2FFF);
}

// A session thread, once what the set-up queued is seen, asleep in its
// wait for the next message (null when that wait ended at once); it says
// woken when the wait is over, then takes what is queued.
std::future<Rig::Next> sleepingSession(Rig& rig, std::atomic<bool>& woken) {
    rig.next();
    std::atomic<pid_t> tid{0};
    auto session = std::async(std::launch::async, [&rig, &woken, &tid] {
        tid = zyrtest::currentThreadId();
        rig.adapter.waitForNextMessage(30000000);
        woken = true;
        return rig.next();
    });
    while (tid == 0) std::this_thread::yield();
    EXPECT_TRUE(zyrtest::waitUntilAsleep(tid)) << "the session's wait ended at once";
    return session;
}

// A question about a destination path that joins the open bundle leaves
// the sleeping session asleep, since it could take nothing; the flush after
// the last path wakes it with the bundle.
TEST(ZyrpSessionResponder_, AQuestionJoiningTheOpenBundleLeavesTheSessionAsleep) {
    Rig rig;
    std::atomic<bool> woken{false};
    auto session = sleepingSession(rig, woken);
    for (uint32_t sequence = 1; sequence <= 4; ++sequence) {
        ASSERT_TRUE(rig.adapter.requestSyncQuery(sequence, "./f" + std::to_string(sequence), 0, false));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(woken) << "woken by a question the session could not take";
    rig.adapter.flushSyncFileRequests();
    ASSERT_EQ(session.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(session.get().sync, nullptr);
}

// The confirmations' answers, as the offers' answers, leave the sleeping
// session asleep: a judgement answering for many small files in a row
// wakes it once for several (when enough are held, they have waited long
// enough, or the judgement flushes them before it waits), not for every
// file, which it could not take while they gather.
TEST(ZyrpSessionResponder_, AConfirmationsAnswerLeavesTheSessionAsleepUntilItsWakeIsDue) {
    Rig rig;
    std::atomic<bool> woken{false};
    auto session = sleepingSession(rig, woken);
    for (uint32_t sequence = 1; sequence <= 4; ++sequence)
        ASSERT_TRUE(rig.adapter.respondFileToConfirm(sequence, 0, 0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(woken) << "woken by each confirmation's answer";
    rig.adapter.flushFileResponses();
    ASSERT_EQ(session.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(session.get().response, nullptr);
}

TEST(ZyrpSessionResponder_, AClosedAdapterTakesRequestsWithoutQueuing) {
    Rig rig(false, /*signalOnAbort=*/true);
    ASSERT_TRUE(rig.adapter.respondFileToWriteStarted(1, 0, 1));
    rig.adapter.abortRequests();
    EXPECT_TRUE(rig.adapter.respondFileToWriteStarted(2, 0, 2));
    auto next = rig.next();
    EXPECT_EQ(next.response, nullptr);
    ASSERT_NE(next.signal, nullptr);
    EXPECT_EQ(static_cast<ZyrpSignalMessage&>(*next.signal).getResetReason(), 0x9FFA);
    EXPECT_TRUE(rig.adapter.isNotAnyMoreRequestesPerformed());
    // Its own no-more-messages signal is not reported back.
    rig.adapter.completeSignal(static_cast<ZyrpSignalMessage*>(next.signal.get()));
    EXPECT_TRUE(rig.facade.calls.empty());
}

// As on the sending side: once the adapter is done (its last answer taken,
// no further notification), the session's wait on it ends at once, so that
// the operation's join does not wait out the thread's idle pacing.
TEST(ZyrpSessionResponder_, ADoneAdapterLetsTheSessionsWaitGo) {
    constexpr uint32_t AN_HOUR_USEC = 3'600'000'000u;
    Rig rig;
    ASSERT_TRUE(rig.adapter.respondFileToWriteStarted(1, 0, 1));
    rig.adapter.noFurtherRequests();
    rig.adapter.noFurtherNotification();
    EXPECT_FALSE(rig.adapter.isNotAnyMoreRequestesPerformed()) << "an answer is left";
    EXPECT_NE(rig.next().response, nullptr);
    auto done = std::async(std::launch::async, [&] { rig.adapter.waitForNextMessage(AN_HOUR_USEC); });
    EXPECT_EQ(done.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) rig.adapter.abortRequests();
}

TEST(ZyrpSessionResponder_, WaitingForTheQueriesToSinkEndsWhenTheyAreDiscarded) {
    Rig rig;
    ASSERT_TRUE(rig.adapter.requestSyncQuery(0x80000001, "./a", 0, false));
    auto waited = std::async(std::launch::async, [&] { rig.adapter.waitForSyncFileRequestsSunk(0); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    rig.adapter.abortRequests();
    EXPECT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

// The requester's last queries have left when the deleter's notice of a
// path it removed opens a bundle; the deleter closes it only once the
// requester has finished, and the requester waits for the queries to sink.
// The wait itself must send what is still gathering.
TEST(ZyrpSessionResponder_, WaitingForTheQueriesToSinkSendsANoticeStillGathering) {
    Rig rig;
    ASSERT_TRUE(rig.adapter.requestSyncQuery(0x80000001, "./gone", 0, false));
    rig.adapter.shutdownSyncFileRequests(false);
    ASSERT_NE(rig.next().sync, nullptr);
    ASSERT_TRUE(rig.adapter.requestSyncQuery(0x80000001, "./gone", 0x2C0C, true));

    auto waited = std::async(std::launch::async, [&] { rig.adapter.waitForSyncFileRequestsSunk(0); });
    // The session's sender: it takes what there is and waits for a change.
    QueuedMessage notice;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (notice == nullptr && std::chrono::steady_clock::now() < deadline) {
        notice = std::move(rig.next().sync);
        if (notice == nullptr) rig.adapter.waitForNextMessage(64000);
    }
    const bool sunk = waited.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!sunk) rig.adapter.abortRequests();  // lets the waiter go
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(static_cast<ZyrpMultipleFileSyncRequestMessage&>(*notice).getNumberOfFileRequests(), 1u);
    EXPECT_TRUE(sunk);
}

TEST(ZyrpSessionResponder_, ANotificationWaitsForTheFacadeAndGivesUpWhenTheSessionEnds) {
    // A facade attached later gets the notification.
    RecordingResponder facade;
    ZyrpSessionResponder_ late(false, false);
    std::unique_ptr<ZyrpSignalMessage> signal(ZyrpSignalMessage::createInstance(0x2FFF, false));
    signal->setReset(0x2FFF);
    auto delivered = std::async(std::launch::async, [&] { late.notifySignal(signal.get()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    late.setSessionDriver(&facade);
    ASSERT_EQ(delivered.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    delivered.get();
    EXPECT_EQ(facade.calls, (std::vector<std::string>{"notifySignal 1 12287"}));

    // A facade that never attaches: the end of the transport ends the wait.
    ZyrpSessionResponder_ orphan(false, false);
    auto failed = std::async(std::launch::async, [&] { orphan.notifySignal(signal.get()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    orphan.noTransportWorkAnyMore();
    ASSERT_EQ(failed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    try {
        failed.get();
        FAIL() << "no failure";
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0xBFFB);
    }
}

}  // namespace zyrp_session_responder_test
