#include "engine/session/properties/ZyrpApplicationAttributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/session/tests/SessionLogCapture.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::ZyrpApplicationAttribute;
using _zyr::proto::ZyrpApplicationAttributes;

namespace {

class AttributesLog : public session_log_capture::SessionLogCapture {};

// Walks a set the way the handshake does: asking for each type in turn.
std::vector<std::string> walk(ZyrpApplicationAttributes& set) {
    std::vector<std::string> seen;
    uint8_t id = 0;
    set.resetIterator();
    while (set.hasNext()) {
        if (set.hasNextAsString()) {
            std::string v;
            set.nextAsString(id, v);
            seen.push_back(std::to_string(id) + "=s:" + v);
        } else if (set.hasNextAsUint8()) {
            uint8_t v = 0;
            set.nextAsUint8(id, v);
            seen.push_back(std::to_string(id) + "=8:" + std::to_string(v));
        } else if (set.hasNextAsUint16()) {
            uint16_t v = 0;
            set.nextAsUint16(id, v);
            seen.push_back(std::to_string(id) + "=16:" + std::to_string(v));
        } else if (set.hasNextAsUint32()) {
            uint32_t v = 0;
            set.nextAsUint32(id, v);
            seen.push_back(std::to_string(id) + "=32:" + std::to_string(v));
        } else {
            uint64_t v = 0;
            set.nextAsUint64(id, v);
            seen.push_back(std::to_string(id) + "=64:" + std::to_string(v));
        }
    }
    return seen;
}

TEST_F(AttributesLog, ApplicationNameIsReplacedInPlace) {
    ZyrpApplicationAttributes set;
    set.setApplicationName("first");
    set.addAttributeAsUint8(64, 5);
    set.setApplicationName("second");
    EXPECT_EQ(set.getApplicationName(), "second");
    EXPECT_EQ(walk(set), (std::vector<std::string>{"1=s:second", "64=8:5"}));
    EXPECT_EQ(countContaining("add_attr_as_string added id=1, first"), 1u);
    EXPECT_EQ(countContaining("add_attr_as_string updated id=1, second"), 1u);
    // Id 1 through the string add is the same as setting the name.
    set.addAttributeAsString(1, "third");
    EXPECT_EQ(set.getApplicationName(), "third");
}

TEST(ZyrpApplicationAttributes, IdRulesOfTheAdds) {
    ZyrpApplicationAttributes set;
    for (uint8_t id : {0, 2, 63}) {
        EXPECT_THROW(set.addAttributeAsString(id, "x"), sefo::_rt::SefoIllegalArgumentException) << int(id);
    }
    EXPECT_THROW(set.addAttributeAsUint8(1, 1), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(set.addAttributeAsUint64(63, 1), sefo::_rt::SefoIllegalArgumentException);
    set.addAttributeAsString(64, "x");
    EXPECT_THROW(set.addAttributeAsString(64, "y"), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(set.addAttributeAsUint32(64, 1), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(walk(set), (std::vector<std::string>{"64=s:x"}));
}

TEST_F(AttributesLog, IterationFollowsFirstAddOrderWithEveryType) {
    ZyrpApplicationAttributes set;
    set.addAttributeAsUint16(200, 65535);
    set.addAttributeAsUint64(64, UINT64_MAX);
    set.setApplicationName("app");
    set.addAttributeAsUint32(70, 7);
    EXPECT_EQ(walk(set),
              (std::vector<std::string>{"200=16:65535", "64=64:18446744073709551615", "1=s:app", "70=32:7"}));
    // A second walk starts over.
    EXPECT_EQ(walk(set).size(), 4u);
    EXPECT_EQ(countContaining("add_attr_as_uint16 added : id=200, 65535"), 1u);
    EXPECT_EQ(countContaining("add_attr_as_uint64 added id=64, 18446744073709551615"), 1u);
    EXPECT_EQ(countContaining("add_attr_as_uint32 added id=70, 7"), 1u);
}

TEST(ZyrpApplicationAttributes, WrongTypeOrEndLeavesTheCursor) {
    ZyrpApplicationAttributes set;
    EXPECT_FALSE(set.hasNext());
    EXPECT_FALSE(set.hasAttributes());
    EXPECT_FALSE(set.hasApplicationName());
    EXPECT_THROW(set.getApplicationName(), sefo::_rt::SefoIllegalStateException);
    uint8_t id = 0;
    std::string text;
    EXPECT_THROW(set.nextAsString(id, text), sefo::_rt::SefoIllegalStateException);

    set.addAttributeAsUint32(80, 9);
    set.resetIterator();
    EXPECT_FALSE(set.hasNextAsUint16());
    uint16_t narrow = 0;
    EXPECT_THROW(set.nextAsUint16(id, narrow), sefo::_rt::SefoIllegalStateException);
    uint32_t wide = 0;
    set.nextAsUint32(id, wide);
    EXPECT_EQ(id, 80);
    EXPECT_EQ(wide, 9u);
}

TEST(ZyrpApplicationAttribute, ValuesCloneAndTypeChecks) {
    std::unique_ptr<ZyrpApplicationAttribute> a(ZyrpApplicationAttribute::createAsUint64(70, UINT64_MAX));
    EXPECT_EQ(a->getUint64(), UINT64_MAX);
    EXPECT_THROW(a->getUint32(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(a->setString("x"), sefo::_rt::SefoIllegalStateException);
    std::unique_ptr<ZyrpApplicationAttribute> clone(a->createClone());
    a->setUint64(1);
    EXPECT_EQ(clone->getId(), 70);
    EXPECT_EQ(clone->getType(), ZyrpApplicationAttribute::TYPE_UINT64_);
    EXPECT_EQ(clone->getUint64(), UINT64_MAX);
    std::unique_ptr<ZyrpApplicationAttribute> name(ZyrpApplicationAttribute::createApplicationName("n"));
    EXPECT_EQ(name->getId(), 1);
    EXPECT_TRUE(name->hasString());
    name->_destruct();
    EXPECT_EQ(name->getType(), ZyrpApplicationAttribute::TYPE_NONE_);
    EXPECT_THROW(name->getString(), sefo::_rt::SefoIllegalStateException);
}

TEST_F(AttributesLog, HandOverIsRefused) {
    ZyrpApplicationAttributes set;
    ZyrpApplicationAttribute one;
    EXPECT_THROW(set.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(one.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_EQ(countContaining("Internal error."), 2u);
}

}  // namespace
