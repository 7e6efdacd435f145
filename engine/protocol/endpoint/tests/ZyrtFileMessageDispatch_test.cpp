// The file messages through both endpoints: over a connection each kind
// and form reaches the holder of its kind as the class its type names; over
// the in-process loop-back the sender's object itself arrives, buffers
// included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

using namespace _zyr::proto::msg;
using _zyr::transport::ZyrtEndPoint;
using _zyr::transport::ZyrtLocalLoopbackChannel;
using _zyr::transport::ZyrtTxCtrlEndPoint;

namespace {

// Collects what one receive brought as raw pointers that own the message. Nothing here deletes
// them: the test that calls next() has to delete the message or give it back through the end
// point's matching OnNotified call. A second next() would overwrite the pointers, so the tests
// make a new value for each message.
struct FileHolders {
    ZyrpFileRequestMessage* fileRequest = nullptr;
    ZyrpFileResponseMessage* fileResponse = nullptr;
    ZyrpFileSyncRequestMessage* fileSyncRequest = nullptr;
    ZyrpFileSyncResponseMessage* fileSyncResponse = nullptr;
    ZyrpDataChunkMessage* dataChunk = nullptr;
    ZyrpTextBlockMessage* textBlock = nullptr;
    bool ended = false;

    // Each holder takes the message only when the kind that came is its own.
    void next(ZyrtEndPoint& e) {
        using K = _zyr::transport::ZyrtMessageKind;
        // All six file kinds are offered, so a message that arrives as the wrong kind lands in
        // another holder and fails the row's check, instead of being refused by the receive.
        _zyr::transport::ZyrtReceived r =
            e.receiveNextMessage(K::FILE_REQUEST | K::FILE_RESPONSE | K::FILE_SYNC_REQUEST | K::FILE_SYNC_RESPONSE |
                                 K::DATA_CHUNK | K::TEXT_BLOCK);
        ended = r.ended;
        // take() yields nothing for a kind that did not come, so at most one of these six pointers
        // is set. release() then moves the ownership out of r, which would otherwise let the
        // message go at the end of this call.
        fileRequest = r.take<ZyrpFileRequestMessage>().release();
        fileResponse = r.take<ZyrpFileResponseMessage>().release();
        fileSyncRequest = r.take<ZyrpFileSyncRequestMessage>().release();
        fileSyncResponse = r.take<ZyrpFileSyncResponseMessage>().release();
        dataChunk = r.take<ZyrpDataChunkMessage>().release();
        textBlock = r.take<ZyrpTextBlockMessage>().release();
        // Once a holder has taken the message the value is empty. It would also be empty had
        // nothing arrived, so the arrival itself is proved by the row's check and by any().
        EXPECT_FALSE(r);
    }
    // Gives the message whichever holder has it, or null when nothing was taken. Since one receive
    // fills at most one holder, the order of the list does not matter.
    ZyrpMessage* any() const {
        for (ZyrpMessage* m : std::initializer_list<ZyrpMessage*>{fileRequest, fileResponse, fileSyncRequest,
                                                                  fileSyncResponse, dataChunk, textBlock}) {
            if (m != nullptr) return m;
        }
        return nullptr;
    }
};

// Copies the text without its terminating zero: "abc" gives a block of 3 bytes, the length the
// caller passes to setData. The block has to come from malloc because the loop-back test hands it
// to std::free.
uint8_t* payload(const char* text) {
    auto* p = static_cast<uint8_t*>(std::malloc(std::strlen(text)));
    std::memcpy(p, text, std::strlen(text));
    return p;
}

// One message of each kind and form that the system sends, with how to
// send it, what the receiver sees of it, and which holder takes it.
struct Kind {
    const char* name;
    // Makes a new message that the caller owns, not yet fixed for sending.
    std::function<ZyrpFileMessage*()> make;
    // Casts the message down to its kind without a check at run time, so it may only be given what
    // make of the same row returned.
    std::function<void(ZyrtEndPoint&, ZyrpFileMessage*)> send;
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function
    // and the test goes on, so the tests must not rely on a holder being set after the call.
    std::function<void(const FileHolders&)> check;
};

// Both tests run over this table. A new row needs a make, send and check that agree on one kind.
// The multiple forms set the fields of an entry first and then call their fix method, once per
// entry, which is why the checks below count 1.
std::vector<Kind> kinds() {
    return {
        {"multiple file request",
         [] {
             auto* m = ZyrpMultipleFileRequestMessage::createInstance();
             m->setFileSequence(5);
             m->setFileRequestType(1);
             m->fixFileRequest();
             return m;
         },
         [](ZyrtEndPoint& e, ZyrpFileMessage* m) { e.sendFReq(static_cast<ZyrpFileRequestMessage*>(m)); },
         [](const FileHolders& h) {
             ASSERT_NE(h.fileRequest, nullptr);
             // The form is asserted before the cast below, which would not notice a message of
             // another form.
             ASSERT_TRUE(h.fileRequest->isMultipleFileRequest());
             auto* m = static_cast<ZyrpMultipleFileRequestMessage*>(h.fileRequest);
             // The entry is stepped to before its fields are read; the sequence is then the 5 set
             // in make.
             m->next();
             EXPECT_EQ(m->getFileSequence(), 5u);
         }},
        {"multiple file sync request",
         [] {
             auto* m = ZyrpMultipleFileSyncRequestMessage::createInstance();
             m->setFileSequence(6);
             m->fixFileSyncRequest();
             return m;
         },
         [](ZyrtEndPoint& e, ZyrpFileMessage* m) { e.sendFSReq(static_cast<ZyrpFileSyncRequestMessage*>(m)); },
         [](const FileHolders& h) {
             ASSERT_NE(h.fileSyncRequest, nullptr);
             EXPECT_EQ(h.fileSyncRequest->getNumberOfFileRequests(), 1u);
         }},
        {"single data chunk",
         [] {
             auto* m = ZyrpSingleDataChunkMessage::createInstance(7);
             m->setData(0, 3, payload("abc"));
             return m;
         },
         [](ZyrtEndPoint& e, ZyrpFileMessage* m) { e.sendFDChunk(static_cast<ZyrpDataChunkMessage*>(m)); },
         [](const FileHolders& h) {
             ASSERT_NE(h.dataChunk, nullptr);
             ASSERT_TRUE(h.dataChunk->isSingleDataChunk());
             // The 3 is the length given to setData for "abc".
             EXPECT_EQ(static_cast<ZyrpSingleDataChunkMessage*>(h.dataChunk)->getDataLength(), 3u);
         }},
        {"multiple data chunk",
         [] {
             auto* m = ZyrpMultipleDataChunkMessage::createInstance();
             m->setData(0, 1, payload("x"));
             m->fixDataChunkSlice();
             return m;
         },
         [](ZyrtEndPoint& e, ZyrpFileMessage* m) { e.sendFDChunk(static_cast<ZyrpDataChunkMessage*>(m)); },
         [](const FileHolders& h) {
             ASSERT_NE(h.dataChunk, nullptr);
             EXPECT_TRUE(h.dataChunk->isMultipleDataChunk());
             EXPECT_EQ(h.dataChunk->getNumberOfDataChunkSlices(), 1u);
         }},
        {"multiple text block",
         [] {
             auto* m = ZyrpMultipleTextBlockMessage::createInstance();
             m->setTextBlockText(2, "ls");
             m->fixTextBlock();
             return m;
         },
         [](ZyrtEndPoint& e, ZyrpFileMessage* m) { e.sendTBlock(static_cast<ZyrpTextBlockMessage*>(m)); },
         [](const FileHolders& h) {
             ASSERT_NE(h.textBlock, nullptr);
             EXPECT_EQ(h.textBlock->getNumberOfTextBlocks(), 1u);
         }},
        {"single file response",
         [] {
             auto* m = ZyrpSingleFileResponseMessage::createInstance(8);
             m->setFlags(0x81);
             return m;
         },
         [](ZyrtEndPoint& e, ZyrpFileMessage* m) { e.sendFResp(static_cast<ZyrpFileResponseMessage*>(m)); },
         [](const FileHolders& h) {
             ASSERT_NE(h.fileResponse, nullptr);
             ASSERT_TRUE(h.fileResponse->isSingleFileResponse());
             // The flags come back as they were set in make, 0x81.
             EXPECT_TRUE(static_cast<ZyrpSingleFileResponseMessage*>(h.fileResponse)->hasFlags(0x81));
         }},
        {"multiple file response",
         [] {
             auto* m = ZyrpMultipleFileResponseMessage::createInstance();
             m->setFileSequence(9);
             m->setResponseFlags(0x01);
             m->fixFileResponse();
             return m;
         },
         [](ZyrtEndPoint& e, ZyrpFileMessage* m) { e.sendFResp(static_cast<ZyrpFileResponseMessage*>(m)); },
         [](const FileHolders& h) {
             ASSERT_NE(h.fileResponse, nullptr);
             EXPECT_TRUE(h.fileResponse->isMultipleFileResponse());
         }},
        {"multiple file sync response",
         [] {
             auto* m = ZyrpMultipleFileSyncResponseMessage::createInstance();
             m->setFileSequence(10);
             m->fixFileResponse();
             return m;
         },
         [](ZyrtEndPoint& e, ZyrpFileMessage* m) { e.sendFSResp(static_cast<ZyrpFileSyncResponseMessage*>(m)); },
         [](const FileHolders& h) {
             ASSERT_NE(h.fileSyncResponse, nullptr);
             EXPECT_EQ(h.fileSyncResponse->getNumberOfFileResponses(), 1u);
         }},
    };
}

}  // namespace

