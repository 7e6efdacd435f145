#pragma once

#include <cstdint>

#include "engine/operations/VuriBundleMessageQueue.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"

namespace _zyr::driver {
class VuriInitiator;
}

namespace _zyr::driver::listraw {
class VuriListRawText;
}

namespace _zyr::driver::listraw::session::mq {

// The accepting side's listing text: one text block per piece (its
// sequence, the line-break flags and the text in the transfer encoding),
// gathered into multiple TEXT BLOCKs up to the adapter's block and byte
// limits. Used under its adapter's lock.
class VuriListRawTextBlockMessageQueue : public _zyr::driver::_session::q::VuriBundleMessageQueue<
                                             _zyr::proto::msg::ZyrpMultipleTextBlockMessage,
                                             &_zyr::proto::msg::ZyrpMultipleTextBlockMessage::getNumberOfTextBlocks> {
public:
    // The half that converts the texts into the transfer encoding.
    void setListRawInitiator(_zyr::driver::VuriInitiator* half) { _half = half; }
    // False, without taking the text, when the queue is full; the text
    // stays the caller's either way.
    bool offer(const VuriListRawText& text);

private:
    // Writes the text's block into the message; the message's growth.
    uint32_t _addRequest(_zyr::proto::msg::ZyrpMultipleTextBlockMessage& message, const VuriListRawText& text);

    _zyr::driver::VuriInitiator* _half = nullptr;
};

}  // namespace _zyr::driver::listraw::session::mq
