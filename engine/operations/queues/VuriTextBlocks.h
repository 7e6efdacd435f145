#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::driver::_session {

// One element of a TEXT BLOCK as the operations that send text read it:
// its sequence, its text in the transfer encoding (bytes may be null for
// an empty text) and whether a line break follows it.
struct VuriTextBlock {
    // A text followed by a line break carries both marks.
    static constexpr uint8_t LINE_BREAK_FLAG_ = 0x40;
    static constexpr uint8_t LINE_BREAK_FOOTER_ = 0x80;

    uint32_t sequence = 0;
    uint16_t length = 0;
    const uint8_t* bytes = nullptr;
    bool lineBreak = false;

    // Calls each with every element of a single or a multiple TEXT BLOCK,
    // in order; a message of another form has none. The message's element
    // iterator is left alone: a message passed in-process is walked by the
    // receiving side while its sender's completion reads it.
    template <class Each>
    static void forEach(const _zyr::proto::msg::ZyrpTextBlockMessage& message, Each&& each) {
        if (auto* single = dynamic_cast<const _zyr::proto::msg::ZyrpSingleTextBlockMessage*>(&message)) {
            each(VuriTextBlock{
                single->getTextBlockSequence(), single->getTextBlockTextLength(), single->getTextBlockTextPtr(),
                _breaks(single->hasTextBlockFlags(LINE_BREAK_FLAG_), single->getTextBlockFooterSeparator())});
        } else if (auto* multiple = dynamic_cast<const _zyr::proto::msg::ZyrpMultipleTextBlockMessage*>(&message)) {
            multiple->visitElements([&](const auto& block) {
                each(VuriTextBlock{block.getSequence(), block.getTextLength(), block.getTextPtr(),
                                   _breaks(block.hasFlags(LINE_BREAK_FLAG_), block.getFooterSeparator())});
            });
        }
    }

private:
    static bool _breaks(bool flagged, uint8_t footer) { return flagged && footer == LINE_BREAK_FOOTER_; }
};

}  // namespace _zyr::driver::_session
