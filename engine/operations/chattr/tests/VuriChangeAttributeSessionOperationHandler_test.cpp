// The accepting side reads opening REQUESTs of a change-attributes written
// by the independent encoder of testsupport/zyrwire (the seeds of the
// fuzz target, fuzz/make-corpus.py): switches, paths, mode numbers, the
// modifiers of several records in order and the owner and group values.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/runtime/ZyruUnixModeModifier.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"

namespace {

using Handler = _zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler;

// The accepting handler after reading the seed.
class Read {
public:
    explicit Read(const std::string& seed) {
        std::ifstream in(std::string(ZYR_SOURCE_DIR) + "/fuzz/corpus/chattr_request/" + seed, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty()) << seed;
        _request = zyrfuzz::receive<_zyr::proto::msg::ZyrpRequestMessage>(bytes.data(), bytes.size());
        _session.setNegotiatedProtocolVersion(0x19);
        _session.setPeerProtocolVersion(0x19);
        handler = std::make_unique<Handler>(7, &_session, &_hub, &_converter, _properties);
        if (_request != nullptr) handler->onNotified(_request.get(), 2);
    }

    std::unique_ptr<Handler> handler;

private:
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> _request;
    _zyr::proto::ZyrpSessionProperties _session;
    _zyr::node::ZyrnResponderProperties _properties;
    zyrsesstest::OperationSessionHub _hub;
    _zyr::driver::VuriStringConverter _converter;
};

// The operation codes of each modifier, in order.
std::vector<std::vector<uint8_t>> operationsOf(const Handler& handler) {
    std::vector<std::vector<uint8_t>> all;
    const auto& modifiers = handler.getModeModifiers();
    modifiers.resetIterator();
    while (modifiers.hasNext()) {
        uint8_t codes[_zyr::util::ZyruUnixModeModifier::MAX_OPERATIONS] = {};
        modifiers.getNext().getOperations(codes);
        std::vector<uint8_t> one;
        for (uint8_t code : codes) {
            if (code == 0) break;
            one.push_back(code);
        }
        all.push_back(one);
    }
    return all;
}

TEST(VuriChangeAttributeSessionOperationHandler, ReadsASubstituteModeAndTheSwitches) {
    Read r("chmod_number");
    const Handler& h = *r.handler;
    EXPECT_TRUE(h.isRecursive());
    EXPECT_TRUE(h.isIgnoreLink());
    EXPECT_FALSE(h.isNoDereference());
    EXPECT_TRUE(h.isUsingModeSubstitute());
    EXPECT_EQ(h.getModesSubstitute(), 0750u);
    EXPECT_FALSE(h.isUsingModePlus());
    EXPECT_TRUE(h.getModeModifiers().empty());
    EXPECT_FALSE(h.willModifyOwner() || h.willModifyGroup());
    ASSERT_EQ(h.getNumberOfPaths(), 2);
    EXPECT_EQ(h.getPath(0), "d");
    EXPECT_EQ(h.getPath(1), "a/b");
    EXPECT_TRUE(h.isPathSupplyFinished());
}

TEST(VuriChangeAttributeSessionOperationHandler, ReadsEveryRecordsModifierInOrderAndTheNamesOfTheFirst) {
    Read r("chmod_modifiers_and_names");
    const Handler& h = *r.handler;
    EXPECT_EQ(operationsOf(h), (std::vector<std::vector<uint8_t>>{{2}, {4}, {1, 2}}));
    EXPECT_TRUE(h.isUsingOwnerUidString());
    EXPECT_EQ(h.getUidString(), "daemon");
    EXPECT_TRUE(h.isUsingOwnerGidString());
    EXPECT_EQ(h.getGidString(), "bin");
    EXPECT_FALSE(h.isUsingOwnerUidNumber() || h.isUsingOwnerGidNumber() || h.isUsingModeSubstitute());
}

TEST(VuriChangeAttributeSessionOperationHandler, ReadsOwnerAndGroupNumbersAndAnOpenPathList) {
    Read r("chown_numbers_trailing");
    const Handler& h = *r.handler;
    EXPECT_TRUE(h.isRecursive());
    EXPECT_TRUE(h.isFollowAll());
    EXPECT_FALSE(h.willModifyMode());
    EXPECT_TRUE(h.isUsingOwnerUidNumber());
    EXPECT_EQ(h.getUidNumber(), 1234u);
    EXPECT_TRUE(h.isUsingOwnerGidNumber());
    EXPECT_EQ(h.getGidNumber(), 5678u);
    EXPECT_EQ(h.getNumberOfPaths(), 1);
    EXPECT_FALSE(h.isPathSupplyFinished());
}

}  // namespace
