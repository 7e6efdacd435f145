#pragma once

#include <cstdint>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/transport/ZyrtReceived.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManagedChannelContext.h"

namespace _zyr::proto::msg {
class ZyrpWelcomeMessage;
class ZyrpHelloMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto {

// A session's first channel: the connection over which the session was
// negotiated, over a network endpoint or an in-process loop-back. Before the
// threads run the session objects exchange the handshake through it; setup
// then builds the stages from the negotiated properties and start runs them.
// It holds the session-wide bandwidth buckets of both directions. On the
// accepting side an accepted connection is only known to be the primary
// channel once its HELLO has been read (fixAsPrimary or fixAsSecondary).
class ZyrpSessionPrimaryChannel : public ZyrpSessionChannel, public _zyr::ipc::ZyrInterProcessSharedData {
public:
    // New channels owned by the caller; the network endpoint becomes the
    // channel's, the loop-back stays its session's.
    static ZyrpSessionPrimaryChannel* createInstance(_zyr::transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler,
                                                     bool server);
    static ZyrpSessionPrimaryChannel* createInstance(_zyr::transport::ZyrtLocalLoopback* loopback,
                                                     ZyrpSessionHub* handler, bool server);
    ~ZyrpSessionPrimaryChannel() override;

    bool isPrimary() const override;
    bool isSecondary() const override { return false; }
    bool isLocalLoopback() const override { return _loopback != nullptr; }
    _zyr::transport::ZyrtLocalLoopback* getLocalLoopback() const override { return _loopback; }
    bool isOnDeterminePrimary() const { return _determiningPrimary; }
    void queryTransportStatistics(ZyrpTransportStatistics& statistics) override;
    void setTransportTimeout(uint32_t timeout, uint32_t second) override;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    // Moves content off this channel (to the secondary channels).
    virtual void disableSendContent();

    // The handshake, before the threads run.
    void sendWelcome(msg::ZyrpWelcomeMessage* message);
    void sendHello(msg::ZyrpHelloMessage* message);
    void sendReq(msg::ZyrpRequestMessage* message);
    void sendResp(msg::ZyrpResponseMessage* message);
    void sendSecure(msg::ZyrpSecureMessage* message);
    void receiveWelcome(msg::ZyrpWelcomeMessage** holder);
    void receiveHello(msg::ZyrpHelloMessage** holder);
    transport::ZyrtReceived receiveNextMessage(transport::ZyrtMessageKinds expected);
    void welcomeOnNotified(msg::ZyrpWelcomeMessage* message);
    void helloOnNotified(msg::ZyrpHelloMessage* message);
    void requestOnNotified(msg::ZyrpRequestMessage* message);
    void responseOnNotified(msg::ZyrpResponseMessage* message);
    void secureOnNotified(msg::ZyrpSecureMessage* message);

    // The life cycle, each reported to the channel handler.
    void setup();
    void start();
    void shutdown(bool close, bool immediately, bool verbose);
    void join();
    // Sends a SIGNAL with the reason, when the transport still can.
    void abort(uint16_t reason);
    using ZyrpSessionChannel::abort;

    // Accepting side: the HELLO showed what the connection is.
    void fixAsPrimary();
    // Lets go of the endpoint, which the secondary channel the HELLO named
    // takes over.
    void fixAsSecondary();

    void setSignalHandling(bool on);
    uint32_t getTransportTimeout() const;
    void setupBandwidthManagement(int64_t channelSend, int64_t channelReceive, int64_t sessionSend,
                                  int64_t sessionReceive, bool loadManager, bool disable);
    // Keeps the endpoint's current load-manager and disabled flags.
    void setupBandwidthManagement(int64_t channelSend, int64_t channelReceive, int64_t sessionSend,
                                  int64_t sessionReceive);
    void queryBandwidthManagement(int64_t& send, int64_t& receive, bool& loadManager, bool& disabled,
                                  _zyr::transport::ZyrtBandwidthManagedChannelContext** transmit,
                                  _zyr::transport::ZyrtBandwidthManagedChannelContext** receiveContext) const;

    // Accepting side only; SefoIllegalStateException on the requesting side.
    void performPrivilegeSeparation();
    void revertPrivilegeSeparation();
    void createPerformProcessSeparation(int& out);
    void onProcessSeparationFinished();
    void waitForProcessTerminated();

protected:
    void _setup() override;

private:
    ZyrpSessionPrimaryChannel(_zyr::transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler, bool server);
    ZyrpSessionPrimaryChannel(_zyr::transport::ZyrtLocalLoopback* loopback, ZyrpSessionHub* handler, bool server);
    void _initContexts();
    void _setupBandwidthManagement();
    void _setupKelv();
    void _setupSecurity();
    void _setupCompression();
    void _checkServer() const;

    _zyr::transport::ZyrtLocalLoopback* _loopback = nullptr;
    bool _determiningPrimary = false;
    _zyr::transport::ZyrtBandwidthManagedChannelContext _transmitContext;
    _zyr::transport::ZyrtBandwidthManagedChannelContext _receiveContext;
};

}  // namespace _zyr::proto
