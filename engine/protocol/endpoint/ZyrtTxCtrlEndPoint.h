#pragma once

#include <sys/time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorder.h"
#include "engine/transport/ZyrtEndPoint.h"

namespace _zyr::proto::msg {
class ZyrpMessageHeader;
namespace filter {
class ZyrpMessageIOFilter;
}
}  // namespace _zyr::proto::msg

namespace _zyr::transport {

class ZyrtSocketUtil;
class ZyrtWebSocketUtil;
class ZyrtKelvUtil;
class ZyrtTxCtrlEndPointUtil;

// The message endpoint of one network connection. It owns a message I/O
// filter over the connection's transport utility dispatcher: sending lets
// the message write itself into the filter and flushes, receiving reads a
// header and lets the class that the header's type names read the rest.
// Everything else is forwarded to the dispatcher. No lock: one thread sends
// and one receives.
//
// A received message that cannot be read whole (a kind the caller offered
// no holder for, an unknown type, malformed content) closes the connection
// before the failure is thrown, so no later read starts inside a message.
class ZyrtTxCtrlEndPoint : public ZyrtEndPoint,
                           public _zyr::ipc::ZyrInterProcessSharedData,
                           public _zyr::util::ZyruStatisticsRecorder {
public:
    // A new endpoint over a connected TCP socket, owned by the caller.
    static ZyrtTxCtrlEndPoint* createWithSocket(int sock);
    // A new endpoint over a WebSocket session handle (secure: over TLS).
    static ZyrtTxCtrlEndPoint* createWithWebSocket(int sock, bool secure);
    // A new endpoint over a connected Kelv socket, with the connection's
    // target throughput.
    static ZyrtTxCtrlEndPoint* createWithKelv(int sock, long long targetThroughput);

    // An endpoint without a transport: guarded operations throw.
    ZyrtTxCtrlEndPoint() = default;
    // Takes over the utility.
    explicit ZyrtTxCtrlEndPoint(ZyrtSocketUtil* util);
    explicit ZyrtTxCtrlEndPoint(ZyrtWebSocketUtil* util);
    explicit ZyrtTxCtrlEndPoint(ZyrtKelvUtil* util);
    ~ZyrtTxCtrlEndPoint() override;

    void setBandwidthManagement(long long sendLimit, long long recvLimit,
                                ZyrtBandwidthManagedChannelContext* sessionSend,
                                ZyrtBandwidthManagedChannelContext* sessionRecv, bool loadManager,
                                bool disable) override;
    void queryBandwidthManagement(long long& sendLimit, long long& recvLimit, bool& loadManager,
                                  bool& disable) const override;
    // Exempts the connection from its bandwidth buckets, or ends the
    // exemption; nothing without a transport.
    void setBandwidthExempt(bool exempt);
    void setReceiveBandwidthExempt(bool exempt);
    // ZyrtSocketUtil::forgiveReceived; nothing without a transport.
    void forgiveReceived(int64_t bytes);
    void setTimeout(unsigned int timeout, unsigned int specified) override;
    unsigned int getTimeout() const override;
    // The transport's deadline (ZyrtSocketUtil::setDeadline); a zero time
    // for none.
    void setDeadline(std::chrono::steady_clock::time_point deadline);
    void setNoBlockRecvMessageBoundary() override;
    void setKelvCongestionMode(unsigned short flags) override;
    long long applyKelvTargetThroughput() override;
    void setTimeoutMonitorSending(bool on) override;
    bool isTimeoutMonitorSendingEnabled() const override;
    void setSignalHandling(bool on) override;
    bool isSignalHandlingEnabled() const override;
    void setCloseOnDestruct(bool on);
    bool getCloseOnDestruct() const;
    void notifyKelvCongestionMode(const std::string& mode);
    void notifySenderFinished();

    bool isSocket() const;
    bool isSocketWithPorts(unsigned short port) const;
    int getSock() const;
    bool isKelv() const;
    bool isKelvWithPorts(unsigned short port, unsigned short udpPort) const;
    int getKelvSock() const;
    bool isWebSocket() const;
    bool isWebSocketWithPorts(unsigned short port) const;
    int getWebSock() const;
    void queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& peer);

