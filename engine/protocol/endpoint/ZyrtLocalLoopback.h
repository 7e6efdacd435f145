#pragma once

#include <ctime>
#include <mutex>

#include "engine/transport/ZyrtEndPoint.h"

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::transport {

class ZyrtLocalLoopbackQueue;

// One in-process endpoint of a local loop-back: a sent message object
// itself goes to the peer with one more reference, nothing is serialised,
// and the transport options do nothing. Envelopes never travel this way.
// A send into a full queue and a receive of WELCOME or HELLO wait in steps
// of at most 16 ms; both end with ZyrtIOException once the loop-back is
// closed. The time-out (seconds, 0 for none) bounds the wait for WELCOME and
// HELLO: it ends in ZyrtTimeoutException.
class ZyrtLocalLoopback : public ZyrtEndPoint {
public:
    ZyrtLocalLoopback();
    ~ZyrtLocalLoopback() override = default;

    // Neither queue is owned.
    void setQueueToSend(ZyrtLocalLoopbackQueue* queue) { _sendQueue = queue; }
    void setQueueToRecv(ZyrtLocalLoopbackQueue* queue) { _recvQueue = queue; }

    void setBandwidthManagement(long long, long long, ZyrtBandwidthManagedChannelContext*,
                                ZyrtBandwidthManagedChannelContext*, bool, bool) override {}
    void queryBandwidthManagement(long long&, long long&, bool&, bool&) const override {}
    void setTimeout(unsigned int timeout, unsigned int) override { _timeout = timeout; }
    unsigned int getTimeout() const override { return _timeout; }
    void setNoBlockRecvMessageBoundary() override {}
    void setKelvCongestionMode(unsigned short) override {}
    long long applyKelvTargetThroughput() override;
    void setTimeoutMonitorSending(bool) override {}
    bool isTimeoutMonitorSendingEnabled() const override { return false; }
    void setSignalHandling(bool) override {}
    bool isSignalHandlingEnabled() const override { return false; }
    void setup() override {}
    void onTransportUnavailable() override {}
    _zyr::proto::msg::ZyrpSignalMessage* abort(unsigned short reason) override;
    // Wakes this end's receiver from its wait for a message, so that it
    // sees the session end at once.
    void shutdown(bool, bool, bool) override;

    void sendWelcome(_zyr::proto::msg::ZyrpWelcomeMessage* message) override;
    void sendHello(_zyr::proto::msg::ZyrpHelloMessage* message) override;
    void sendReq(_zyr::proto::msg::ZyrpRequestMessage* message) override;
    void sendResp(_zyr::proto::msg::ZyrpResponseMessage* message) override;
    void sendFReq(_zyr::proto::msg::ZyrpFileRequestMessage* message) override;
    void sendFResp(_zyr::proto::msg::ZyrpFileResponseMessage* message) override;
    void sendFSReq(_zyr::proto::msg::ZyrpFileSyncRequestMessage* message) override;
    void sendFSResp(_zyr::proto::msg::ZyrpFileSyncResponseMessage* message) override;
    void sendFDChunk(_zyr::proto::msg::ZyrpDataChunkMessage* message) override;
    void sendTBlock(_zyr::proto::msg::ZyrpTextBlockMessage* message) override;
    void sendSignal(_zyr::proto::msg::ZyrpSignalMessage* message) override;
    void sendNop(_zyr::proto::msg::ZyrpNopMessage* message) override;
    void sendCompressed(_zyr::proto::msg::ZyrpCompressedMessage* message) override;
    void sendSecure(_zyr::proto::msg::ZyrpSecureMessage* message) override;

    void receiveWelcome(_zyr::proto::msg::ZyrpWelcomeMessage** holder) override;
    void receiveHello(_zyr::proto::msg::ZyrpHelloMessage** holder) override;
    // Waits at most the microseconds given (0: 16 ms) for a message to
    // arrive and returns as soon as one is there; ZyrtIOException once the
    // loop-back is closed.
    void waitForReceive(unsigned int microseconds = 0);
    // Takes at most one message and never waits; never reports ended.
    ZyrtReceived receiveNextMessage(ZyrtMessageKinds expected) override;

    // Each releases the message and deletes it when that was the last
    // reference.
    void welcomeOnNotified(_zyr::proto::msg::ZyrpWelcomeMessage* message) override;
    void helloOnNotified(_zyr::proto::msg::ZyrpHelloMessage* message) override;
    void requestOnNotified(_zyr::proto::msg::ZyrpRequestMessage* message) override;
    void responseOnNotified(_zyr::proto::msg::ZyrpResponseMessage* message) override;
    void fileRequestOnNotified(_zyr::proto::msg::ZyrpFileRequestMessage* message) override;
    void fileResponseOnNotified(_zyr::proto::msg::ZyrpFileResponseMessage* message) override;
    void fileSyncRequestOnNotified(_zyr::proto::msg::ZyrpFileSyncRequestMessage* message) override;
    void fileSyncResponseOnNotified(_zyr::proto::msg::ZyrpFileSyncResponseMessage* message) override;
    void dataChunkOnNotified(_zyr::proto::msg::ZyrpDataChunkMessage* message) override;
    void textBlockOnNotified(_zyr::proto::msg::ZyrpTextBlockMessage* message) override;
    void signalOnNotified(_zyr::proto::msg::ZyrpSignalMessage* message) override;
    void nopOnNotified(_zyr::proto::msg::ZyrpNopMessage* message) override;
    void compressedOnNotified(_zyr::proto::msg::ZyrpCompressedMessage* message) override;
    void secureOnNotified(_zyr::proto::msg::ZyrpSecureMessage* message) override;

    long long elapsed() override;
    long long tx() override;
    long long rx() override;
    double mean_tx() override;
    double mean_rx() override;
    double realt_tx(int, bool*) override { return 0.0; }
    double realt_rx(int, bool*) override { return 0.0; }

private:
    void _send(_zyr::proto::msg::ZyrpMessage* message);
    // Waits for the next message of the handshake; notText when it is
    // another kind.
    _zyr::proto::msg::ZyrpMessage* _receiveHandshake(bool (_zyr::proto::msg::ZyrpMessage::*is)() const,
                                                     const char* notText);
    void _counted(_zyr::proto::msg::ZyrpMessage* message);
    double _mean(long long bytes);

    static ZyrtLocalLoopbackQueue& _queue(ZyrtLocalLoopbackQueue* queue, int line);
    ZyrtLocalLoopbackQueue* _sendQueue = nullptr;
    ZyrtLocalLoopbackQueue* _recvQueue = nullptr;
    unsigned int _timeout = 0;
    std::mutex _sendLock;
    std::mutex _recvLock;
    long long _sent = 0;
    long long _received = 0;
    struct timespec _start {};
    int _startError = 0;
};

}  // namespace _zyr::transport
