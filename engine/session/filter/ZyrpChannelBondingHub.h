#pragma once

#include <cstdint>

#include "engine/session/operations/ZyrpSessionHub.h"

namespace _zyr::proto {
class ZyrpSessionChannel;
}

namespace _zyr::proto::filter {

// What a channel and its stages ask of the session's channel bonding filter,
// which numbers, windows and reorders the messages of all channels as one
// stream. The bonding filter implements it; channels hold it without owning
// it.
class ZyrpChannelBondingHub {
public:
    ZyrpChannelBondingHub() = default;
    ZyrpChannelBondingHub(const ZyrpChannelBondingHub&) = delete;
    ZyrpChannelBondingHub& operator=(const ZyrpChannelBondingHub&) = delete;
    virtual ~ZyrpChannelBondingHub() = default;

    // Adds the channel and binds it (the channel's bindChannelBondingFilter).
    virtual void registerChannel(ZyrpSessionChannel* channel) = 0;

    // The outgoing pull of one channel, of the kinds in wanted (those this
    // channel can carry), numbered for the bonded stream; what comes belongs
    // to the caller. Where the documented interface fills ten holders, this
    // returns one value, as the session hub's nextMessage does.
    virtual ZyrpNextMessages nextMessage(transport::ZyrtMessageKinds wanted) = 0;
    // The idle wait of a channel's thread for the next message, with the
    // kinds its channel carries: header (every kind but DATA CHUNK) and
    // content (DATA CHUNK).
    virtual void waitForNextMessage(int microseconds, bool header, bool content) = 0;
    virtual bool isFinishedOutbound() = 0;

    // A received message; the filter owns it from then on.
    virtual void notifyRequest(msg::ZyrpRequestMessage* message) = 0;
    virtual void notifyResponse(msg::ZyrpResponseMessage* message) = 0;
    virtual void notifyFileRequest(msg::ZyrpFileRequestMessage* message) = 0;
    virtual void notifyFileResponse(msg::ZyrpFileResponseMessage* message) = 0;
    virtual void notifyFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) = 0;
    virtual void notifyFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) = 0;
    virtual void notifyDataChunk(msg::ZyrpDataChunkMessage* message) = 0;
    virtual void notifyTextBlock(msg::ZyrpTextBlockMessage* message) = 0;
    virtual void notifySignal(msg::ZyrpSignalMessage* message) = 0;
    virtual void notifyNop(msg::ZyrpNopMessage* message) = 0;

    virtual void onTransportEndOfStreamReached(ZyrpSessionChannel* channel) = 0;
    virtual bool isOutboundWindowFullInEoSReached() = 0;
    // A channel's transport failed (reason) or ended normally; the filter
    // decides whether the session goes on with the other channels.
    virtual void noTransportWorkAnyMore(ZyrpSessionChannel* channel, uint16_t reason) = 0;
    virtual void onTransportNormallyFinished(ZyrpSessionChannel* channel) = 0;
};

}  // namespace _zyr::proto::filter
