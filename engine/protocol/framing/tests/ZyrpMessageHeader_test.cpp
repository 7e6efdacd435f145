// The header object: creation, type tests, the jumbo length and the
// extension headers it holds.
#include "engine/protocol/framing/ZyrpMessageHeader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::proto::msg::ZyrpMessageException;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::_struct::ZyrpStructException;
using namespace _zyr::proto::msg::_struct::header;
using zyrptest::Bytes;
using zyrptest::written;

namespace {
std::unique_ptr<ZyrpMessageHeader> header(bool sessionLayer = false) {
    return std::unique_ptr<ZyrpMessageHeader>(ZyrpMessageHeader::createInstance(sessionLayer));
}
}  // namespace

TEST(ZyrpMessageHeader, NewHeadersAndTheirTypes) {
    EXPECT_TRUE(header(true)->isSessionLayerMessage());
    auto h = header();
    EXPECT_FALSE(h->isSessionLayerMessage());
    EXPECT_EQ(h->getProtocolVersion(), 0x19);
    EXPECT_EQ(h->getProtocolVersionNumber(), 3);
    EXPECT_EQ(h->getProtocolVersionRevised(), 1);
    // Command word 0: neither a typed message nor a SIGNAL.
    EXPECT_FALSE(h->isSignal());
    EXPECT_FALSE(h->isNop());
    EXPECT_EQ(h->getCommandType(), 0);

    h->setCommandType(0x51);
    EXPECT_TRUE(h->isSingleDataChunk() && h->isDataChunk() && h->isDataChunkAsNonEncoded());
    h->setCommandType(0x7F);
    EXPECT_TRUE(h->isSecure());
    EXPECT_EQ(h->getNonEncodedCommandType(), 0x51);

    h->setReset(0x9004);
    EXPECT_TRUE(h->isSignal());
    EXPECT_EQ(h->getCommandType(), 0);
    EXPECT_FALSE(h->isSecure());

    h->setProtocolVersion(2, 7);
    EXPECT_EQ(h->getProtocolVersion(), 0x17);
}

TEST(ZyrpMessageHeader, LengthCountsTheExtensionHeaders) {
    auto h = header();
    EXPECT_EQ(h->_length(), 12u);
    h->setOperationIndicatorSequence(3);
    h->setMessageSequenceExtensionSequence(1);
    EXPECT_EQ(h->_length(), 28u);
    h->clearOperationIndicator();
    EXPECT_EQ(h->getOperationIndicatorSequence(), 0);
    EXPECT_THROW(h->setOperationIndicatorSequence(0), sefo::_rt::SefoIllegalArgumentException);
}

TEST(ZyrpMessageHeader, JumboFrameCarriesTheHighHalfOfLongLengths) {
    const struct {
        uint32_t length;
        uint32_t stored;
        Bytes bytes;
    } cases[] = {
        {65535,
         65535,
         {0x13, 0x19, 0x00, 0x00, 0xF1, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01, 0x00, 0x05}},
        {65536, 65540, {0x13, 0x19, 0x00, 0x00, 0xF1, 0x00, 0x00, 0x04, 0x00, 0x00,
                        0x00, 0x01, 0x07, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x05}},
        {70000, 70004, {0x13, 0x19, 0x00, 0x00, 0xF1, 0x00, 0x11, 0x74, 0x00, 0x00,
                        0x00, 0x01, 0x07, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x05}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        auto h = header();
        h->setCommandType(0x71);
        h->setOperationIndicatorSequence(5);
        h->_fix2send();
        EXPECT_EQ(h->_fix_length2send(c.length), c.stored);
        EXPECT_EQ(h->getLength(), c.stored);
        EXPECT_EQ(written([&](auto* io) { h->s_send(io); }), c.bytes);

        zyrptest::Reading r(c.bytes);
        auto back = header();
        bool end = true;
        // The declared length is judged against the headers alone here.
        back->s_recv(r.io(), &end);
        EXPECT_FALSE(end);
        EXPECT_EQ(back->getLength(), c.stored);
        EXPECT_EQ(back->getOperationIndicatorSequence(), 5);
    }
}

// Fixed again, the length passed counts the jumbo frame header of the first
// fix: it is counted once, and dropped when the length no longer needs it.
TEST(ZyrpMessageHeader, RefixingCountsTheJumboFrameHeaderOnce) {
    auto h = header();
    h->setCommandType(0x71);
    h->_fix2send();
    EXPECT_EQ(h->_fix_length2send(70000), 70004u);
    const Bytes first = written([&](auto* io) { h->s_send(io); });
    auto again = header();
    again->setCommandType(0x71);
    again->_fix2send();
    again->_fix_length2send(70000);
    EXPECT_EQ(again->_fix_length2send(again->_length() + 70000 - 12), 70004u);
    EXPECT_EQ(written([&](auto* io) { again->s_send(io); }), first);
    EXPECT_EQ(again->_fix_length2send(again->_length() + 100), 112u);
    EXPECT_EQ(again->_length(), 12u);
    EXPECT_EQ(again->messageHeader().getNextMessageHeader(), 0);
}

TEST(ZyrpMessageHeader, OverlongLengthIsRefusedBeforeAnyByteIsWritten) {
    auto h = header();
    h->setCommandType(0x71);
    EXPECT_EQ(h->_fix_length2send(0xFFFFFFFA), 0xFFFFFFFEu);
    auto refused = header();
    EXPECT_THROW(refused->_fix_length2send(0xFFFFFFFB), ZyrpMessageException);
    // The chain names a kind that the header does not hold.
    refused->messageHeader().setNextMessageHeader(ZyrpStructOperationIndicatorExtensionHeader::CODE_);
    const Bytes none =
        written([&](auto* io) { EXPECT_THROW(refused->messageHeader().s_send(io), ZyrpStructException); });
    EXPECT_TRUE(none.empty());
}

TEST(ZyrpMessageHeader, ExtensionHeaderHeads) {
    ZyrpStructResetExtensionHeader reset;
    EXPECT_EQ(reset.getReason(), ZyrpStructResetExtensionHeader::REASON_NO_ERROR);
    EXPECT_EQ(reset.getLength(), 1);
    reset.setMustUnderstand();
    reset.setNextMessageHeader(0x7F);
    EXPECT_TRUE(reset.isMustUnderstand());
    EXPECT_EQ(reset.getNextMessageHeader(), 0x7F);
    try {
        reset.setNextMessageHeader(0x80);
        FAIL();
    } catch (const ZyrpStructException& e) {
        EXPECT_EQ(e.getMessage(), "Invalid next message header type.");
    }
    EXPECT_EQ(reset.getNextMessageHeader(), 0x7F);
    ZyrpStructMessageSequenceExtensionHeader sequence;
    EXPECT_EQ(sequence._length(), 12u);
    EXPECT_EQ(sequence.getLengthInBytes(), 12u);
}

TEST(ZyrpMessageHeader, CleanEndOfStreamIsNoMessage) {
    zyrptest::Reading r({});
    auto h = header();
    bool end = false;
    h->s_recv(r.io(), &end);
    EXPECT_TRUE(end);
}
