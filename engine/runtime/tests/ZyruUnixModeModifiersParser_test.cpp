#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifiersParser.h"
#include "engine/runtime/owners-and-modes/ZyruUnixStatUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::util::ZyruUnixModeModifier;
using _zyr::util::ZyruUnixModeModifierList;
using _zyr::util::ZyruUnixModeModifiersParser;

namespace {

std::vector<ZyruUnixModeModifier> parseAll(const std::string& text) {
    ZyruUnixModeModifierList list;
    list.load(text, false);
    std::vector<ZyruUnixModeModifier> out;
    list.resetIterator();
    while (list.hasNext()) out.push_back(list.getNext());
    return out;
}

std::vector<uint8_t> opsOf(const ZyruUnixModeModifier& m) {
    uint8_t ops[8];
    m.getOperations(ops);
    std::vector<uint8_t> out;
    for (uint8_t op : ops) {
        if (op == 0) break;
        out.push_back(op);
    }
    return out;
}

}  // namespace

TEST(ZyruUnixModeModifiersParser, ParsesClausesIntoModifiers) {
    struct Expect {
        uint16_t flags, mask;
        std::vector<uint8_t> ops;
        uint16_t modifier;
    };
    struct Case {
        const char* text;
        std::vector<Expect> mods;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"u+x,", {{0, 04700, {2}, 0111}}},
        {"644", {{0, 07777, {1}, 0644}}},
        {"=644", {{0, 07777, {1}, 0644}}},
        {"D755", {{0x4000, 07777, {1}, 0755}}},
        {"+111", {{0, 07777, {2}, 0111}}},
        {"u+r-w", {{0, 04700, {2}, 0444}, {0, 04700, {4}, 0222}}},
        {"Du+r-w", {{0x4000, 04700, {2}, 0444}, {0, 04700, {4}, 0222}}},
        {"go=u", {{0x0040, 03077, {1}, 0}}},
        {"a=u", {{0x0040, 07777, {1}, 0}}},
        {"+r", {{0, 0, {2}, 0444}}},
        {"ur", {{0, 04700, {}, 0444}}},
        {"Fa+X,g+s", {{0x8000 | 0x0080, 07777, {2}, 0}, {0, 02070, {2}, 06000}}},
        {"u=+rwx", {{0, 04700, {1, 2}, 0777}}},
    };
    for (const Case& c : cases) {
        const auto mods = parseAll(c.text);
        ASSERT_EQ(mods.size(), c.mods.size()) << c.text;
        for (size_t i = 0; i < mods.size(); ++i) {
            EXPECT_EQ(mods[i].getFlags(), c.mods[i].flags) << c.text << " #" << i;
            EXPECT_EQ(mods[i].getMask(), c.mods[i].mask) << c.text << " #" << i;
            EXPECT_EQ(opsOf(mods[i]), c.mods[i].ops) << c.text << " #" << i;
            EXPECT_EQ(mods[i].getModifier(), c.mods[i].modifier) << c.text << " #" << i;
        }
    }
}

TEST(ZyruUnixModeModifiersParser, RefusesMalformedTexts) {
    for (const char* text : {"u=755", "u+8", "x+r", "DFu+x", "=u", "u+r,z", "X", "u+x y", "177777777"}) {
        EXPECT_THROW(ZyruUnixModeModifierList::validate(text, true), sefo::_rt::SefoIllegalArgumentException) << text;
    }
    for (const char* text : {",u+x", "u+x,,g+w", "D", "F", "u+x,,"}) {
        EXPECT_THROW(ZyruUnixModeModifierList::validate(text, true), sefo::_rt::SefoIllegalStateException) << text;
    }
    // Nine operators in one clause overflow its eight slots.
    EXPECT_THROW(ZyruUnixModeModifierList::validate("u+++++++++r", false), sefo::_rt::SefoIllegalStateException);
    EXPECT_NO_THROW(ZyruUnixModeModifierList::validate("u++++++++r", false));
}

TEST(ZyruUnixModeModifiersParser, LoadKeepsAllButTheWaitingClauseOnFailure) {
    ZyruUnixModeModifierList list;
    EXPECT_THROW(list.load("u+r,z", true), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_THROW(list.load("u+r,g+w,o+x,z", true), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(list.size(), 2u);
    list.load("a-w", true);  // appends, does not clear
    EXPECT_EQ(list.size(), 3u);
}

TEST(ZyruUnixModeModifiersParser, CallsOutOfTurnAreRefused) {
    std::unique_ptr<ZyruUnixModeModifiersParser> parser(ZyruUnixModeModifiersParser::createInstance("u+x", true));
    EXPECT_THROW(parser->hasNext(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(parser->createNext(), sefo::_rt::SefoIllegalStateException);
    parser->init();
    ASSERT_TRUE(parser->hasNext());
    std::unique_ptr<ZyruUnixModeModifier> m(parser->createNext());
    EXPECT_NE(m, nullptr);
    EXPECT_FALSE(parser->hasNext());
    EXPECT_EQ(parser->createNext(), nullptr);

    ZyruUnixModeModifierList list;
    list.load("u+x", true);
    EXPECT_THROW(list.hasNext(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(list.getNext(), sefo::_rt::SefoIllegalStateException);
    list.resetIterator();
    list.getNext();
    EXPECT_THROW(list.getNext(), sefo::_rt::SefoIllegalStateException);
    ZyruUnixModeModifierList copy(list);
    EXPECT_THROW(copy.hasNext(), sefo::_rt::SefoIllegalStateException);
}

TEST(ZyruUnixModeModifiersParser, ModifierOperationsAndHandOver) {
    ZyruUnixModeModifier m;
    EXPECT_THROW(m.addOperationAsChar('*'), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(m.addOperation(3), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(m.addOperationAsChar('-'), 0);
    const uint8_t bad[8] = {1, 2, 5, 0, 0, 0, 0, 0};
    EXPECT_THROW(m.setOperations(bad), sefo::_rt::SefoIllegalArgumentException);
    const uint8_t good[8] = {2, 4, 0, 1, 1, 1, 1, 1};  // slots behind the first 0 are ignored
    m.setOperations(good);
    EXPECT_EQ(opsOf(m), (std::vector<uint8_t>{2, 4}));
    m.setFlags(0x4080);
    m.setMask(04700);
    m.setModifier(0444);
    EXPECT_EQ(m.toString(), "flags=00004080, mask=4700, op=2, modifier=0444");
    std::unique_ptr<ZyruUnixModeModifier> clone(m.createClone());
    EXPECT_EQ(clone->toString(), m.toString());
    EXPECT_THROW(m.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(m.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

TEST(ZyruUnixModeModifiersParser, ModeStringShowsPermissionLettersOnly) {
    EXPECT_EQ(_zyr::util::ZyruUnixStatUtility::toModeString(0750), "rwxr-x---");
    EXPECT_EQ(_zyr::util::ZyruUnixStatUtility::toModeString(07777), "rwxrwxrwx");
}
