#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMapsParser.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/runtime/tests/RsyncMapTexts.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::util::ZyruUnixGroupMap;
using _zyr::util::ZyruUnixGroupMapList;
using _zyr::util::ZyruUnixOwnerMap;
using _zyr::util::ZyruUnixOwnerMapList;
using sefo::io::SefoFileAttributes;

namespace {

std::unique_ptr<SefoFileAttributes> attrs(uint32_t uid, const char* owner, uint32_t gid = 0,
                                          const char* group = nullptr) {
    uint32_t flags = SefoFileAttributes::ATTR_UID | SefoFileAttributes::ATTR_GID;
    if (owner != nullptr) flags |= SefoFileAttributes::ATTR_OWNER_NAME;
    if (group != nullptr) flags |= SefoFileAttributes::ATTR_GROUP_NAME;
    return std::unique_ptr<SefoFileAttributes>(
        SefoFileAttributes::createByLoadAttributes(flags, 0644, uid, gid, nullptr, nullptr, nullptr, 0, 0, false, owner,
                                                   static_cast<uint16_t>(owner ? std::strlen(owner) : 0), group,
                                                   static_cast<uint16_t>(group ? std::strlen(group) : 0)));
}

std::string ownerName(const SefoFileAttributes& a) {
    if (!a.hasAttribute(SefoFileAttributes::ATTR_OWNER_NAME) || a.getOwnerNamePtr() == nullptr) return "";
    return std::string(a.getOwnerNamePtr(), a.getOwnerNameLength());
}

// Applies a list the way the receiving side does: the first mapping that applies wins.
template <typename List>
bool applyList(const List& list, SefoFileAttributes& a, bool allowEmptyFrom) {
    list.resetIterator();
    while (list.hasNext()) {
        if (list.getNext().makeMapping(a, allowEmptyFrom)) return true;
    }
    return false;
}

}  // namespace

