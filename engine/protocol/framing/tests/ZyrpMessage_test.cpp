/*
 * Covers the state a message keeps whatever its kind, with a NOP as the carrier, and the mapping
 * from session data length to shift, including the lengths it refuses.
 */
#include "engine/protocol/framing/ZyrpMessage.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/structs/ZyrpStructUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::proto::msg::ZyrpNopMessage;
using _zyr::proto::msg::_struct::ZyrpStructUtility;

TEST(ZyrpMessage, ReferencesSequencesAndAbort) {
    std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(false));
    EXPECT_EQ(nop->getAbortReason(), 0);
    EXPECT_EQ(nop->getOperationSequence(), 0);
    EXPECT_FALSE(nop->hasMessageSequence());
    EXPECT_FALSE(nop->isAfterSignal());
    // One retain() is followed by two releases and only the second returns true. release() just
    // reports this: nop is used further on and freed by its unique_ptr.
    nop->retain();
    EXPECT_FALSE(nop->release());
    EXPECT_TRUE(nop->release());

    nop->setAbort(1);
    nop->setAbort(0xFFFE);
    EXPECT_EQ(nop->getAbortReason(), 0xFFFE);
    // Length and next body are settled here, so the call is repeated after clearAbort(). The abort
    // body accounts for 8 bytes: 24 with it, 16 without.
    nop->_fix2send();
    EXPECT_EQ(nop->_length(), 24u);
    EXPECT_EQ(nop->getNextMessageBody(), 126);
    nop->clearAbort();
    nop->_fix2send();
    EXPECT_EQ(nop->_length(), 16u);
    EXPECT_EQ(nop->getNextMessageBody(), 0);

    nop->setProtocolVersion(0x20);
    EXPECT_EQ(nop->getProtocolVersion(), 0x20);
}

TEST(ZyrpMessage, ShiftForSessionDataLength) {
    // A shift stands for 8 << shift bytes: 64 gives 3, 1024 gives 7. 9 and 12 still give 0, but 24
    // is refused.
    const struct {
        uint16_t length;
        int shift;  // -1: refused
    } cases[] = {{8, 0}, {9, 0}, {12, 0}, {64, 3}, {1024, 7}, {7, -1}, {24, -1}, {1023, -1}, {1025, -1}, {0, -1}};
    for (const auto& c : cases) {
        if (c.shift < 0) {
            EXPECT_THROW(ZyrpStructUtility::getShiftForSessionDataLength(c.length),
                         sefo::_rt::SefoIllegalArgumentException)
                << c.length;
        } else {
            EXPECT_EQ(ZyrpStructUtility::getShiftForSessionDataLength(c.length), c.shift) << c.length;
        }
    }
}
