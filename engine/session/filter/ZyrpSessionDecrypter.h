#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilterCallback.h"
#include "engine/session/filter/ZyrpSessionReceivingStage.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageDecryptionFilter;
}

namespace _zyr::proto::filter {

class ZyrpSessionDecompressor;

// The receiving stage that decrypts: every SECURE message it receives is
// checked (sequence and MAC or tag), opened and the message inside
// delivered; a COMPRESSED message inside goes to the decompressor. A plain
// message of a kind whose security switch is on is refused as a protocol
// error, as the peer sends every such message encrypted.
class ZyrpSessionDecrypter : public ZyrpSessionReceivingStage, public msg::filter::ZyrpMessageIOFilterCallback {
public:
    // Builds its own decryption I/O filter from the key material.
    ZyrpSessionDecrypter(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionReceiver* receiver,
                         bool header, bool content, uint8_t cipher, const uint8_t* key, size_t keyLength,
                         uint8_t digest, bool noDataIntegrity, const uint8_t* aaData, size_t aaDataLength);
    // Works over a given I/O filter, which stays its owner's.
    ZyrpSessionDecrypter(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionReceiver* receiver,
                         bool header, bool content, msg::filter::ZyrpMessageIOFilter* io);
    ~ZyrpSessionDecrypter() override;

    // The decompressor in front of this stage; the channel owns it.
    ZyrpSessionDecompressor* createDecompressionFilter(bool header, bool content);
    void setChannelBondingFilter(ZyrpChannelBondingHub* filter);
    bool notifySecure(msg::ZyrpSecureMessage* m) { return offer(m); }
    // A COMPRESSED message outside a SECURE message never comes here.
    bool notifyCompressed(msg::ZyrpCompressedMessage* m);
    void abort(const sefo::_rt::SefoException& e) override;
    bool isApplicationFinished() override { return _isFinished(); }
    ZyrpSessionReceiver* getReceiver() const { return _receiver; }

protected:
    bool _isFinished() override;
    void _pollNextMessage(ZyrpMessageSlots& slots) override { _pollInput(slots, true); }
    void _waitForPollNextMessage(uint32_t microseconds) override { _input.waitForPoll(microseconds); }
    void _handle(ZyrpMessageSlots& slots) override;
    ZyrpSessionReceiver* _notifiedTarget() override { return _receiver; }
    void _deliverFurther(ZyrpMessageSlots& slots) override;
    ZyrpSessionReceivingStage* _nextStage() const override;

private:
    void _takeDecryptionFilter();
    void _refuseUnencrypted(const ZyrpMessageSlots& slots) const;
    void _convertSecure(msg::ZyrpSecureMessage* message, ZyrpMessageSlots& slots);
    void _notifyCompressed(msg::ZyrpCompressedMessage* message);

    ZyrpSessionDecompressor* _decompressor = nullptr;
    ZyrpSessionReceiver* _receiver;
    std::unique_ptr<msg::filter::ZyrpMessageIOFilter> _ownIO;
    msg::filter::ZyrpMessageIOFilter* _io = nullptr;
    msg::filter::ZyrpMessageDecryptionFilter* _decryption = nullptr;
};

}  // namespace _zyr::proto::filter