TEST(ZyruUnixOwnerGroupMap, UsermapTable) {
    struct Case {
        const char* text;
        uint32_t uid;
        const char* name;  // null: the attributes carry no owner name
        bool flag;
        uint32_t wantUid;
        const char* wantName;  // "" when the name is dropped
    };
    const Case cases[] = {
        {"*:nobody", 42, "x", false, 42, "nobody"},
        {"0:1000", 0, "root", false, 1000, ""},
        {"1000-1999:guest", 1500, "u", false, 1500, "guest"},
        {"1000-1999:guest", 2000, "u", false, 2000, "u"},
        {"web*:www", 7, "webadmin", false, 7, "www"},
        {"Web*:www", 7, "webadmin", false, 7, "webadmin"},
        {"ROOT:admin", 0, "root", false, 0, "admin"},
        {"alice:bob,alice:carol", 5, "alice", false, 5, "bob"},
        {":nobody", 0, nullptr, false, 0, ""},
        {":nobody", 501, nullptr, false, 501, "nobody"},
        {":nobody", 501, "named", false, 501, "named"},
        {":nobody", 0, "root", true, 0, "nobody"},
        {"alice:", 5, "alice", false, 5, "alice"},
        {"10-:x", 10, "10-", false, 10, "x"},
        {"10-:x", 10, "10", false, 10, "10"},
        {"u?er:x", 1, "user", false, 1, "x"},
        {"[ab]*:x", 1, "bob", false, 1, "x"},
        {"a.b*:x", 1, "aXbc", false, 1, "aXbc"},  // "." is literal
        {"4294967295:7", 4294967295u, nullptr, false, 7, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZyruUnixOwnerMapList> list(ZyruUnixOwnerMapList::createInstanceByLoad(c.text));
        auto a = attrs(c.uid, c.name);
        applyList(*list, *a, c.flag);
        EXPECT_EQ(a->getUID(), c.wantUid) << c.text;
        EXPECT_EQ(ownerName(*a), c.wantName) << c.text;
    }
}

TEST(ZyruUnixOwnerGroupMap, GroupmapReadsTheGroup) {
    std::unique_ptr<ZyruUnixGroupMapList> list(ZyruUnixGroupMapList::createInstanceByLoad("staff:users,100:200"));
    auto a = attrs(0, "staff", 5, "staff");
    EXPECT_TRUE(applyList(*list, *a, false));
    EXPECT_EQ(std::string(a->getGroupNamePtr(), a->getGroupNameLength()), "users");
    EXPECT_EQ(ownerName(*a), "staff");
    auto b = attrs(100, nullptr, 100, nullptr);
    EXPECT_TRUE(applyList(*list, *b, false));
    EXPECT_EQ(b->getGID(), 200u);
    EXPECT_EQ(b->getUID(), 100u);
    // No id of the kind: nothing applies.
    std::unique_ptr<SefoFileAttributes> none(SefoFileAttributes::createByLoadAttributes(
        0, 0644, 0, 0, nullptr, nullptr, nullptr, 0, 0, false, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(applyList(*list, *none, true));
}

TEST(ZyruUnixOwnerGroupMap, MalformedTextsAreRefused) {
    const char* refused[] = {
        "alice",                  // no colon
        "alice:bob,,carol:dave",  // an empty item must not silently drop what follows
        ",alice:bob",
        "alice:bob,,",
        "[z-a]*:x",      // a pattern that does not compile
        "4294967296:x",  // ids are 32 bits
        "0-4294967296:x",
        "x:4294967296",
    };
    for (const char* text : refused) {
        EXPECT_THROW(ZyruUnixOwnerMapList::validate(text), sefo::_rt::SefoIllegalArgumentException) << text;
        EXPECT_THROW(ZyruUnixGroupMapList::validate(text), sefo::_rt::SefoIllegalArgumentException) << text;
    }
    for (const char* text : {"", "a:b,", "a:b:c", " a : b "}) {
        EXPECT_NO_THROW(ZyruUnixOwnerMapList::validate(text)) << text;
    }
    std::unique_ptr<ZyruUnixOwnerMapList> list(ZyruUnixOwnerMapList::createInstanceByLoad("a:b:c"));
    list->resetIterator();
    EXPECT_EQ(list->getNext().getTo(), "b:c");
}

TEST(ZyruUnixOwnerGroupMap, ParserHandsOutOneItemAhead) {
    using _zyr::util::ZyruUnixOwnerGroupMapsParser;
    std::unique_ptr<ZyruUnixOwnerGroupMapsParser> parser(
        ZyruUnixOwnerGroupMapsParser::createInstance("a:b,c:d,e", false));
    EXPECT_THROW(parser->hasNext(), sefo::_rt::SefoIllegalStateException);
    parser->init();
    std::unique_ptr<_zyr::util::ZyruUnixOwnerGroupMap> first(parser->createNext());
    ASSERT_NE(dynamic_cast<ZyruUnixGroupMap*>(first.get()), nullptr);
    EXPECT_EQ(first->getFlags(), 0x4000);
    // Making "e" ahead fails, so "c:d" is never handed out.
    EXPECT_THROW(parser->createNext(), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_FALSE(parser->hasNext());
}

TEST(ZyruUnixOwnerGroupMap, MappingAccessorsClonesAndLists) {
    std::unique_ptr<ZyruUnixOwnerMap> m(ZyruUnixOwnerMap::createInstance());
    m->setFromTo("1000-1999:guest");
    EXPECT_TRUE(m->hasIDRangeFrom());
    EXPECT_EQ(m->getIDRangeLowOfFrom(), 1000u);
    EXPECT_EQ(m->getIDRangeHighOfFrom(), 1999u);
    EXPECT_EQ(m->toString(), "flags=00008000, from=1000-1999, to=guest");
    m->setFrom("a*");
    EXPECT_THROW(m->getIDRangeLowOfFrom(), sefo::_rt::SefoIllegalStateException);
    std::unique_ptr<ZyruUnixOwnerMap> clone(m->createClone());
    auto a = attrs(1, "abc");
    EXPECT_TRUE(clone->makeMapping(*a, false));
    EXPECT_EQ(ownerName(*a), "guest");
    EXPECT_THROW(m->exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(m->importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);

    ZyruUnixOwnerMapList list;
    list.add(*m);
    m->setTo("changed");  // the list holds its own clone
    std::unique_ptr<ZyruUnixOwnerMapList> copy(list.createClone());
    EXPECT_THROW(copy->hasNext(), sefo::_rt::SefoIllegalStateException);
    copy->resetIterator();
    EXPECT_EQ(copy->getNext().getTo(), "guest");
    EXPECT_THROW(copy->getNext(), sefo::_rt::SefoIllegalStateException);
    std::string longName(70000, 'n');
    EXPECT_THROW(m->setTo(longName), sefo::_rt::SefoIllegalArgumentException);
}

// The same usermap texts through rsync, copying a root-owned file locally:
// accepted or refused alike, and the copy gets the owner ours computes.
TEST(ZyruUnixOwnerGroupMap, AgreesWithRsync) {
    if (!zyrtest::haveProgram("rsync") || geteuid() != 0) {
        GTEST_SKIP() << "needs rsync and root";
    }
    zyrtest::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("src").c_str(), 0755), 0);
    dir.write("src/f", "x");
    int n = 0;
    for (const char* text : zyrtest::kUsermapTexts) {
        const std::string dest = dir.file("d" + std::to_string(n++));
        auto r =
            zyrtest::runCommand({"rsync", "-a", std::string("--usermap=") + text, dir.path() + "/src/", dest + "/"});
        std::unique_ptr<ZyruUnixOwnerMapList> list;
        bool oursOk = true;
        try {
            list.reset(ZyruUnixOwnerMapList::createInstanceByLoad(text));
        } catch (const sefo::_rt::SefoException&) {
            oursOk = false;
        }
        ASSERT_EQ(oursOk, r.status == 0) << text << ": " << r.err;
        if (!oursOk) continue;
        auto a = attrs(0, "root");
        applyList(*list, *a, false);
        struct stat st {};
        ASSERT_EQ(::stat((dest + "/f").c_str(), &st), 0);
        if (ownerName(*a).empty()) {
            EXPECT_EQ(st.st_uid, a->getUID()) << text;
        } else {
            auto u = zyrtest::runCommand({"stat", "-c", "%U", dest + "/f"});
            EXPECT_EQ(u.out.substr(0, u.out.find('\n')), ownerName(*a)) << text;
        }
    }
}

TEST(ZyruUnixOwnerGroupMap, GroupmapAgreesWithRsync) {
    if (!zyrtest::haveProgram("rsync") || geteuid() != 0) {
        GTEST_SKIP() << "needs rsync and root";
    }
    zyrtest::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("src").c_str(), 0755), 0);
    const std::string file = dir.write("src/f", "x");
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
    int n = 0;
    for (const char* text : zyrtest::kGroupmapTexts) {
        const std::string dest = dir.file("d" + std::to_string(n++));
        auto r = zyrtest::runCommand({"rsync", "-a", std::string("--groupmap=") + text, dir.file("src/"), dest + "/"});
        std::unique_ptr<ZyruUnixGroupMapList> list;
        bool oursOk = true;
        try {
            list.reset(ZyruUnixGroupMapList::createInstanceByLoad(text));
        } catch (const sefo::_rt::SefoException&) {
            oursOk = false;
        }
        ASSERT_EQ(oursOk, r.status == 0) << text << ": " << r.err;
        if (!oursOk) continue;
        auto a = attrs(0, "root", 0, "root");
        applyList(*list, *a, false);
        auto g = zyrtest::runCommand({"stat", "-c", "%g %G", dest + "/f"});
        const std::string name = a->hasAttribute(SefoFileAttributes::ATTR_GROUP_NAME) && a->getGroupNamePtr()
                                     ? std::string(a->getGroupNamePtr(), a->getGroupNameLength())
                                     : "";
        if (name.empty()) {
            EXPECT_EQ(g.out.substr(0, g.out.find(' ')), std::to_string(a->getGID())) << text;
        } else {
            EXPECT_EQ(g.out.substr(g.out.find(' ') + 1, name.size() + 1), name + "\n") << text;
        }
    }
}
