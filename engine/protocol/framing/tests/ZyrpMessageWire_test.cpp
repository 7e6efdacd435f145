// NOP and SIGNAL messages as they travel: written byte for byte, read back
// field by field, and refused when malformed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpMessageException;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::ZyrpNopMessage;
using _zyr::proto::msg::ZyrpSignalMessage;
using _zyr::transport::io::ZyrtIOException;
using zyrptest::Bytes;
using zyrptest::Reading;
using zyrptest::receive;
using zyrptest::written;

namespace {

template <class M>
Bytes send(M* m) {
    std::unique_ptr<M> owned(m);
    m->_fix2send();
    return written([&](auto* io) { m->s_send(io); });
}

const Bytes SESSION_NOP = {0x13, 0x19, 0x00, 0x80, 0xF1, 0x00, 0x00, 0x10,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes ABORTING_NOP = {0x13, 0x19, 0x00, 0x00, 0xF1, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00,
                            0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFE, 0x00, 0x00};
const Bytes OPERATION_SIGNAL = {0x13, 0x19, 0x00, 0x00, 0x01, 0x00, 0x00, 0x14, 0x00, 0x00,
                                0x00, 0x7F, 0x07, 0x01, 0xBF, 0xFF, 0x00, 0x01, 0x00, 0x05};
// Every kind but the jumbo frame, in the sending order 2, 127, 6, 7, 8.
const Bytes FULL_SIGNAL = {0x13, 0x19, 0x00, 0x00, 0x01, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x02,
                           0x7F, 0x02, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 0x06, 0x01, 0x90, 0x04,
                           0x07, 0x02, 0x80, 0x51, 0x00, 0x00, 0x00, 0x00, 0x08, 0x01, 0x00, 0x05,
                           0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x0A};

}  // namespace

TEST(ZyrpMessageWire, NopAndSignalAreWrittenByteForByte) {
    EXPECT_EQ(send(ZyrpNopMessage::createInstance(true)), SESSION_NOP);

    ZyrpNopMessage* aborting = ZyrpNopMessage::createInstance(false);
    aborting->setAbort(0xFFFE);
    EXPECT_EQ(send(aborting), ABORTING_NOP);

    ZyrpSignalMessage* signal = ZyrpSignalMessage::createInstance(0xBFFF, false);
    signal->setOperationSequence(5);
    EXPECT_EQ(send(signal), OPERATION_SIGNAL);

    ZyrpSignalMessage* full = ZyrpSignalMessage::createInstance(0x9004, false);
    auto* session = new _zyr::proto::msg::_struct::header::ZyrpStructSessionExtensionHeader();
    session->setSequence(0x1234);
    session->setDescriptor(0xDEADBEEF);
    full->getHeader()->messageHeader().setSession(session);
    full->getHeader()->addMessageBodyEncodingFlags(0x80);
    full->getHeader()->setMessageBodyEncodingCommandType(0x51);
    full->setOperationSequence(5);
    full->setMessageSequence(9);
    full->setMessageAcknowledgment(10);
    EXPECT_EQ(send(full), FULL_SIGNAL);
}

TEST(ZyrpMessageWire, GoldenBytesReadBackIntoTheirFields) {
    auto nop = receive(SESSION_NOP);
    ASSERT_TRUE(nop && nop->isNop());
    EXPECT_TRUE(nop->isSessionLayerMessage());
    EXPECT_EQ(nop->getProtocolVersion(), 0x19);
    EXPECT_FALSE(nop->hasAbort());

    auto aborting = receive(ABORTING_NOP);
    ASSERT_TRUE(aborting && aborting->isNop());
    EXPECT_FALSE(aborting->isSessionLayerMessage());
    EXPECT_EQ(aborting->getAbortReason(), 0xFFFE);
    EXPECT_EQ(aborting->_length(), 24u);

    auto signal = receive(OPERATION_SIGNAL);
    ASSERT_TRUE(signal && signal->isSignal());
    EXPECT_EQ(signal->getCommandType(), 0);
    EXPECT_EQ(static_cast<ZyrpSignalMessage&>(*signal).getResetReason(), 0xBFFF);
    EXPECT_EQ(signal->getOperationSequence(), 5);

    auto full = receive(FULL_SIGNAL);
    ASSERT_TRUE(full && full->isSignal());
    ZyrpMessageHeader& h = *full->getHeader();
    EXPECT_EQ(h.getResetReason(), 0x9004);
    ASSERT_NE(h.messageHeader().getSession(), nullptr);
    EXPECT_EQ(h.messageHeader().getSession()->getSequence(), 0x1234);
    EXPECT_EQ(h.messageHeader().getSession()->getDescriptor(), 0xDEADBEEFu);
    EXPECT_TRUE(h.hasMessageBodyEncodingFlags(0x80));
    EXPECT_EQ(h.getMessageBodyEncodingCommandType(), 0x51);
    EXPECT_EQ(h.getMessageBodyEncodingSequence(), 0u);
    EXPECT_EQ(full->getOperationSequence(), 5);
    EXPECT_EQ(full->getMessageSequence(), 9u);
    EXPECT_EQ(full->getMessageAcknowledgment(), 10u);
    EXPECT_EQ(h.getLength(), 48u);
}

TEST(ZyrpMessageWire, AMessageIsWrittenOnce) {
    std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(true));
    nop->_fix2send();
    // The headers guard themselves; the fixed part follows each time.
    const Bytes twice = written([&](auto* io) {
        nop->s_send(io);
        nop->getHeader()->s_send(io);
    });
    EXPECT_EQ(twice, SESSION_NOP);
}

