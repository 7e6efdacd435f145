#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/paths/ZyrpStructTextBlockExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpMultipleFileMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::proto::msg {

// TEXT BLOCK, multiple form (0x54): text blocks, each one text block body
// (80) of at most 65,516 text bytes.
class ZyrpMultipleTextBlockMessage
    : public ZyrpMultipleFileMessageOn<ZyrpTextBlockMessage, _struct::body::ZyrpStructTextBlockExtensionBody>,
      public ZyrpMessageFactory<ZyrpMultipleTextBlockMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_MTXTBLOCK_;

    // A new, empty message to send.
    static ZyrpMultipleTextBlockMessage* createInstance() { return _create_to_send(false); }
    using ZyrpMessageFactory<ZyrpMultipleTextBlockMessage>::createInstance;

    uint64_t getNumberOfTextBlocks() const override { return _count(); }
    void fixTextBlock() { _fix_element(); }

    ZYRP_ELEMENT_GET(hasTextBlockFlags, hasFlags)
    ZYRP_ELEMENT_SET(setTextBlockFlags, setFlags)
    ZYRP_ELEMENT_IF_CURRENT(clearTextBlockFlags, clearFlags)
    ZYRP_ELEMENT_SET(setTextBlockHeaderSeparator, setHeaderSeparator)
    ZYRP_ELEMENT_GET(getTextBlockHeaderSeparator, getHeaderSeparator)
    ZYRP_ELEMENT_SET(setTextBlockFooterSeparator, setFooterSeparator)
    ZYRP_ELEMENT_GET(getTextBlockFooterSeparator, getFooterSeparator)
    ZYRP_ELEMENT_SET(setTextBlockSequence, setSequence)
    ZYRP_ELEMENT_GET(getTextBlockSequence, getSequence)
    ZYRP_ELEMENT_SET(setTextBlockText, setText)
    ZYRP_ELEMENT_GET(getTextBlockTextLength, getTextLength)
    ZYRP_ELEMENT_GET(getTextBlockTextPtr, getTextPtr)
    // The current block's text buffer, handed over once; empty without one.
    std::vector<uint8_t> takeTextBlockBufferPtr() {
        return _current() ? _current()->takeBufferPtr() : std::vector<uint8_t>();
    }

private:
    friend ZyrpMessageFactory<ZyrpMultipleTextBlockMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpMultipleTextBlockMessage";

    explicit ZyrpMultipleTextBlockMessage(ZyrpMessageHeader* header)
        : ZyrpMultipleFileMessageOn(header, CLAZZ_, "Unknown next message body on MultipleTextBlockMessage.") {
        header->setCommandType(CMD_);
    }
};

}  // namespace _zyr::proto::msg
