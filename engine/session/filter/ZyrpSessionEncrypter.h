#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/session/filter/ZyrpSessionSendingStage.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::proto {
class ZyrpSessionSender;
}
namespace _zyr::proto::msg::filter {
class ZyrpMessageEncryptionFilter;
}

namespace _zyr::proto::filter {

class ZyrpSessionCompressor;

// The sending stage that encrypts: every message whose switch is on (header
// security for the header kinds and COMPRESSED messages, content security
// for DATA CHUNK and TEXT BLOCK) leaves as one SECURE message, numbered in
// this direction's sequence, that owns the plain message it carries. It
// pulls from the compressor, else the bonding filter or the session
// handler; the sender takes from its output queue.
class ZyrpSessionEncrypter : public ZyrpSessionSendingStage {
public:
    // Builds its own encryption I/O filter from the key material.
    ZyrpSessionEncrypter(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionSender* sender, bool header,
                         bool content, uint8_t cipher, const uint8_t* key, size_t keyLength, uint8_t digest,
                         bool noDataIntegrity, const uint8_t* aaData, size_t aaDataLength);
    // Works over a given I/O filter, which stays its owner's.
    ZyrpSessionEncrypter(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionSender* sender, bool header,
                         bool content, msg::filter::ZyrpMessageIOFilter* io);
    ~ZyrpSessionEncrypter() override;

    // The compressor behind this stage; the channel owns it.
    ZyrpSessionCompressor* createCompressionFilter(bool header, bool content, uint16_t level);
    void setChannelBondingFilter(ZyrpChannelBondingHub* filter);
    // The sender hands back a SECURE message it wrote or failed to write;
    // both delete it.
    void completeSecure(msg::ZyrpSecureMessage* message);
    void failSecure(msg::ZyrpSecureMessage* message);
    // The sender seals the messages this stage would encrypt, each straight
    // into the transport's send buffer as it writes it (sealTo), instead of
    // this stage encrypting them into buffers of their own that the sender
    // then copies there: set where the transport lends room for it. The
    // stage then passes them on as they are; with a compressor or a bonding
    // filter in front it encrypts them itself.
    void setSealedAtSend(bool on) { _sealedAtSend = on; }
    // Whether the sender seals a message of kind M that this stage passed on.
    template <class M>
    bool sealsAtSend() const {
        return _sealsAtSend() && (ZyrpMessageKind<M>::content ? _contentSwitch : _header);
    }
    // Writes message's SECURE envelope through this stage's filter straight
    // to out, the transport's filter, by the sender while it holds the
    // transport; the message stays the caller's.
    template <class M>
    void sealTo(M* message, msg::filter::ZyrpMessageIOFilter* out);
    void setNoBlockRecvMessageBoundary();
    void onNoTransportWorkAnyMore();
    void abort(const sefo::_rt::SefoException& e);

protected:
    bool _isFinished() override;
    void _pollNextMessage(ZyrpMessageSlots& slots) override;
    void _waitForPollNextMessage(uint32_t microseconds) override;
    void _handle(ZyrpMessageSlots& slots) override;
    void _abort(const sefo::_rt::SefoException& e) override { abort(e); }
    void _offerEncoded() override;
    bool _passesSecure() const override { return true; }

private:
    bool _sealsAtSend() const { return _sealedAtSend && _compressor == nullptr && _bonding == nullptr; }
    void _sendNextTo(msg::filter::ZyrpMessageIOFilter* out);
    void _takeEncryptionFilter();
    void _convertCompressed(msg::ZyrpCompressedMessage* message);

    ZyrpSessionCompressor* _compressor = nullptr;
    ZyrpSessionSender* _sender;
    msg::filter::ZyrpMessageEncryptionFilter* _encryption = nullptr;
    bool _sealedAtSend = false;
};

template <class M>
void ZyrpSessionEncrypter::sealTo(M* message, msg::filter::ZyrpMessageIOFilter* out) {
    const auto since = ZyrpContentThroughput::Clock::now();
    const uint32_t length = message->_length();
    _sendNextTo(out);
    // A message that failed on the way leaves the filter writing to no one.
    sefo::_rt::SefoScopeGuard done([this] { _sendNextTo(nullptr); });
    message->s_send(_io);
    if constexpr (std::is_same_v<M, msg::ZyrpDataChunkMessage>) _content.add(length, since);
}

}  // namespace _zyr::proto::filter