TEST(ZyrpMessageWire, ReceivedVariantsAreAccepted) {
    // The flags come from the last byte of the protocol header; the reserved
    // byte before it is ignored, and so are reserved bits of the message.
    Bytes flagsInReserved = SESSION_NOP;
    flagsInReserved[2] = 0x80;
    flagsInReserved[3] = 0x00;
    EXPECT_FALSE(receive(flagsInReserved)->isSessionLayerMessage());

    Bytes reservedBits = SESSION_NOP;
    reservedBits[5] = 0xFF;
    reservedBits[4 + 8 + 1] = 0xC0;  // flags pause and resume
    reservedBits[4 + 8 + 2] = 0xAB;
    auto nop = receive(reservedBits);
    EXPECT_TRUE(static_cast<ZyrpNopMessage&>(*nop).hasFlags(0x80));
    EXPECT_TRUE(static_cast<ZyrpNopMessage&>(*nop).hasFlags(0xC0));
    EXPECT_EQ(static_cast<ZyrpNopMessage&>(*nop).getReserved(), 0xAB00);

    // Operation indicator before the reset header.
    const Bytes reordered = {0x13, 0x19, 0x00, 0x00, 0x01, 0x00, 0x00, 0x14, 0x00, 0x00,
                             0x00, 0x07, 0x7F, 0x01, 0x00, 0x05, 0x00, 0x01, 0xBF, 0xFF};
    auto signal = receive(reordered);
    EXPECT_EQ(signal->getOperationSequence(), 5);
    EXPECT_EQ(signal->getHeader()->getResetReason(), 0xBFFF);

    // An abort body whose reserved bytes are not zero keeps its reason.
    Bytes abortReserved = ABORTING_NOP;
    abortReserved[22] = 0x12;
    EXPECT_EQ(receive(abortReserved)->getAbortReason(), 0xFFFE);

    EXPECT_EQ(receive({}), nullptr);
}

