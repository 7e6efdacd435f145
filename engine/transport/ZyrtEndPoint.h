#pragma once

#include "engine/transport/ZyrtReceived.h"

// The message classes live in the protocol layer above; the endpoint only
// passes pointers to them.
namespace _zyr::proto::msg {
class ZyrpWelcomeMessage;
class ZyrpHelloMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::transport {

class ZyrtBandwidthManagedChannelContext;

// One connection as the session layer sees it: whole protocol messages go
// out and come in, and what carries the bytes stays hidden. One thread sends
// and another receives at the same time; implementations allow exactly that.
class ZyrtEndPoint {
public:
    ZyrtEndPoint() = default;
    ZyrtEndPoint(const ZyrtEndPoint&) = delete;
    ZyrtEndPoint& operator=(const ZyrtEndPoint&) = delete;
    virtual ~ZyrtEndPoint() = default;

    // Connection limits in bits per second (-1 unlimited), the session
    // buckets they chain to (null for none), whether the process-wide manager
    // is consulted and whether the buckets are bypassed altogether.
    virtual void setBandwidthManagement(long long sendLimit, long long recvLimit,
                                        ZyrtBandwidthManagedChannelContext* sessionSend,
                                        ZyrtBandwidthManagedChannelContext* sessionRecv, bool loadManager,
                                        bool disable) = 0;
    // The values last set; the outputs stay untouched when there are none.
    virtual void queryBandwidthManagement(long long& sendLimit, long long& recvLimit, bool& loadManager,
                                          bool& disable) const = 0;
    // The I/O time-out and the specified socket time-out, in seconds.
    virtual void setTimeout(unsigned int timeout, unsigned int specified) = 0;
    virtual unsigned int getTimeout() const = 0;
    // A receive waiting for a new message gives up after a short wait with
    // ZyrtTimeoutException; idempotent.
    virtual void setNoBlockRecvMessageBoundary() = 0;
    // One of the congestion flag bits; only Kelv applies it.
    virtual void setKelvCongestionMode(unsigned short flags) = 0;
    virtual long long applyKelvTargetThroughput() = 0;
    virtual void setTimeoutMonitorSending(bool on) = 0;
    virtual bool isTimeoutMonitorSendingEnabled() const = 0;
    virtual void setSignalHandling(bool on) = 0;
    virtual bool isSignalHandlingEnabled() const = 0;

    virtual void setup() = 0;
    // The transport is dead: close it at once.
    virtual void onTransportUnavailable() = 0;
    // Sends a SIGNAL with the reason; the sent message (the caller disposes
    // of it), or null when sending failed.
    virtual _zyr::proto::msg::ZyrpSignalMessage* abort(unsigned short reason) = 0;
    // Closes the transport when close is true; immediately skips the flush.
    virtual void shutdown(bool close, bool immediately, bool verbose) = 0;

    // Each delivers one whole message; the caller keeps ownership.
    virtual void sendWelcome(_zyr::proto::msg::ZyrpWelcomeMessage* message) = 0;
    virtual void sendHello(_zyr::proto::msg::ZyrpHelloMessage* message) = 0;
    virtual void sendReq(_zyr::proto::msg::ZyrpRequestMessage* message) = 0;
    virtual void sendResp(_zyr::proto::msg::ZyrpResponseMessage* message) = 0;
    virtual void sendFReq(_zyr::proto::msg::ZyrpFileRequestMessage* message) = 0;
    virtual void sendFResp(_zyr::proto::msg::ZyrpFileResponseMessage* message) = 0;
    virtual void sendFSReq(_zyr::proto::msg::ZyrpFileSyncRequestMessage* message) = 0;
    virtual void sendFSResp(_zyr::proto::msg::ZyrpFileSyncResponseMessage* message) = 0;
    virtual void sendFDChunk(_zyr::proto::msg::ZyrpDataChunkMessage* message) = 0;
    virtual void sendTBlock(_zyr::proto::msg::ZyrpTextBlockMessage* message) = 0;
    virtual void sendSignal(_zyr::proto::msg::ZyrpSignalMessage* message) = 0;
    virtual void sendNop(_zyr::proto::msg::ZyrpNopMessage* message) = 0;
    virtual void sendCompressed(_zyr::proto::msg::ZyrpCompressedMessage* message) = 0;
    virtual void sendSecure(_zyr::proto::msg::ZyrpSecureMessage* message) = 0;

    // The next message, which must be WELCOME (HELLO).
    virtual void receiveWelcome(_zyr::proto::msg::ZyrpWelcomeMessage** holder) = 0;
    virtual void receiveHello(_zyr::proto::msg::ZyrpHelloMessage** holder) = 0;
    // The next message of any kind after the handshake. The documented
    // interface fills one of twelve holders (null for each kind the caller
    // does not expect) and sets an end flag; here the call returns one value
    // that says what came: the kind and the message, held until the caller
    // takes it and released with the value if no one does, or nothing, with
    // ended set when the peer ended the stream before a new message began.
    // A receiver then owns what it got without clearing and searching
    // holders, and a call that expects one kind passes that kind instead of
    // eleven nulls. A message of a kind not in expected throws
    // SefoNullPointerException, as a null holder does: a connection leaves
    // its body unread, the loop-back releases it.
    virtual ZyrtReceived receiveNextMessage(ZyrtMessageKinds expected) = 0;

    // The receiver is done with a message this endpoint delivered; the
    // endpoint disposes of it.
    virtual void welcomeOnNotified(_zyr::proto::msg::ZyrpWelcomeMessage* message) = 0;
    virtual void helloOnNotified(_zyr::proto::msg::ZyrpHelloMessage* message) = 0;
    virtual void requestOnNotified(_zyr::proto::msg::ZyrpRequestMessage* message) = 0;
    virtual void responseOnNotified(_zyr::proto::msg::ZyrpResponseMessage* message) = 0;
    virtual void fileRequestOnNotified(_zyr::proto::msg::ZyrpFileRequestMessage* message) = 0;
    virtual void fileResponseOnNotified(_zyr::proto::msg::ZyrpFileResponseMessage* message) = 0;
    virtual void fileSyncRequestOnNotified(_zyr::proto::msg::ZyrpFileSyncRequestMessage* message) = 0;
    virtual void fileSyncResponseOnNotified(_zyr::proto::msg::ZyrpFileSyncResponseMessage* message) = 0;
    virtual void dataChunkOnNotified(_zyr::proto::msg::ZyrpDataChunkMessage* message) = 0;
    virtual void textBlockOnNotified(_zyr::proto::msg::ZyrpTextBlockMessage* message) = 0;
    virtual void signalOnNotified(_zyr::proto::msg::ZyrpSignalMessage* message) = 0;
    virtual void nopOnNotified(_zyr::proto::msg::ZyrpNopMessage* message) = 0;
    virtual void compressedOnNotified(_zyr::proto::msg::ZyrpCompressedMessage* message) = 0;
    virtual void secureOnNotified(_zyr::proto::msg::ZyrpSecureMessage* message) = 0;

    // Microseconds since the connection started; bytes sent and received.
    virtual long long elapsed() = 0;
    virtual long long tx() = 0;
    virtual long long rx() = 0;
    // Mean rates since the start, bits per second.
    virtual double mean_tx() = 0;
    virtual double mean_rx() = 0;
    // Recent rates over span microseconds; complete tells whether the
    // measured history covered the whole span.
    virtual double realt_tx(int span, bool* complete) = 0;
    virtual double realt_rx(int span, bool* complete) = 0;
};

}  // namespace _zyr::transport
