#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/queues/VuriBundleMessageQueue.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"

namespace _zyr::driver {
class VuriInitiator;
}

namespace _zyr::driver::_session::q {

// The accepting side's text on its way out: each text one block (its
// sequence, the line-break marks when a line break follows it, and the text
// turned into the transfer encoding by the half), gathered into multiple
// TEXT BLOCKs (0x54) up to the adapter's block and byte limits. Used under
// its adapter's lock.
class VuriTextBlockMessageQueue
    : public VuriBundleMessageQueue<_zyr::proto::msg::ZyrpMultipleTextBlockMessage,
                                    &_zyr::proto::msg::ZyrpMultipleTextBlockMessage::getNumberOfTextBlocks> {
public:
    // The half whose convert turns a text into the transfer encoding.
    void setInitiator(_zyr::driver::VuriInitiator* half) { _half = half; }

protected:
    // False, the text not taken, when the queue is full; the caller keeps
    // its text either way. Before the half is set SefoIllegalStateException.
    bool _offerText(uint16_t sequence, const std::string& text, bool lineBreak);

private:
    // Appends the text's block; the message's growth.
    uint32_t _addBlock(_zyr::proto::msg::ZyrpMultipleTextBlockMessage& message, uint16_t sequence,
                       const std::string& text, bool lineBreak);

    _zyr::driver::VuriInitiator* _half = nullptr;
};

}  // namespace _zyr::driver::_session::q
