/*
 * Supplies the step that appends one text as a block, while the base class decides which multiple
 * TEXT BLOCK it goes into and needs to know how far that message grew.
 */
#include "engine/operations/queues/VuriTextBlockMessageQueue.h"

#include <memory>

#include "engine/operations/driver/VuriInitiator.h"
#include "engine/operations/queues/VuriTextBlocks.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::_session::q {

using _zyr::proto::msg::ZyrpMultipleTextBlockMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::q::VuriTextBlockMessageQueue";
}

bool VuriTextBlockMessageQueue::_offerText(uint16_t sequence, const std::string& text, bool lineBreak) {
    return _offerElement(
        [&](ZyrpMultipleTextBlockMessage& message) { return _addBlock(message, sequence, text, lineBreak); });
}

uint32_t VuriTextBlockMessageQueue::_addBlock(ZyrpMultipleTextBlockMessage& message, uint16_t sequence,
                                              const std::string& text, bool lineBreak) {
    if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const uint32_t before = message._length();
    // Converted before any field of the block is set, so a failing conversion leaves the message
    // as it was.
    const std::unique_ptr<_zyr::proto::ZyrpString> converted(_half->convert(text));
    message.setTextBlockSequence(sequence);
    if (lineBreak) {
        // Both marks are needed: VuriTextBlock reports a line break when flag and footer are both
        // present.
        message.setTextBlockFlags(VuriTextBlock::LINE_BREAK_FLAG_);
        message.setTextBlockFooterSeparator(VuriTextBlock::LINE_BREAK_FOOTER_);
    }
    message.setTextBlockText(converted->getLength(), converted->getBytesPtr());
    message.fixTextBlock();
    return message._length() - before;
}

}  // namespace _zyr::driver::_session::q
