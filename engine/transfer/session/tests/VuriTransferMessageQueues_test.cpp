/*
 * Feeds files, sequence numbers, source paths and module-finished marks to the transfer message
 * queues and checks the messages that poll() gives back. The file request queue gathers offers in
 * an open bundle, which counts in the byte total but not in size() or isEmpty() until a signal or
 * a flush closes it. The REQUEST queue differs: a source offered to it shows in size() at once.
 * The bundling tests set the count and size limits before the first real offer, and the REQUEST
 * tests set the string converter first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/session/queues/VuriTransferAbortMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferFileResponseMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferFileSyncResponseMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferPreConfirmMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferRequestMessageQueue.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "engine/transfer/session/tests/QueuedMessage.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileRef;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;

namespace vuri_transfer_message_queues_test {

using namespace _zyr::driver::transfer::session::mq;

using Message = transfertest::QueuedMessage;

// The relative name is "./f" whatever path is given, so the files offered by one test differ only
// in their sequence.
ZyrdtiFileRef regularFile(const std::string& path, uint32_t sequence) {
    const _zyr::_rt::ZyrFile file(path);
    return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&file), sequence, "./f", "", true, false, false, false, false,
                                      false, 0, false, false, false);
}

TEST(VuriTransferFileRequestMessageQueue, RefusesAMissingFileOrConverterWithoutQueuing) {
    zyrtest::TempDir dir;
    std::ofstream(dir.path() + "/f") << "x";
    auto file = regularFile(dir.path() + "/f", 1);
    VuriTransferAbortMessageQueue abort;
    // A null file is refused on a queue that has no limits set yet, so the refusal does not depend
    // on them.
    EXPECT_THROW(abort.offer(nullptr, false, false, false, 0), sefo::_rt::SefoNullPointerException);
    VuriTransferPreConfirmMessageQueue preConfirm;
    preConfirm.setMaximumNumberOfMessagesOnce(8);
    preConfirm.setMaximumSizeOfMessagesOnce(4096);
    preConfirm.setMaximumFileSizeOfFileRequests(4096);
    // The limits are set here and the converter is not, which leaves the converter as the reason
    // for the throw. The abort queue in the next test takes files without one.
    EXPECT_THROW(preConfirm.offer(file.get(), false, false, false, 0), sefo::_rt::SefoIllegalStateException);
    // A refused offer must leave no trace in any of the three places an entry could show: the open
    // bundle, the finished messages and the byte total.
    EXPECT_FALSE(preConfirm.hasBuffered());
    EXPECT_TRUE(preConfirm.isEmpty());
    EXPECT_EQ(preConfirm._getByteTotal(), 0u);
}

TEST(VuriTransferFileRequestMessageQueue, ASignalClosesTheBundleAndMarksTheNext) {
    zyrtest::TempDir dir;
    std::ofstream(dir.path() + "/f") << "x";
    VuriTransferAbortMessageQueue abort;
    abort.setMaximumNumberOfMessagesOnce(8);
    abort.setMaximumSizeOfMessagesOnce(4096);
    abort.setMaximumFileSizeOfFileRequests(4096);
    // The reference returned by regularFile() lives only to the end of this statement, so the
    // later poll() cannot lean on the caller still holding the file.
    ASSERT_TRUE(abort.offer(regularFile(dir.path() + "/f", 1).get(), false, false, false, 0));
    ASSERT_TRUE(abort.offer(regularFile(dir.path() + "/f", 2).get(), false, false, false, 0));
    // Two files are accepted, yet nothing is ready to poll: both sit in the open bundle, which
    // only the byte total shows.
    EXPECT_TRUE(abort.isEmpty());
    const uint64_t open = abort._getByteTotal();
    EXPECT_GT(open, 0u);
    // The signal itself adds no message. It closes the bundle of two, so size() goes from 0 to 1,
    // and the mark goes to the bundle opened by the next offer.
    abort.setSignaled();
    EXPECT_EQ(abort.size(), 1u);
    ASSERT_TRUE(abort.offer(regularFile(dir.path() + "/f", 3).get(), false, false, false, 0));
    // The third file is alone in its bundle, far below the limit of 8, so it has to be flushed
    // before poll() can return it.
    abort.flushBuffered();
    // The declarators are initialized from left to right, so the first poll() is the bundle from
    // before the signal.
    Message before{abort.poll()}, after{abort.poll()};
    EXPECT_FALSE(before->isAfterSignal());
    EXPECT_EQ(dynamic_cast<ZyrpMultipleFileRequestMessage&>(*before).getNumberOfFileRequests(), 2u);
    // The total taken while the bundle was open equals the length of the finished message, so
    // closing a bundle must not change its size.
    EXPECT_EQ(before->_length(), open);
    EXPECT_TRUE(after->isAfterSignal());
    EXPECT_EQ(abort._getByteTotal(), 0u);
}

// A file sequence of 0 makes no message of its own: it closes an open
// bundle only when that bundle has no room left.
TEST(VuriTransferResponseMessageQueues, SequenceZeroOnlyClosesAFullBundle) {
    VuriTransferFileSyncResponseMessageQueue syncs;
    syncs.setMaximumNumberOfMessagesOnce(8);
    syncs.setMaximumSizeOfMessagesOnce(4096);
    // With no bundle open there is nothing to close; the offer still reports success and leaves
    // the queue untouched.
    ASSERT_TRUE(syncs.offer(0, 0));
    EXPECT_FALSE(syncs.hasBuffered());
    EXPECT_TRUE(syncs.isEmpty());
    ASSERT_TRUE(syncs.offer(1, 0));
    // Lowering the limit from 8 to 1 turns the open bundle with its single entry into a full one
    // without another offer.
    syncs.setMaximumNumberOfMessagesOnce(1);
    ASSERT_TRUE(syncs.offer(0, 0));
    EXPECT_FALSE(syncs.hasBuffered());
    ASSERT_EQ(syncs.size(), 1u);
    Message bundle{syncs.poll()};
    // The count stays at 1: the sequence 0 that closed the bundle was not added to it as an entry.
    EXPECT_EQ(dynamic_cast<_zyr::proto::msg::ZyrpMultipleFileSyncResponseMessage&>(*bundle).getNumberOfFileResponses(),
              1u);

    VuriTransferFileResponseMessageQueue responses;
    ASSERT_TRUE(responses.offer(0, 0, 0, nullptr, 0, nullptr, 0, false, true));
    EXPECT_TRUE(responses.isEmpty());
    EXPECT_FALSE(responses.hasBuffered());
}

// The paths of one REQUEST, or "fin" for a module-finished one.
std::vector<std::string> pathsOf(ZyrpMessage& m) {
    auto& request = dynamic_cast<_zyr::proto::msg::ZyrpRequestMessage&>(m);
    // A module-finished REQUEST is recognized by this flag alone and returns early, so paths in it
    // would not be reported.
    if (request.hasOperationModuleControlFlags(0x40)) return {"fin"};
    std::vector<std::string> out;
    for (uint16_t i = 0; i < request.getNumberOfSourcePaths(); ++i)
        out.emplace_back(reinterpret_cast<const char*>(request.getSourcePathPtr(i)), request.getSourcePathLength(i));
    // The end mark is a flag on the message, not a path; it is appended last so that a test can
    // compare it like one.
    if (request.hasSourceFlags(0x80)) out.emplace_back("(end)");
    return out;
}

TEST(VuriTransferRequestMessageQueue, SourcesTravelTogetherAheadOfModuleFins) {
    _zyr::driver::VuriStringConverter converter;
    VuriTransferRequestMessageQueue q;
    q.setStringConverter(&converter);
    // The fin is offered before any source so that the order of polling cannot simply follow the
    // order of offering.
    ASSERT_TRUE(q.offerModuleFin(4));
    ASSERT_TRUE(q.offerSource("a"));
    ASSERT_TRUE(q.offerSource("b/c"));
    EXPECT_TRUE(q.hasSourceMessage());
    // Three offers make two messages: "a" and "b/c" share one REQUEST and the fin is the other.
    EXPECT_EQ(q.size(), 2u);
    // Finishing the sources sets a flag on the waiting source message; the result below still has
    // two messages, not three.
    q.offerSourceFinished();
    std::vector<std::vector<std::string>> polled;
    while (Message m{q.poll()}) polled.push_back(pathsOf(*m));
    EXPECT_EQ(polled, (std::vector<std::vector<std::string>>{{"a", "b/c", "(end)"}, {"fin"}}));
    EXPECT_TRUE(q.isEmpty());
}

// Paths beyond what one source body holds go on in the next REQUEST, in
// order, instead of failing the offer.
TEST(VuriTransferRequestMessageQueue, SourcesBeyondOneRequestSpillIntoTheNext) {
    _zyr::driver::VuriStringConverter converter;
    VuriTransferRequestMessageQueue q;
    q.setStringConverter(&converter);
    std::vector<std::string> offered;
    // Forty paths of about 3000 characters come to some 120000 bytes, more than one source body
    // takes. The leading number makes each path distinct, so a lost, repeated or swapped one
    // shows.
    for (int i = 0; i < 40; ++i) {
        offered.push_back(std::to_string(i) + "/" + std::string(3000, 'p'));
        ASSERT_TRUE(q.offerSource(offered.back()));
    }
    EXPECT_GT(q.size(), 1u);
    std::vector<std::string> paths;
    // poll() yields a null message once the queue is drained, which ends the loop. The sources
    // were never marked finished, so pathsOf() adds no "(end)" and the lists compare directly.
    while (Message m{q.poll()}) {
        const auto some = pathsOf(*m);
        paths.insert(paths.end(), some.begin(), some.end());
    }
    EXPECT_EQ(paths, offered);
    // abort() needs a waiting source message to discard, since the loop above has emptied the
    // queue.
    ASSERT_TRUE(q.offerSource("x"));
    q.abort();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_FALSE(q.hasSourceMessage());
}

}  // namespace vuri_transfer_message_queues_test