TEST(ZyrtFileMessageDispatch, EachKindReachesItsHolderOverAConnection) {
    // Declared before the end points, so it is destroyed after them.
    zyrttest::LoopbackPair sockets;
    std::unique_ptr<ZyrtTxCtrlEndPoint> client(ZyrtTxCtrlEndPoint::createWithSocket(sockets.client));
    std::unique_ptr<ZyrtTxCtrlEndPoint> server(ZyrtTxCtrlEndPoint::createWithSocket(sockets.server));
    // The pair lets go of this descriptor; the server end point goes on using the socket.
    sockets.server = -1;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        // Over a connection only bytes cross, so the sender's object stays with the test and the
        // receiver makes another one.
        std::unique_ptr<ZyrpFileMessage> sent(k.make());
        sent->_fix2send();
        // Sending and receiving share this one thread, which works because so small a message fits
        // into the socket's buffers and the send does not wait for a reader.
        k.send(*client, sent.get());
        FileHolders h;
        h.next(*server);
        k.check(h);
        ZyrpMessage* got = h.any();
        // Needed even after the check, since a failed ASSERT in there does not end this test.
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->getCommandType(), sent->getCommandType());
        // A message made on receipt has no other holder, so it is deleted outright, apart from the
        // one in sent.
        delete got;
    }
}

