#include "engine/protocol/bodies/ZyrpStructExtensionBodyBundle.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/protocol/bodies/handshake/credentials/ZyrpStructX509CredentialExtensionBundle.h"
#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageBodyChain.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"

using _zyr::proto::msg::ZyrpMessageBodyChain;
using _zyr::proto::msg::ZyrpMessageException;
using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::_struct::body::ZyrpStructAbortExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructX509CredentialExtensionBundle;
using zyrptest::Bytes;

namespace {

struct Members {
    std::unique_ptr<ZyrpStructX509CredentialExtensionBundle> bundle;
    std::unique_ptr<ZyrpStructAbortExtensionBody> abort;

    ZyrpMessageBodyChain chain() {
        return ZyrpMessageBodyChain(
            "test", "Unknown next message body.",
            [](void* self, ZyrpMessageBodyChain& c) {
                auto* m = static_cast<Members*>(self);
                c.single(ZyrpStructX509CredentialExtensionBundle::CODE_, m->bundle);
                c.single(ZyrpStructAbortExtensionBody::CODE_, m->abort);
            },
            this);
    }
};

}  // namespace

TEST(ZyrpStructExtensionBodyBundle, AnEmptyBundleIsNeverLinked) {
    Members m;
    m.bundle = std::make_unique<ZyrpStructX509CredentialExtensionBundle>();
    m.bundle->setX509CredentialFlags(0);  // built, never fixed
    m.abort = std::make_unique<ZyrpStructAbortExtensionBody>();
    ZyrpMessageBodyChain chain = m.chain();
    chain.fix2send();
    EXPECT_EQ(chain.link(), ZyrpStructAbortExtensionBody::CODE_);
    EXPECT_EQ(chain.length(), 8u);
    m.abort.reset();
    EXPECT_EQ(m.chain().link(), 0);
}

TEST(ZyrpStructExtensionBodyBundle, MembersChainByTheBundleCodeAndTheLastNamesWhatFollows) {
    Members m;
    m.bundle = std::make_unique<ZyrpStructX509CredentialExtensionBundle>();
    for (uint8_t b : {0xAA, 0xBB}) {
        m.bundle->setX509CredentialEncoded(1, &b);
        m.bundle->fixX509Credential();
    }
    m.abort = std::make_unique<ZyrpStructAbortExtensionBody>();
    m.abort->setReason(0x0102);
    ZyrpMessageBodyChain chain = m.chain();
    chain.fix2send();
    ASSERT_EQ(chain.link(), 18);
    const Bytes bytes = zyrptest::written([&](auto* io) { chain.send(io, 18); });
    const Bytes expected{0x12, 7, 0, 2, 0,    0,    0, 1, 0xAA, 0, 0, 0, 0, 0, 0, 0,  //
                         0x7E, 7, 0, 2, 0,    0,    0, 1, 0xBB, 0, 0, 0, 0, 0, 0, 0,  //
                         0x00, 0, 0, 1, 0x01, 0x02, 0, 0};
    EXPECT_EQ(bytes, expected);

    // Received in any order through the same description; a code the
    // members do not name is refused.
    Members back;
    zyrptest::Reading r(expected);
    std::unique_ptr<_zyr::proto::msg::ZyrpMessageHeader> header(
        _zyr::proto::msg::ZyrpMessageHeader::createInstance(false));
    header->_fix_length2send(header->_length() + static_cast<uint32_t>(expected.size()));
    _zyr::proto::msg::ZyrpPayloadBudget budget(header.get(), "test");
    back.chain().recv(r.io(), budget, 18);
    ASSERT_TRUE(back.bundle && back.abort);
    EXPECT_EQ(back.bundle->getNumberOfX509Credentials(), 2u);
    EXPECT_EQ(back.bundle->getNextMessageBody(), 126);
    EXPECT_EQ(back.abort->getReason(), 0x0102);
    EXPECT_THROW(back.chain().recv(r.io(), budget, 16), ZyrpMessageException);

    EXPECT_THROW(m.bundle->setNextMessageBody(0x81), ZyrpStructException);
}
