#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ZyrInterProcessException.h"
#include "engine/runtime/ZyruUnixModeModifierList.h"
#include "engine/runtime/ZyruUnixModeModifiersParser.h"
#include "engine/runtime/ZyruUnixStatUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::util::ZyruUnixModeModifier;
using _zyr::util::ZyruUnixModeModifierList;
using _zyr::util::ZyruUnixModeModifiersParser;

namespace {

// How the mode-change step of a transfer applies one modifier to a mode.
uint16_t applyOne(const ZyruUnixModeModifier& m, uint16_t mode, bool directory, uint16_t umask, uint16_t keep) {
    if ((m.hasFlags(0x4000) && !directory) || (m.hasFlags(0x8000) && directory)) {
        return mode;
    }
    const uint16_t who = m.getMask() != 0 ? (m.getMask() & ~keep) : (07777 & ~umask & ~keep);
    uint16_t bits = 0;
    if (m.hasFlags(0x0080) && (mode & 0111)) bits = 0111;
    if (m.hasFlags(0x0040)) bits |= ((mode & 0400) ? 0444 : 0) | ((mode & 0200) ? 0222 : 0) | ((mode & 0100) ? 0111 : 0);
    if (m.hasFlags(0x0020)) bits |= ((mode & 040) ? 0444 : 0) | ((mode & 020) ? 0222 : 0) | ((mode & 010) ? 0111 : 0);
    if (m.hasFlags(0x0010)) bits |= ((mode & 04) ? 0444 : 0) | ((mode & 02) ? 0222 : 0) | ((mode & 01) ? 0111 : 0);
    bits |= m.getModifier();
    uint8_t ops[8];
    m.getOperations(ops);
    for (uint8_t op : ops) {
        if (op == 0) break;
        const uint16_t b = bits & who;
        if (op == 1) mode = static_cast<uint16_t>(b | (mode & ~who));
        if (op == 2) mode = static_cast<uint16_t>(mode | b);
        if (op == 4) mode = static_cast<uint16_t>(mode & ~b);
    }
    return mode;
}

uint16_t apply(const std::string& text, uint16_t mode, bool directory = false, uint16_t umask = 022) {
    ZyruUnixModeModifierList list;
    list.load(text, true);
    list.resetIterator();
    while (list.hasNext()) {
        mode = applyOne(list.getNext(), mode, directory, umask, 0);
    }
    return mode;
}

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

TEST(ZyruUnixModeModifiersParser, AppliedModes) {
    EXPECT_EQ(apply("u+x", 0644), 0744);
    EXPECT_EQ(apply("a-w", 0664), 0444);
    EXPECT_EQ(apply("g=u", 0640), 0660);
    EXPECT_EQ(apply("+X", 0644), 0644);
    EXPECT_EQ(apply("+X", 0744), 0755);
    EXPECT_EQ(apply("Dg+s", 0644), 0644);
    EXPECT_EQ(apply("Dg+s", 0755, true), 02755);
    EXPECT_EQ(apply("Fo-x,Dg+s", 0755, false), 0754);
    EXPECT_EQ(apply("o+s", 0644), 0644);
    EXPECT_EQ(apply("ur", 0600), 0600);
    EXPECT_EQ(_zyr::util::ZyruUnixStatUtility::toModeString(0750), "rwxr-x---");
    EXPECT_EQ(_zyr::util::ZyruUnixStatUtility::toModeString(07777), "rwxrwxrwx");
}

// The same texts through chmod(1): accepted or refused alike, with the same
// resulting mode on a regular file under umask 022.
TEST(ZyruUnixModeModifiersParser, AgreesWithChmod) {
    if (!zyrtest::haveProgram("chmod") || !zyrtest::haveProgram("stat")) {
        GTEST_SKIP() << "chmod or stat missing";
    }
    zyrtest::TempDir dir;
    const std::string file = dir.write("f", "x");
    const char* texts[] = {"644", "=600", "+111", "u+x", "a-w", "g=u", "go=u", "+X", "u+r-w", "+r", "-w",
                           "u+s", "g+s", "o+t", "o+s", "a=rwx,g-w,o=", "u=rwx,go=rx", "ug+w,o-r", "=", "a+X",
                           "u=755", "u+8", "x+r", "u+r,z", ",u+x", "u+x,,g+w", "7777", "u-x+w"};
    for (const char* text : texts) {
        for (uint16_t start : {uint16_t{0644}, uint16_t{0751}}) {
            ASSERT_EQ(::chmod(file.c_str(), start), 0);
            auto r = zyrtest::runCommand({"sh", "-c", "umask 022 && chmod -- \"$0\" \"$1\"", text, file});
            bool oursOk = true;
            uint16_t ours = 0;
            try {
                ours = apply(text, start);
            } catch (const sefo::_rt::SefoException&) {
                oursOk = false;
            }
            EXPECT_EQ(oursOk, r.status == 0) << text << ": " << r.err;
            if (oursOk && r.status == 0) {
                auto s = zyrtest::runCommand({"stat", "-c", "%a", file});
                EXPECT_EQ(ours, static_cast<uint16_t>(std::stoi(s.out, nullptr, 8))) << text << " from " << std::oct
                                                                                      << start;
            }
        }
    }
}

// The transfer's "--chmod" texts through rsync: the D and F prefixes pick
// directories or files, and both sides accept and refuse the same texts.
TEST(ZyruUnixModeModifiersParser, AgreesWithRsyncChmod) {
    if (!zyrtest::haveProgram("rsync")) {
        GTEST_SKIP() << "rsync not installed";
    }
    zyrtest::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("src").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("src/sub").c_str(), 0755), 0);
    const std::string file = dir.write("src/f", "x");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.file("src/sub").c_str(), 0751), 0);
    const char* texts[] = {"Dg+s,Fo-x", "D755,F644", "Fu+x", "Da-w", "+r", "F=X", "Du=u", "go=u", "D=",
                           "DFu+x", "Dx", "D", "u+x,,g+w"};
    int n = 0;
    for (const char* text : texts) {
        const std::string dest = dir.file("d" + std::to_string(n++));
        auto r = zyrtest::runCommand({"sh", "-c", "umask 022 && rsync -a --chmod=\"$0\" \"$1\" \"$2\"", text,
                                      dir.file("src/"), dest + "/"});
        bool oursOk = true;
        uint16_t f = 0;
        uint16_t d = 0;
        try {
            f = apply(text, 0644, false);
            d = apply(text, 0751, true);
        } catch (const sefo::_rt::SefoException&) {
            oursOk = false;
        }
        ASSERT_EQ(oursOk, r.status == 0) << text << ": " << r.err;
        if (!oursOk) continue;
        struct stat st {};
        ASSERT_EQ(::stat((dest + "/f").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, f) << text;
        ASSERT_EQ(::stat((dest + "/sub").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, d) << text;
    }
}
