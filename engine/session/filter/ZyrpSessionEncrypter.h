#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/session/filter/ZyrpSessionSendingStage.h"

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
    void _takeEncryptionFilter();
    void _convertCompressed(msg::ZyrpCompressedMessage* message);

    ZyrpSessionCompressor* _compressor = nullptr;
    ZyrpSessionSender* _sender;
    msg::filter::ZyrpMessageEncryptionFilter* _encryption = nullptr;
};

}  // namespace _zyr::proto::filter
