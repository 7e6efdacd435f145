/*
 * Turns pieces of listing text into text blocks of multiple TEXT BLOCK messages. An offered piece
 * is handed to the base queue as a callback, which writes the block into the message it is given
 * and returns the bytes that block added. The half supplies the conversion, so it must be set
 * before a block is written.
 */
#include "engine/operations/raw-listing/session/VuriListRawTextBlockMessageQueue.h"

#include <memory>

#include "engine/operations/VuriInitiator.h"
#include "engine/operations/raw-listing/VuriListRawText.h"
#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::listraw::session::mq {

using _zyr::proto::msg::ZyrpMultipleTextBlockMessage;
using W = VuriListRawWire;
using Self = VuriListRawTextBlockMessageQueue;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::listraw::session::mq::VuriListRawTextBlockMessageQueue";
}

bool Self::offer(const VuriListRawText& text) {
    return _offerElement([&](ZyrpMultipleTextBlockMessage& message) { return _addRequest(message, text); });
}

uint32_t Self::_addRequest(ZyrpMultipleTextBlockMessage& message, const VuriListRawText& text) {
    // Checked before the message is touched, so a missing half leaves no partly written block
    // behind.
    if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const uint32_t before = message._length();
    message.setTextBlockSequence(text.getSequence());
    const std::unique_ptr<_zyr::proto::ZyrpString> converted(_half->convert(text.getText()));
    // Flag and footer separator go together: a piece that continues on the same line gets neither.
    if (text.includeLineBreak()) {
        message.setTextBlockFlags(W::TEXT_LINE_BREAK_);
        message.setTextBlockFooterSeparator(W::TEXT_FOOTER_LINE_BREAK_);
    }
    message.setTextBlockText(converted->getLength(), converted->getBytesPtr());
    message.fixTextBlock();
    // Measured only after the block is fixed, so the growth covers the whole block, not just its
    // text.
    return message._length() - before;
}

}  // namespace _zyr::driver::listraw::session::mq