    void setup() override {}
    void onTransportUnavailable() override;
    _zyr::proto::msg::ZyrpSignalMessage* abort(unsigned short reason) override;
    void shutdown(bool close, bool immediately, bool verbose) override;
    void closeTransport();
    bool isTransportClosed() const;
    // Over a TCP socket: ends the sending and drains what the peer still
    // sends, within the bounds (ZyrtSocketUtil::s_shutdown_and_drain).
    void shutdownSendingAndDrain(std::chrono::milliseconds limit, size_t most);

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
    // Writes one message through write(io), a writer that makes its bytes as
    // they go out (an encrypter sealing a message straight into the
    // transport), as a send does: whole, under the sending lock, flushed.
    template <class Write>
    void sendThrough(Write write) {
        const std::lock_guard<std::timed_mutex> held(_sending);
        write(_io);
        _flushWritten();
    }
    // Whether the transport lends room in its send buffer to write a
    // message's bytes into in place (ZyrpMessageIOFilter::s_reserve).
    bool lendsRoom() const;

    void receiveWelcome(_zyr::proto::msg::ZyrpWelcomeMessage** holder) override;
    void receiveHello(_zyr::proto::msg::ZyrpHelloMessage** holder) override;
    // Without a transport (a default-made endpoint) the call is refused
    // with SefoIllegalStateException, as the other guarded calls are.
    ZyrtReceived receiveNextMessage(ZyrtMessageKinds expected) override;

    // Messages this endpoint made on receipt are deleted outright; the
    // envelopes stay with the caller.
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
    void compressedOnNotified(_zyr::proto::msg::ZyrpCompressedMessage*) override {}
    void secureOnNotified(_zyr::proto::msg::ZyrpSecureMessage*) override {}

    long long elapsed() override;
    long long tx() override;
    long long rx() override;
    double mean_tx() override;
    double mean_rx() override;
    double realt_tx(int span, bool* complete) override;
    double realt_rx(int span, bool* complete) override;
    long long limit_tx() const;
    long long limit_rx() const;
    // ZyrtSocketUtil::limit_tx_in_force; -1 without a transport.
    long long limit_tx_in_force() const;
    // ZyrtSocketUtil::drain_tx; -1 without a transport.
    long long drain_tx() const;
    // ZyrtSocketUtil::restart_drain_tx; nothing without a transport.
    void restart_drain_tx();

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    void setupStatisticsRecording(uint32_t interval,
                                  const _zyr::util::ZyruStatisticsRecorderParameters& parameters) override;
    uint32_t getStatisticsRecordingInterval() override;
    bool runStatisticsRecording(struct timeval* next, bool force) override;
    void teardownStatisticsRecording();
    const std::string& getStatisticsRecordingDestination() const;
    const _zyr::util::ZyruStatisticsRecorderParameters* getStatisticsRcordingParameters() const;

    // The filter every message is written to and read from.
    _zyr::proto::msg::filter::ZyrpMessageIOFilter* getIOFilter() const { return _io; }

private:
    ZyrtTxCtrlEndPointUtil* _guarded(int line) const;
    // Sends what the transport holds of a message written.
    void _flushWritten();
    // Writes the message whole under the sending lock.
    template <class M>
    void _send(M* message);
    template <class M>
    void _write(M* message);
    // Reads the next handshake message, an M whose header passes is;
    // notText when it is another kind. The holder stays empty when the
    // peer ended the stream first.
    template <class M>
    void _receiveHandshake(M** holder, bool (_zyr::proto::msg::ZyrpMessageHeader::*is)() const, const char* notText);
    // Closes the connection at once: the stream is no longer at a message
    // boundary.
    void _closeDesynchronised();

    ZyrtTxCtrlEndPointUtil* _util = nullptr;
    _zyr::proto::msg::filter::ZyrpMessageIOFilter* _io = nullptr;
    bool _noBlockSet = false;
    // Held while a message is written: an abort's SIGNAL, which another
    // thread writes, goes out between two messages of the sender's.
    std::timed_mutex _sending;
};

}  // namespace _zyr::transport
