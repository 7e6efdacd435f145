#pragma once

#include "engine/session/operations/ZyrpSessionHub.h"

namespace zyrsesstest {

namespace msg = _zyr::proto::msg;
using _zyr::proto::ZyrpNextMessages;

// A session hub whose data-plane side does nothing: established, nothing to
// send, every hand-over ignored. Fakes override what their test watches.
class StubSessionHub : public _zyr::proto::ZyrpSessionHub {
public:
    bool isEstablished() const override { return true; }
    bool hasValidatedProtocolVersion() const override { return true; }
    uint8_t getValidatedProtocolVersion() const override { return 0x19; }
    bool hasNegotiatingProtocolVersion() const override { return true; }
    uint8_t getNegotiatingProtocolVersion() const override { return 0x19; }
    bool canAcceptFurtherOperation() const override { return true; }
    bool isNoFurtherOperations() const override { return false; }
    bool requiresApplicationIsolationOnSessionNegotiation() const override { return false; }
    bool isPrivileged() const override { return false; }

    ZyrpNextMessages nextMessage(_zyr::transport::ZyrtMessageKinds) override { return {}; }
    void waitForNextMessage(int) override {}
    bool isFinished(bool) override { return false; }
    void completeRequest(msg::ZyrpRequestMessage*) override {}
    void completeResponse(msg::ZyrpResponseMessage*) override {}
    void completeFileRequest(msg::ZyrpFileRequestMessage*) override {}
    void completeFileResponse(msg::ZyrpFileResponseMessage*) override {}
    void completeFileSyncRequest(msg::ZyrpFileSyncRequestMessage*) override {}
    void completeFileSyncResponse(msg::ZyrpFileSyncResponseMessage*) override {}
    void completeDataChunk(msg::ZyrpDataChunkMessage*) override {}
    void completeTextBlock(msg::ZyrpTextBlockMessage*) override {}
    void completeSignal(msg::ZyrpSignalMessage*) override {}
    void completeNop(msg::ZyrpNopMessage*) override {}
    void failRequest(msg::ZyrpRequestMessage*) override {}
    void failResponse(msg::ZyrpResponseMessage*) override {}
    void failFileRequest(msg::ZyrpFileRequestMessage*) override {}
    void failFileResponse(msg::ZyrpFileResponseMessage*) override {}
    void failFileSyncRequest(msg::ZyrpFileSyncRequestMessage*) override {}
    void failFileSyncResponse(msg::ZyrpFileSyncResponseMessage*) override {}
    void failDataChunk(msg::ZyrpDataChunkMessage*) override {}
    void failTextBlock(msg::ZyrpTextBlockMessage*) override {}
    void failSignal(msg::ZyrpSignalMessage*) override {}
    void failNop(msg::ZyrpNopMessage*) override {}
    void notifyRequest(msg::ZyrpRequestMessage*) override {}
    void notifyResponse(msg::ZyrpResponseMessage*) override {}
    void notifyFileRequest(msg::ZyrpFileRequestMessage*) override {}
    void notifyFileResponse(msg::ZyrpFileResponseMessage*) override {}
    void notifyFileSyncRequest(msg::ZyrpFileSyncRequestMessage*) override {}
    void notifyFileSyncResponse(msg::ZyrpFileSyncResponseMessage*) override {}
    void notifyDataChunk(msg::ZyrpDataChunkMessage*) override {}
    void notifyTextBlock(msg::ZyrpTextBlockMessage*) override {}
    void notifySignal(msg::ZyrpSignalMessage*) override {}
    void notifyNop(msg::ZyrpNopMessage*) override {}
    void noFurtherNotification() override {}
    void noFurtherSending() override {}
    void noTransportWorkAnyMore(uint16_t) override {}
    msg::ZyrpNopMessage* transportSleeping(uint32_t, _zyr::proto::ZyrpKeepAliveSender*) override { return nullptr; }
    _zyr::proto::ZyrpSessionProperties* getProperties() const override { return nullptr; }
    _zyr::proto::ZyrpSessionChannelHandler* getChannelHandler() const override { return nullptr; }
    _zyr::proto::ZyrpMessageEventListener* getMessageEventListener() const override { return nullptr; }
    _zyr::proto::filter::ZyrpChannelBondingHub* getChannelBondingFilter() const override { return nullptr; }
    bool isSecureSessionAvailable() override { return false; }
    msg::filter::ZyrpMessageIOFilter* getEncryptionMessageIOFilter() override { return nullptr; }
    msg::filter::ZyrpMessageIOFilter* getDecryptionMessageIOFilter() override { return nullptr; }
    size_t getSharedKeyBytes(uint8_t*, size_t) override { return 0; }
    void createSecureMessageIOFilters(msg::filter::ZyrpMessageIOFilter**, msg::filter::ZyrpMessageIOFilter**) override {
    }
    size_t queryAaData(uint8_t*, size_t) override { return 0; }
    void applyAccessRights() override {}
    void revertAccessRights() override {}
    void createPerformProcessSeparation(int&, int, int, int, bool, bool) override {}
    void onProcessSeparationFinished() override {}
    void waitForProcessTerminated() override {}
};

// The hub of an unprivileged session that asked for no isolation and
// carries operations: an accepting handler reads its REQUESTs.
class OperationSessionHub : public StubSessionHub {
public:
    bool requiresApplicationIsolationOnSessionNegotiation() const override { return false; }
    bool isPrivileged() const override { return false; }
    bool isOperationExchangeAvailable() const override { return true; }
};

}  // namespace zyrsesstest
