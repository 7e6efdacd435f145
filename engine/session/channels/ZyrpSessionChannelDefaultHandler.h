#pragma once

#include "engine/session/channels/ZyrpSessionChannelHandler.h"

namespace _zyr::proto {

// The channel handler that the session builders install: one debug line per
// event, and no arriving connection is bound (canBindTransport is false).
class ZyrpSessionChannelDefaultHandler : public ZyrpSessionChannelHandler {
public:
    // A new handler owned by the caller.
    static ZyrpSessionChannelDefaultHandler* createInstance();

    // The handler's state never goes to another process: both refuse with
    // ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    void onAuthenticateCompleted(const std::string& username) override;
    void onSessionIdLoaded(uint16_t length, const uint8_t* sessionId) override;
    void onSecondaryChannelOptionLoaded(uint16_t option, uint16_t port, bool tcp, bool kelv, uint16_t kelvPort,
                                        bool wss, bool ws, const std::string& hostname) override;
    void onSecondaryChannelRegistered(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv,
                                      uint16_t kelvPort, bool wss, bool ws, const std::string& hostname) override;
    void onConnected(ZyrpSessionChannel* channel, int tcp, int kelv, int webSocket) override;
    void onConnectFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) override;
    void onTransportBindValidated(ZyrpSessionChannel* channel) override;
    bool canBindTransport(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss,
                          bool ws) override;
    void onTransportBound(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss,
                          bool ws) override;
    void onTransportUnbound(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv, uint16_t kelvPort,
                            bool wss, bool ws) override;
    void onNegotiated(ZyrpSessionChannel* channel) override;
    void onNegotiateFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) override;
    void onSetup(ZyrpSessionChannel* channel) override;
    void onSetupFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) override;
    void onStarted(ZyrpSessionChannel* channel) override;
    void onStartFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) override;
    void onShuttingDown(ZyrpSessionChannel* channel) override;
    void onShutdown(ZyrpSessionChannel* channel) override;
    void onShutdownFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException& e) override;
    void onJoined(ZyrpSessionChannel* channel) override;
    void onTransportTimeoutSet(ZyrpSessionChannel* channel, uint32_t timeout) override;
    void onBandwidthManagementSet(ZyrpSessionChannel* channel, int64_t send, int64_t receive, bool loadManager,
                                  bool disabled) override;
    void onTransportStatisticsRecordingSetup(ZyrpSessionChannel* channel, const std::string& destination) override;
    void onCanSendContentDisabled(ZyrpSessionChannel* channel) override;
    void onTargetThroughputModified(ZyrpSessionChannel*, int64_t) override {}
    void onKelvCongCtrlModified(ZyrpSessionChannel* channel, const std::string& mode) override;
};

}  // namespace _zyr::proto
