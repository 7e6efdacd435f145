#pragma once

#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/process/ZyruThreadManager.h"
#include "engine/session/properties/ZyrpSessionIdentifier.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelAuthenticationHandler.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace _zyr::proto::interaction::listener {
class ZyrpConnectionEventListener;
class ZyrpHostnameResolutionEventListener;
}  // namespace _zyr::proto::interaction::listener
namespace _zyr::proto::interaction::handler {
class ZyrpWebSocketProxyAuthenticationEventHandler;
}
namespace _zyr::transport {
class ZyrtTxCtrlEndPoint;
class ZyrtBandwidthManagedChannelContext;
}  // namespace _zyr::transport
namespace _zyr::util {
class ZyruStatisticsRecorderParameters;
}

namespace _zyr::proto {

class ZyrpProtocolChannelsEstablishedInfo;
class ZyrpSessionHub;
class ZyrpSessionPrimaryChannel;
class ZyrpSessionSecondaryChannel;
class ZyrpTransportStatistics;

// All secondary channels of one session, the encoded session identifier that
// a new connection presents and the authentication handler that makes and
// checks its proof. The session handler's single entry point for secondary
// channels: it adds them from the RESPONSE's offers, starts them
// (requesting side), binds accepted connections to them and sets them up
// (accepting side), waits for them, shuts them down and joins them.
//
// No lock: the list is built before fixChannels and only read afterwards;
// each channel guards its own state.
class ZyrpSessionSecondaryChannelCluster : public sefo::_rt::SefoRunnable, public _zyr::ipc::ZyrInterProcessSharedData {
public:
    using ConnectionListener = interaction::listener::ZyrpConnectionEventListener;
    using ResolutionListener = interaction::listener::ZyrpHostnameResolutionEventListener;
    using ProxyAuthenticationHandler = interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler;

    static constexpr const char* THREAD_NAME_ = "_zyr::proto::ZyrpSessionSecondaryChannelCluster_thread";
    static constexpr size_t MAX_CHANNELS_ = 65534;

    // Owned by the session handler; a null primary channel is
    // SefoNullPointerException.
    static ZyrpSessionSecondaryChannelCluster* createInstance(
        const uint8_t* sessionId, size_t sessionIdLength, bool server, ZyrpSessionPrimaryChannel* primary,
        bool outOfOrderHeaderMessaging, uint32_t concurrentStartInterval, ConnectionListener* connectionListener,
        ResolutionListener* resolutionListener, ProxyAuthenticationHandler* proxyAuthentication);
    ~ZyrpSessionSecondaryChannelCluster() override;

    // SefoIllegalStateException once fixed or full.
    void addChannel(uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss, bool ws,
                    const std::string& hostname, ZyrpSessionHub* handler);
    void fixChannels();
    bool isServer() const { return _server; }

    void setupAuthenticationHandler(const uint8_t* sharedKey, size_t length);
    void queryMessageAuthenticationCode(uint16_t channelIndex, void* encrypted, uint64_t* encryptedLength, void* mac,
                                        uint64_t* macLength);
    // A proof that does not hold (a wrong MAC, or one of the wrong length)
    // throws ZyrpSecondaryChannelBindException (not shut down) with the
    // authentication handler's failure as its cause: the channel is refused
    // like one offered without a proof.
    void validateMessageAuthenticationCode(uint16_t channelIndex, const void* encrypted, uint64_t encryptedLength,
                                           const void* mac, uint64_t macLength);
    // Copies the encoded identifier; the capacity in, the length out.
    // Without an identifier SefoIllegalStateException.
    void querySessionIdEncoded(uint8_t* buffer, uint16_t* capacity) const;
    // Null when the cluster has none.
    const ZyrpSessionIdentifier* getSessionIdentifier() const { return _sessionIdentifier.get(); }

    // Requesting side. maximumDegree counts the primary channel; 0 or less
    // starts every channel.
    void startAllChannels(bool inThisThread, int32_t maximumDegree);
    void run() override;
    void start();
    void stop();
    void join();
    bool isFinished() const { return _finished.load(); }

