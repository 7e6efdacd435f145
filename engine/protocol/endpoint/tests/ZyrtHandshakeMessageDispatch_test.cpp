// REQUEST and RESPONSE through both endpoints: over a connection each
// arrives in its own holder, read back whole; over the loop-back the
// sender's object itself arrives.
#include <gtest/gtest.h>

#include <memory>

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

using namespace _zyr::proto::msg;
using _zyr::transport::ZyrtEndPoint;
using _zyr::transport::ZyrtLocalLoopbackChannel;
using _zyr::transport::ZyrtTxCtrlEndPoint;

namespace {

// Takes one received message as a raw pointer that owns it; the test gives it back with
// requestOnNotified or responseOnNotified. Each receive gets a new value, since next() overwrites
// both pointers.
struct Holders {
    ZyrpRequestMessage* request = nullptr;
    ZyrpResponseMessage* response = nullptr;
    bool ended = false;

    // Each holder takes the message only when the kind that came is its own.
    void next(ZyrtEndPoint& e) {
        using K = _zyr::transport::ZyrtMessageKind;
        // Both kinds are offered, so that a wrong one shows up in the other holder, which the
        // connection test expects to be null.
        _zyr::transport::ZyrtReceived r = e.receiveNextMessage(K::REQUEST | K::RESPONSE);
        ended = r.ended;
        request = r.take<ZyrpRequestMessage>().release();
        response = r.take<ZyrpResponseMessage>().release();
    }
};

// Returns a request already fixed for sending, owned by the caller. checkRequest expects its
// values: the length 3 of "abc" and the reason 0x9008.
ZyrpRequestMessage* makeRequest() {
    ZyrpRequestMessage* m = ZyrpRequestMessage::createInstance(true);
    m->setChallengeResponse(false, 3, "abc", 0, nullptr);
    m->setAbort(0x9008);
    m->_fix2send();
    return m;
}

// The counterpart for checkResponse: 4 is the length of "wxyz", and 1 << 20 is a buffer size of
// 1048576.
ZyrpResponseMessage* makeResponse() {
    ZyrpResponseMessage* m = ZyrpResponseMessage::createInstance(true);
    m->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    m->setChallenge(false, false, 4, "wxyz", 0, nullptr);
    m->setSessionBufferSize(1 << 20);
    m->_fix2send();
    return m;
}

void checkRequest(const ZyrpRequestMessage* r) {
    // Guards the reads below, but ends only this function; the calling test continues.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getChallengeResponseLength(), 3u);
    EXPECT_EQ(r->getAbortReason(), 0x9008);
}

void checkResponse(const ZyrpResponseMessage* r) {
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->hasFlags(ZyrpResponseMessage::FLAGS_NEG_));
    EXPECT_EQ(r->getChallengeLength(), 4u);
    EXPECT_EQ(r->getSessionBufferSize(), 1u << 20);
}

}  // namespace

TEST(ZyrtHandshakeMessageDispatch, RequestAndResponseCrossAConnection) {
    zyrttest::LoopbackPair sockets;
    std::unique_ptr<ZyrtTxCtrlEndPoint> client(ZyrtTxCtrlEndPoint::createWithSocket(sockets.client));
    std::unique_ptr<ZyrtTxCtrlEndPoint> server(ZyrtTxCtrlEndPoint::createWithSocket(sockets.server));
    sockets.server = -1;

    // The test keeps its own object, as the connection carries only bytes; what arrives is a
    // second object.
    std::unique_ptr<ZyrpRequestMessage> request(makeRequest());
    client->sendReq(request.get());
    Holders atServer;
    atServer.next(*server);
    checkRequest(atServer.request);
    EXPECT_EQ(atServer.response, nullptr);
    // Deletes the request made on receipt, not the one sent.
    server->requestOnNotified(atServer.request);

    // The answer goes the other way over the same connection, so both end points have sent and
    // received once.
    std::unique_ptr<ZyrpResponseMessage> response(makeResponse());
    server->sendResp(response.get());
    Holders atClient;
    atClient.next(*client);
    checkResponse(atClient.response);
    EXPECT_EQ(atClient.request, nullptr);
    client->responseOnNotified(atClient.response);
}

TEST(ZyrtHandshakeMessageDispatch, TheLoopbackHandsOverTheSendersObjects) {
    ZyrtLocalLoopbackChannel channel;
    ZyrpRequestMessage* request = makeRequest();
    channel.getClient()->sendReq(request);
    // The sender lets go before the receive; false shows that the reference added by the send
    // still keeps the object alive.
    EXPECT_FALSE(request->release());
    Holders atServer;
    atServer.next(*channel.getServer());
    // The same address proves that the object itself crossed.
    EXPECT_EQ(atServer.request, request);
    checkRequest(atServer.request);
    // Drops the last reference and deletes the request, which is why it is held by a plain
    // pointer.
    channel.getServer()->requestOnNotified(atServer.request);

    ZyrpResponseMessage* response = makeResponse();
    channel.getServer()->sendResp(response);
    EXPECT_FALSE(response->release());
    Holders atClient;
    atClient.next(*channel.getClient());
    EXPECT_EQ(atClient.response, response);
    checkResponse(atClient.response);
    channel.getClient()->responseOnNotified(atClient.response);
}
