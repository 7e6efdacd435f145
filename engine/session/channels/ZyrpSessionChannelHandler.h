#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace sefo::_rt {
class SefoException;
}

namespace _zyr::proto {

class ZyrpSessionChannel;

// Hears the life cycle of every channel of a session: connecting, binding,
// negotiation, set-up, start, shutdown and join, and the settings applied.
// Events run on the thread that raises them and must not block. The session
// handler owns the one instance of a session.
class ZyrpSessionChannelHandler : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    ZyrpSessionChannelHandler() = default;
    ZyrpSessionChannelHandler(const ZyrpSessionChannelHandler&) = delete;
    ZyrpSessionChannelHandler& operator=(const ZyrpSessionChannelHandler&) = delete;
    ~ZyrpSessionChannelHandler() override = default;

    virtual void onAuthenticateCompleted(const std::string& username) = 0;
    virtual void onSessionIdLoaded(uint16_t length, const uint8_t* sessionId) = 0;
    virtual void onSecondaryChannelOptionLoaded(uint16_t option, uint16_t port, bool tcp, bool kelv, uint16_t kelvPort,
                                                bool wss, bool ws, const std::string& hostname) = 0;
    virtual void onSecondaryChannelRegistered(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv,
                                              uint16_t kelvPort, bool wss, bool ws, const std::string& hostname) = 0;
    virtual void onConnected(ZyrpSessionChannel* channel, int tcp, int kelv, int webSocket) = 0;
    virtual void onConnectFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) = 0;
    virtual void onTransportBindValidated(ZyrpSessionChannel* channel) = 0;
    // False refuses binding the arriving connection to the channel.
    virtual bool canBindTransport(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv, uint16_t kelvPort,
                                  bool wss, bool ws) = 0;
    virtual void onTransportBound(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv, uint16_t kelvPort,
                                  bool wss, bool ws) = 0;
    virtual void onTransportUnbound(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv, uint16_t kelvPort,
                                    bool wss, bool ws) = 0;
    virtual void onNegotiated(ZyrpSessionChannel* channel) = 0;
    virtual void onNegotiateFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) = 0;
    virtual void onSetup(ZyrpSessionChannel* channel) = 0;
    virtual void onSetupFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) = 0;
    virtual void onStarted(ZyrpSessionChannel* channel) = 0;
    virtual void onStartFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) = 0;
    virtual void onShuttingDown(ZyrpSessionChannel* channel) = 0;
    virtual void onShutdown(ZyrpSessionChannel* channel) = 0;
    virtual void onShutdownFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) = 0;
    virtual void onJoined(ZyrpSessionChannel* channel) = 0;
    virtual void onTransportTimeoutSet(ZyrpSessionChannel* channel, uint32_t timeout) = 0;
    virtual void onBandwidthManagementSet(ZyrpSessionChannel* channel, int64_t send, int64_t receive, bool loadManager,
                                          bool disabled) = 0;
    virtual void onTransportStatisticsRecordingSetup(ZyrpSessionChannel* channel, const std::string& destination) = 0;
    virtual void onCanSendContentDisabled(ZyrpSessionChannel* channel) = 0;
    virtual void onTargetThroughputModified(ZyrpSessionChannel* channel, int64_t throughput) = 0;
    virtual void onKelvCongCtrlModified(ZyrpSessionChannel* channel, const std::string& mode) = 0;
};

}  // namespace _zyr::proto