    // Accepting side. Both need the fixed list (else
    // SefoIllegalStateException); when no channel takes the connection,
    // ZyrpSecondaryChannelBindException.
    bool bindTransport(_zyr::transport::ZyrtTxCtrlEndPoint* tep, uint16_t channelIndex, const uint8_t* encrypted,
                       uint64_t encryptedLength, const uint8_t* mac, uint64_t macLength,
                       _zyr::ipc::ZyrInterProcessIOFilter* filter);
    bool setupBoundTransport(uint16_t channelIndex, _zyr::ipc::ZyrInterProcessIOFilter* filter);
    void setupAndStartAllChannels();

    void waitForAllChannelsBound();
    void waitForAllChannelsStarted(int32_t maximumDegree = -1);
    bool queryStartedDateAndTime(struct timeval* when);

    void shutdownAllChannels(bool immediately, bool verbose);
    void _stop();
    void _join();
    void joinAllChannels();
    void unbindTransportAllChannels();
    void closeTransportAllChannels();
    bool isTransportClosedAllChannels() const;

    // From the primary channel: SefoIllegalStateException without one.
    uint32_t getTransportTimeout() const;
    void queryBandwidthManagement(int64_t& send, int64_t& receive, bool& loadManager, bool& disabled,
                                  _zyr::transport::ZyrtBandwidthManagedChannelContext** transmit,
                                  _zyr::transport::ZyrtBandwidthManagedChannelContext** receiveContext) const;
    void updateBandwidthManagement(int64_t send, int64_t receive);
    // Every channel receives without its bandwidth grants while exempt.
    void setReceiveBandwidthExempt(bool exempt);
    // Every channel's sender takes a begun exemption for what it writes now
    // (ZyrpSessionSender::exemptWriting).
    void exemptWriting(uint16_t operationSequence);
    // Every channel measures its drain afresh (ZyrpSessionHub::restartSendPace).
    void restartSendPace();
    uint32_t getStatisticsRecordingInterval() const;
    const _zyr::util::ZyruStatisticsRecorderParameters* getStatisticsRcordingParameters() const;
    virtual bool runStatisticsRecording(struct timeval* next, bool force);
    void disableSendContentOnPrimaryChannel();

    uint16_t getNumberOfChannels() const { return static_cast<uint16_t>(_channels.size()); }
    uint16_t countChannelsEstablished() const;
    // Adds each established channel (one the accepting side admitted) to the
    // record of its transport kind.
    void queryChannelsEstablished(ZyrpProtocolChannelsEstablishedInfo& tcp, ZyrpProtocolChannelsEstablishedInfo& kelv,
                                  ZyrpProtocolChannelsEstablishedInfo& webSocket) const;
    void queryTransportStatistics(ZyrpTransportStatistics& statistics);
    ZyrpSessionSecondaryChannel* getChannel(size_t position) const;

    ConnectionListener* getConnectionEventListener() const { return _connectionListener; }
    ResolutionListener* getHostnameResolutionEventListener() const { return _resolutionListener; }
    ProxyAuthenticationHandler* getWebSocketProxyAuthenticationEventHandler() const { return _proxyAuthentication; }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    ZyrpSessionSecondaryChannelCluster(const uint8_t* sessionId, size_t sessionIdLength, bool server,
                                       ZyrpSessionPrimaryChannel* primary, bool outOfOrderHeaderMessaging,
                                       uint32_t concurrentStartInterval, ConnectionListener* connectionListener,
                                       ResolutionListener* resolutionListener,
                                       ProxyAuthenticationHandler* proxyAuthentication);
    size_t _countToStart(int32_t maximumDegree) const;
    void _checkFixed() const;
    const ZyrpSessionPrimaryChannel& _checkPrimary() const;
    void _recordStartTime();
    void _pauseBetweenStarts() const;

    bool _server;
    bool _fixed = false;
    bool _outOfOrderHeaderMessaging;
    uint32_t _concurrentStartInterval;
    std::mutex _startTimeLock;
    bool _startTimeRecorded = false;
    struct timeval _startTime {};
    ZyrpSessionPrimaryChannel* _primary;
    std::vector<ZyrpSessionSecondaryChannel*> _channels;
    std::unique_ptr<ZyrpSessionIdentifier> _sessionIdentifier;
    ZyrpSessionSecondaryChannelAuthenticationHandler _authentication;
    ConnectionListener* _connectionListener;
    ResolutionListener* _resolutionListener;
    ProxyAuthenticationHandler* _proxyAuthentication;
    _zyr::util::ZyruThreadManager _thread;
    std::atomic<bool> _finished{false};
};

}  // namespace _zyr::proto
