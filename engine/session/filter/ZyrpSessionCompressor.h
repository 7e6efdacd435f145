#pragma once

#include <cstdint>

#include "engine/session/filter/ZyrpSessionSendingStage.h"

namespace _zyr::proto {
class ZyrpSessionSender;
}
namespace _zyr::proto::msg::filter {
class ZyrpMessageCompressionFilter;
}

namespace _zyr::proto::filter {

class ZyrpSessionEncrypter;

// The sending stage that deflates: every message whose switch is on (header
// compression for the header kinds, content compression for DATA CHUNK and
// TEXT BLOCK) leaves as one COMPRESSED message, an independent deflate
// stream, that owns the message it was made from. It pulls from the bonding
// filter or the session handler; the encrypter, else the sender, takes from
// its output queue.
class ZyrpSessionCompressor : public ZyrpSessionSendingStage {
public:
    // level is the negotiated compressor level flag.
    ZyrpSessionCompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionSender* sender, bool header,
                          bool content, uint16_t level);
    ZyrpSessionCompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionEncrypter* encrypter,
                          bool header, bool content, uint16_t level);
    ~ZyrpSessionCompressor() override;

    // Whether the negotiated compressor builds the compression stages:
    // deflate does. A known level bit with an algorithm this engine does not
    // have, while compression is asked for, is refused with ZyrpException
    // (REASON_UNKNOWN_COMPR) rather than sending plain what the peer expects
    // deflated; anything else builds nothing.
    static bool acceptsOffer(uint8_t algorithm, uint16_t level, bool asked);

    void setChannelBondingFilter(ZyrpChannelBondingHub* filter);
    // The sender hands back a COMPRESSED message it wrote or failed to
    // write; both delete it.
    void completeCompressed(msg::ZyrpCompressedMessage* message);
    void failCompressed(msg::ZyrpCompressedMessage* message);
    // The transport will carry nothing more: the output queue shuts down
    // and the channel is told.
    void onNoTransportWorkAnyMore();
    void abort(const sefo::_rt::SefoException& e);

protected:
    bool _isFinished() override;
    void _pollNextMessage(ZyrpMessageSlots& slots) override;
    void _waitForPollNextMessage(uint32_t microseconds) override;
    void _handle(ZyrpMessageSlots& slots) override;
    void _abort(const sefo::_rt::SefoException& e) override { abort(e); }
    void _offerEncoded() override;
    bool _passesSecure() const override { return false; }

private:
    ZyrpSessionCompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionSender* sender,
                          ZyrpSessionEncrypter* encrypter, bool header, bool content, uint16_t level);

    ZyrpSessionSender* _sender;
    ZyrpSessionEncrypter* _encrypter;
    msg::filter::ZyrpMessageCompressionFilter* _compression = nullptr;
};

}  // namespace _zyr::proto::filter
