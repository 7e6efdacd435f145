#pragma once

#include <memory>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilterCallback.h"
#include "engine/session/filter/ZyrpSessionReceivingStage.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageDecompressionFilter;
}

namespace _zyr::proto::filter {

class ZyrpSessionDecrypter;

// The receiving stage that inflates: every COMPRESSED message it receives
// becomes the message it carries, which is delivered like any other; other
// messages pass on unchanged, in their order. An inner message longer than
// the session's buffer size is refused before it is inflated further.
class ZyrpSessionDecompressor : public ZyrpSessionReceivingStage, public msg::filter::ZyrpMessageIOFilterCallback {
public:
    ZyrpSessionDecompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionReceiver* receiver,
                            bool header, bool content);
    ZyrpSessionDecompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionDecrypter* decrypter,
                            bool header, bool content);
    ~ZyrpSessionDecompressor() override;

    void setChannelBondingFilter(ZyrpChannelBondingHub* filter);
    bool notifyCompressed(msg::ZyrpCompressedMessage* m) { return offer(m); }
    void abort(const sefo::_rt::SefoException& e) override;
    bool isApplicationFinished() override { return _isFinished(); }

protected:
    bool _isFinished() override;
    void _pollNextMessage(ZyrpMessageSlots& slots) override { _pollInput(slots, false); }
    void _waitForPollNextMessage(uint32_t microseconds) override { _input.waitForPoll(microseconds); }
    void _handle(ZyrpMessageSlots& slots) override;
    ZyrpSessionReceiver* _notifiedTarget() override;
    void _deliverFurther(ZyrpMessageSlots& slots) override;

private:
    ZyrpSessionDecompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel, ZyrpSessionReceiver* receiver,
                            ZyrpSessionDecrypter* decrypter, bool header, bool content);
    void _convertCompressed(msg::ZyrpCompressedMessage* message, ZyrpMessageSlots& slots);

    ZyrpSessionReceiver* _receiver;
    ZyrpSessionDecrypter* _decrypter;
    std::unique_ptr<msg::filter::ZyrpMessageIOFilter> _io;
    msg::filter::ZyrpMessageDecompressionFilter* _decompression = nullptr;
};

}  // namespace _zyr::proto::filter