// Over the loop-back the receiver gets the sender's object: a chunk's data
// is the very payload buffer the sender filled.
TEST(ZyrtFileMessageDispatch, TheLoopbackHandsOverTheSendersObjectAndBuffers) {
    ZyrtLocalLoopbackChannel channel;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        // A plain pointer, because the receiving side ends up deleting this object; a unique_ptr
        // would delete it a second time.
        ZyrpFileMessage* sent = k.make();
        sent->_fix2send();
        k.send(*channel.getClient(), sent);
        // False means that a reference is left. The count goes from 1 to 2 with the send and back
        // to 1 here, so the receiver holds the last one and sent stays valid until the OnNotified
        // call below.
        EXPECT_FALSE(sent->release());
        FileHolders h;
        h.next(*channel.getServer());
        k.check(h);
        EXPECT_EQ(h.any(), sent);
        if (h.dataChunk != nullptr && h.dataChunk->isSingleDataChunk()) {
            auto* chunk = static_cast<ZyrpSingleDataChunkMessage*>(h.dataChunk);
            // Read before the buffer is taken out, to show that the block taken is the one the
            // message pointed to and not a copy.
            const uint8_t* data = chunk->getDataPtr();
            // Taking the buffer makes it the test's to free; the message is deleted later without
            // it.
            uint8_t* buffer = chunk->takeBufferDataPtr();
            EXPECT_EQ(buffer, data);
            std::free(buffer);
        }
        // Only the holder that is set gives its message back. That drops the last reference and
        // deletes the object, so neither h nor sent may be used afterwards.
        if (h.fileRequest) channel.getServer()->fileRequestOnNotified(h.fileRequest);
        if (h.fileResponse) channel.getServer()->fileResponseOnNotified(h.fileResponse);
        if (h.fileSyncRequest) channel.getServer()->fileSyncRequestOnNotified(h.fileSyncRequest);
        if (h.fileSyncResponse) channel.getServer()->fileSyncResponseOnNotified(h.fileSyncResponse);
        if (h.dataChunk) channel.getServer()->dataChunkOnNotified(h.dataChunk);
        if (h.textBlock) channel.getServer()->textBlockOnNotified(h.textBlock);
    }
}
