#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/paths/ZyrpStructTextBlock.h"
#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::proto::msg {

// TEXT BLOCK, single form (0x53): a first body code, always 0, and one text
// block (flags, a reserved byte, header and footer separators, the
// sequence, the text's length and the text); nothing follows. It is only
// ever received: a first body code other than 0 is refused with
// ZyrpMessageException once the block is read.
class ZyrpSingleTextBlockMessage : public ZyrpBodyChainMessageOn<ZyrpTextBlockMessage>,
                                   public ZyrpMessageFactory<ZyrpSingleTextBlockMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_TXTBLOCK_;

    uint64_t getNumberOfTextBlocks() const override { return 1; }

    bool hasTextBlockFlags(uint8_t f) const { return _block.hasFlags(f); }
    void setTextBlockFlags(uint8_t f) { _block.setFlags(f); }
    void clearTextBlockFlags(uint8_t f) { _block.clearFlags(f); }
    void setTextBlockHeaderSeparator(uint8_t s) { _block.setHeaderSeparator(s); }
    uint8_t getTextBlockHeaderSeparator() const { return _block.getHeaderSeparator(); }
    void setTextBlockFooterSeparator(uint8_t s) { _block.setFooterSeparator(s); }
    uint8_t getTextBlockFooterSeparator() const { return _block.getFooterSeparator(); }
    // Keeps the low 16 bits.
    void setTextBlockSequence(uint32_t s) { _block.setSequence(s); }
    uint16_t getTextBlockSequence() const { return _block.getSequence(); }
    // Copies the text; a non-zero length without bytes is
    // ZyrpStructException.
    void setTextBlockText(uint16_t length, const void* bytes) { _block.setText(length, bytes); }
    uint16_t getTextBlockTextLength() const { return _block.getTextLength(); }
    const uint8_t* getTextBlockTextPtr() const { return _block.getTextPtr(); }
    // The buffer that holds the text, handed over once (the text pointer
    // stays valid while the caller keeps it); empty after that.
    std::vector<uint8_t> takeTextBlockBufferPtr();

private:
    friend ZyrpMessageFactory<ZyrpSingleTextBlockMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpSingleTextBlockMessage";

    explicit ZyrpSingleTextBlockMessage(ZyrpMessageHeader* header);

    void _describe_chain(ZyrpMessageBodyChain&) override {}
    uint32_t _fixed_length() const override { return 1 + _block._length(); }
    void _send_fixed(filter::ZyrpMessageIOFilter* io) override;
    void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override;
    void _trace() const override;

    _struct::body::ZyrpStructTextBlock _block;
    std::vector<uint8_t> _received;
};

}  // namespace _zyr::proto::msg
