#include "engine/protocol/messages/ZyrpRequestMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/transport/ZyrtIOException.h"

using _zyr::proto::msg::ZyrpMessageException;
using _zyr::proto::msg::ZyrpRequestMessage;
using zyrptest::Bytes;
using zyrptest::chainOf;
using Codes = std::vector<uint8_t>;

namespace {

std::unique_ptr<ZyrpRequestMessage> newRequest() {
    return std::unique_ptr<ZyrpRequestMessage>(ZyrpRequestMessage::createInstance(false));
}

Codes chainSent(ZyrpRequestMessage& m) {
    const Bytes bytes = zyrptest::sent(m);
    EXPECT_EQ(bytes.size(), m._length());
    return chainOf(bytes, m.getHeader()->_length());
}

std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ZyrpMessageException& e) {
        return e.getMessage();
    }
    return "(nothing thrown)";
}

}  // namespace

TEST(ZyrpRequestMessage, FixedPartAndFlags) {
    auto empty = newRequest();
    const Bytes bytes = zyrptest::sent(*empty);
    const size_t header = empty->getHeader()->_length();
    EXPECT_EQ(bytes.size(), header + 4);
    EXPECT_EQ(Bytes(bytes.begin() + header, bytes.end()), (Bytes{0, 0, 0, 0}));

    auto fin = newRequest();
    fin->setFlags(ZyrpRequestMessage::FLAGS_FIN_);
    const Bytes finBytes = zyrptest::sent(*fin);
    EXPECT_EQ(Bytes(finBytes.end() - 4, finBytes.end()), (Bytes{0, 1, 0, 0}));
    auto back = zyrptest::received<ZyrpRequestMessage>({0, 1, 0, 0});
    EXPECT_TRUE(back->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
    EXPECT_FALSE(back->hasFlags(0x03));
    EXPECT_TRUE(back->hasFlags(0));
}

TEST(ZyrpRequestMessage, BodiesAreSentInTheFixedOrder) {
    auto indicator = newRequest();
    indicator->setOperationIndicatorType(1);
    EXPECT_EQ(chainSent(*indicator), (Codes{20, 0}));

    auto paths = newRequest();
    paths->setModes(2, 1, 0);
    paths->addSourcePath(1, "a");
    paths->setDestinationPath(1, "b");
    EXPECT_EQ(chainSent(*paths), (Codes{5, 6, 65, 0}));

    auto handshake = newRequest();
    handshake->setProtocolVersionFirst(0x19);
    handshake->setAbort(0xBFFF);
    handshake->setKeyExchange();
    EXPECT_EQ(chainSent(*handshake), (Codes{16, 126, 19, 0}));

    auto attributes = newRequest();
    attributes->setOperationModuleControlFlags(0x40);
    for (uint8_t id = 1; id <= 3; ++id) {
        attributes->setApplicationAttributeId(id);
        attributes->setApplicationAttributeUint8(id);
        if (id < 3) attributes->fixApplicationAttribute();
    }
    EXPECT_EQ(chainSent(*attributes), (Codes{25, 25, 27, 0}));

    auto all = newRequest();
    all->setDestinationPath(1, "d");
    all->addDestinationListPath(1, "l");
    all->addSourcePath(1, "s");
    all->setChallengeResponse(false, 2, "ok", 0, nullptr);
    for (uint8_t b : {0xAA, 0xBB}) {
        all->x509Credentials().setX509CredentialEncoded(1, &b);
        all->fixX509Credential();
    }
    all->setKeyExchange();
    all->setAbort(1);
    all->setProtocolVersionSecond(0x19);
    all->setTextBlockText(2, "hi");
    all->setOperationIndicatorType(1);
    all->setModes(0, 0, 0);
    all->setPath('/', 1, "p");
    all->setFinFlags(0x80);
    all->setOperationOptionsFlagOptions(7);
    for (uint8_t id = 1; id <= 3; ++id) {
        all->setApplicationAttributeId(id);
        all->setApplicationAttributeUint16(id);
        all->fixApplicationAttribute();
    }
    all->transferSyncExOptions();
    all->fixTransferSyncExOptions();
    all->setOperationModuleControlModuleNumber(1);
    const Codes expected{5, 81, 6, 9, 18, 18, 16, 126, 19, 80, 20, 65, 83, 21, 22, 25, 25, 25, 23, 27, 0};
    EXPECT_EQ(chainSent(*all), expected);

    // An empty extra options bundle is not linked.
    auto unfixed = newRequest();
    unfixed->transferSyncExOptions();
    unfixed->setFinExitCode(1);
    EXPECT_EQ(chainSent(*unfixed), (Codes{21, 0}));
}

TEST(ZyrpRequestMessage, BodiesAreTakenInAnyOrder) {
    // Module control before the indicator, a destination after a path, and a
    // second indicator that replaces the first.
    auto m = newRequest();
    m->setOperationModuleControlFlags(0x40);
    m->setOperationModuleControlModuleNumber(2);
    m->setPath('/', 0, nullptr);
    m->setOperationIndicatorType(5);
    m->setOperationIndicatorSequence(7);
    m->setDestinationPath(1, "x");
    const Bytes bytes = zyrptest::sent(*m);
    // Reorder the bodies of m: 27 first, then 83, then 5, then 20.
    const size_t h = m->getHeader()->_length();
    ASSERT_EQ(chainOf(bytes, h), (Codes{5, 20, 83, 27, 0}));
    const Bytes dest(bytes.begin() + h + 4, bytes.begin() + h + 4 + 16);
    const Bytes indicator(bytes.begin() + h + 20, bytes.begin() + h + 28);
    const Bytes path(bytes.begin() + h + 28, bytes.begin() + h + 44);
    const Bytes module(bytes.begin() + h + 44, bytes.end());
    auto with = [](Bytes b, uint8_t next) {
        b[0] = next;
        return b;
    };
    Bytes reordered{27, 0, 0, 0};
    for (const Bytes& part :
         {with(module, 83), with(path, 5), with(dest, 20), with(indicator, 20), with(indicator, 0)}) {
        reordered.insert(reordered.end(), part.begin(), part.end());
    }
    auto back = zyrptest::received<ZyrpRequestMessage>(reordered);
    EXPECT_EQ(back->getOperationModuleControlModuleNumber(), 2);
    EXPECT_EQ(back->getPathSeparator(), '/');
    EXPECT_EQ(back->getDestinationPathLength(), 1);
    EXPECT_EQ(back->getOperationIndicatorType(), 5);
    EXPECT_EQ(back->getOperationIndicatorSequence(), 7);
}

TEST(ZyrpRequestMessage, ReceiptRefusesWhatARequestDoesNotCarry) {
    for (uint8_t code : {2, 8, 127, 0x85}) {
        EXPECT_EQ(messageOf([&] {
                      zyrptest::received<ZyrpRequestMessage>({code, 0, 0, 0});
                  }),
                  "Unknown next message body on RequestMessage.")
            << int(code);
    }
    // As a body's next code, after the body before it.
    EXPECT_EQ(messageOf([&] {
                  zyrptest::received<ZyrpRequestMessage>({20, 0, 0, 0, 127, 0, 0, 1, 1, 1, 0, 0});
              }),
              "Unknown next message body on RequestMessage.");
    // A head with the must-understand bit.
    try {
        zyrptest::received<ZyrpRequestMessage>({20, 0, 0, 0, 0x80, 0, 0, 1, 1, 1, 0, 0});
        FAIL();
    } catch (const ZyrpMessageException& e) {
        EXPECT_EQ(e.getCause().getMessage(), "Invalid next message body type.");
    }
    EXPECT_THROW(zyrptest::received<ZyrpRequestMessage>({0, 0, 0}), _zyr::transport::io::ZyrtIOException);
    // A body that claims more than the message holds.
    EXPECT_THROW(zyrptest::received<ZyrpRequestMessage>({83, 0, 0, 0, 0, 0, 0, 9, 0, '/', 0, 0}), ZyrpMessageException);
}

TEST(ZyrpRequestMessage, AccessorsWithoutBodies) {
    auto m = newRequest();
    EXPECT_EQ(m->getSourcePathLength(0), 0);
    EXPECT_EQ(m->getFinExitCode(), 0);
    bool pre = true;
    m->queryChallengeResponseOptions(&pre);
    EXPECT_TRUE(pre);
    m->clearFinFlags(0x80);
    EXPECT_FALSE(m->hasFin());
    m->clearOperationIndicatorFlags(0x01);
    EXPECT_TRUE(m->hasOperationIndicator());
    m->resetApplicationAttributeIterator();
    EXPECT_FALSE(m->hasNextApplicationAttribute());
    EXPECT_THROW(m->nextApplicationAttribute(), ZyrpMessageException);
    m->setChallengeResponse(false, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(m->hasChallengeResponse());
    m->queryChallengeResponseOptions(&pre);
    EXPECT_FALSE(pre);
    EXPECT_EQ(m->getChallengeResponseLength(), 0);
    const std::string big(65528, 'x');
    EXPECT_THROW(m->addSourcePath(65528, big.data()), ZyrpMessageException);
    EXPECT_THROW(m->setDestinationPath(65528, big.data()), ZyrpMessageException);
}