TEST(ZyrpMessageWire, MalformedInputEndsInTheNamedException) {
    enum Expect { IO, MESSAGE };
    auto with = [](Bytes b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    const struct {
        const char* name;
        Bytes bytes;
        Expect expect;
    } cases[] = {
        {"1 byte of protocol header", cut(SESSION_NOP, 1), IO},
        {"3 bytes of protocol header", cut(SESSION_NOP, 3), IO},
        {"wrong magic", with(SESSION_NOP, 0, 0x14), MESSAGE},
        {"inside the message header", cut(SESSION_NOP, 9), IO},
        {"inside an extension header", cut(OPERATION_SIGNAL, 14), IO},
        {"extension code 3", with(OPERATION_SIGNAL, 11, 3), MESSAGE},
        {"extension code 5", with(OPERATION_SIGNAL, 11, 5), MESSAGE},
        {"extension code 9", with(OPERATION_SIGNAL, 11, 9), MESSAGE},
        {"extension code 126", with(OPERATION_SIGNAL, 11, 126), MESSAGE},
        {"body encoding of length 3", with(FULL_SIGNAL, 25, 3), MESSAGE},
        {"reset of length 2", with(OPERATION_SIGNAL, 13, 2), MESSAGE},
        {"length shorter than the headers", with(OPERATION_SIGNAL, 7, 0x10), MESSAGE},
        {"NOP next-body code 5", with(SESSION_NOP, 12, 5), MESSAGE},
        {"NOP ends inside its fixed part", cut(SESSION_NOP, 14), IO},
        {"NOP declares no room for its fixed part", with(SESSION_NOP, 7, 0x0C), MESSAGE},
        {"NOP declares no room for its abort body", with(ABORTING_NOP, 7, 0x10), MESSAGE},
        {"abort body ends after 6 bytes", cut(ABORTING_NOP, 22), IO},
        {"abort body with the must-understand bit", with(ABORTING_NOP, 16, 0x80), MESSAGE},
        {"abort body naming an undefined body", with(ABORTING_NOP, 16, 0x05), MESSAGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expect == IO) {
            EXPECT_THROW(receive(c.bytes), ZyrtIOException);
        } else {
            EXPECT_THROW(receive(c.bytes), ZyrpMessageException);
        }
    }
}

TEST(ZyrpMessageWire, DeclaredLengthsAreCappedBeforeTheRestIsRead) {
    // A jumbo frame declaring 0x7FFF0010 bytes.
    const Bytes huge = {0x13, 0x19, 0x00, 0x00, 0xF1, 0x00, 0x00, 0x10, 0x00, 0x00,
                        0x00, 0x01, 0x00, 0x01, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0x00};
    EXPECT_THROW(receive(huge), ZyrpMessageException);
    // Under a limit that allows it, the same message is read.
    EXPECT_TRUE(receive(huge, 0xFFFFFFFF)->isNop());
    // An endless chain of operation indicators stops at the limit.
    Bytes chain = {0x13, 0x19, 0x00, 0x00, 0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x07};
    for (int i = 0; i < 64; ++i) chain.insert(chain.end(), {0x07, 0x01, 0x00, 0x05});
    EXPECT_THROW(receive(chain, 128), ZyrpMessageException);
}

TEST(ZyrpMessageWire, SignalIsMadeOnlyAroundAResetHeader) {
    std::unique_ptr<ZyrpMessageHeader> typed(ZyrpMessageHeader::createInstance(false));
    typed->setCommandType(0x01);  // first byte 0x81
    EXPECT_THROW(ZyrpSignalMessage::createInstance(typed.get()), sefo::_rt::SefoIllegalArgumentException);

    std::unique_ptr<ZyrpSignalMessage> signal(ZyrpSignalMessage::createInstance(0x9004, true));
    EXPECT_TRUE(signal->isSignal());
    EXPECT_EQ(signal->getCommandType(), 0);
    EXPECT_EQ(signal->getResetReason(), 0x9004);
    EXPECT_EQ(signal->_length(), 16u);
    signal->cleaReset();
    EXPECT_EQ(signal->getResetReason(), 0);
    EXPECT_FALSE(signal->hasReset());
}
