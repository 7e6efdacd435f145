/*
 * Checks how entries of the form name or name@network are parsed, matched, copied and iterated.
 * The table test sends its rows through userMatches, which builds a new list for every row and
 * turns the textual peer address into raw bytes with addr. The remaining tests drive the list
 * directly and pin its rules on refused entries, on user against group mode, and on the order of
 * calls. The mode has to be chosen before entries go in, and an iteration has to begin with
 * resetIterator.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "engine/runtime/owners-and-modes/ZyruUnixUserGroupNamePatternList.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::util::ZyruUnixUserGroupNamePattern;
using _zyr::util::ZyruUnixUserGroupNamePatternList;

namespace {

// An address in network byte order, "" for none.
std::vector<uint8_t> addr(const std::string& text) {
    std::vector<uint8_t> out;
    if (text.empty()) return out;
    out.resize(16);
    if (inet_pton(AF_INET, text.c_str(), out.data()) == 1) {
        out.resize(4);
    } else if (inet_pton(AF_INET6, text.c_str(), out.data()) != 1) {
        // The failure is recorded but does not stop the run, so the caller still gets a 16-byte
        // buffer.
        ADD_FAILURE() << "bad test address " << text;
    }
    return out;
}

bool userMatches(const std::string& entry, const std::string& name, const std::string& from) {
    ZyruUnixUserGroupNamePatternList list;
    // User mode makes the list split an entry at "@"; it is set while the list is still empty,
    // because the switch is refused once an entry is in.
    list.setForUser(true);
    list.add(entry);
    const auto a = addr(from);
    // No address is passed as a null pointer with length 0, which an entry with a host part never
    // matches.
    return list.matches(name, a.empty() ? nullptr : a.data(), a.size());
}

}  // namespace

TEST(ZyruUnixUserGroupNamePattern, UserEntries) {
    struct Case {
        const char* entry;
        const char* name;
        const char* from;
        bool result;
    };
    const Case cases[] = {
        {"alice", "alice", "", true},
        {"alice", "alice", "10.1.2.3", true},
        {"alice", "Alice", "", false},
        {"adm*", "adm", "", true},
        {"adm*", "admin", "", true},
        {"adm*", "sysadm", "", false},
        {"user?", "user1", "", true},
        {"user?", "user10", "", false},
        {"a.c", "abc", "", false},  // "." is literal
        {"[ab]ob", "bob", "", true},
        {"[!ab]ob", "bob", "", true},  // "!" is a member of the class, not a negation
        {"alice@192.168.1.0/24", "alice", "192.168.1.77", true},
        {"alice@192.168.1.0/24", "alice", "192.168.2.1", false},
        {"alice@192.168.1.0/24", "alice", "::1", false},
        {"alice@192.168.1.0/24", "alice", "", false},
        {"alice@192.168.1.0/24", "bob", "192.168.1.77", false},
        {"alice@10.0.0.1", "alice", "10.0.0.1", true},
        {"alice@10.0.0.1", "alice", "10.0.0.2", false},
        {"*@10.0.0.0/0", "anyone", "203.0.113.9", true},
        {"*@2001:db8::/32", "x", "2001:db8:1::5", true},
        {"*@2001:db8::/32", "x", "2001:db9::5", false},
        {"*@10.0.0.0/20", "x", "10.0.15.255", true},
        {"*@10.0.0.0/20", "x", "10.0.16.0", false},
        {"*@::ffff:a00:0/104", "x", "10.0.0.1", false},  // families never mix
        {"*@::ffff:a00:0/104", "x", "::ffff:10.0.0.1", true},
        {"*@10.0.0.0/32", "x", "10.0.0.0", true},
        {"*@::/128", "x", "::", true},
        {"alice@", "alice", "", true},  // an empty host part matches by name alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(userMatches(c.entry, c.name, c.from), c.result) << c.entry << " " << c.name << " " << c.from;
    }
}

TEST(ZyruUnixUserGroupNamePattern, BadEntriesAreRefusedWhenAdded) {
    // Prefix lengths are refused from one past the family's width, 33 for IPv4 and 129 for IPv6,
    // and a number too large for an integer must not wrap round to a valid one.
    for (const char* entry : {"bob@example.com", "bob@10.0.0.0/8x", "bob@10.0.0.0/33", "bob@::/129",
                              "bob@10.0.0.0/99999999999999999999", "bob@10.0.0.0/-1", "[z-a]",
                              // the search finds the family, the conversion refuses the address
                              "bob@1..2.3", "bob@010.0.0.1", "bob@1:2:3:4:5:6:7:8:9", "bob@1::2::3",
                              // dotted IPv6 tails, zones and brackets are not numeric addresses here
                              "bob@::ffff:10.0.0.0/104", "bob@fe80::1%eth0", "bob@[::1]", "bob@10.0.0.1.5"}) {
        ZyruUnixUserGroupNamePatternList list;
        list.setForUser(true);
        EXPECT_THROW(list.add(entry), sefo::_rt::SefoIllegalArgumentException) << entry;
        // A refused entry leaves nothing behind in the list.
        EXPECT_TRUE(list.empty()) << entry;
    }
}

TEST(ZyruUnixUserGroupNamePattern, GroupListsTakeTheWholeText) {
    // A new list is in group mode, where "@" is an ordinary character of the name, so "wheel"
    // alone does not match the entry.
    ZyruUnixUserGroupNamePatternList groups;
    groups.add("wheel@10.0.0.1");
    EXPECT_TRUE(groups.matches("wheel@10.0.0.1", nullptr, 0));
    EXPECT_FALSE(groups.matches("wheel", nullptr, 0));
    // A pattern built on its own can carry a host part, which a group list cannot use; adding it
    // throws rather than dropping the host.
    ZyruUnixUserGroupNamePattern withHost;
    withHost.setPattern("wheel", "10.0.0.1");
    EXPECT_THROW(groups.add(withHost), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(groups.setForUser(true), sefo::_rt::SefoIllegalStateException);
    // An empty list matches nobody.
    EXPECT_FALSE(ZyruUnixUserGroupNamePatternList().matches("x", nullptr, 0));
}

TEST(ZyruUnixUserGroupNamePattern, CopiesListsAndIteration) {
    ZyruUnixUserGroupNamePattern p;
    p.setPattern("adm*", "10.0.0.0/8");
    ZyruUnixUserGroupNamePattern copy(p);
    p.setPattern("other", "");
    const auto a = addr("10.9.9.9");
    EXPECT_TRUE(copy.matches("admin", a.data(), a.size()));
    EXPECT_EQ(copy.toString(), "adm*@10.0.0.0/8");

    ZyruUnixUserGroupNamePatternList list;
    list.setForUser(true);
    list.add("alice@10.0.0.1");
    list.add("bob");
    EXPECT_EQ(list.toString(), "alice@10.0.0.1 bob");
    // Without resetIterator there is no position yet, and asking for one throws instead of
    // answering false.
    EXPECT_THROW(list.hasNext(), sefo::_rt::SefoIllegalStateException);
    list.resetIterator();
    EXPECT_EQ(list.getNext().getHostNetwork(), "10.0.0.1");
    EXPECT_EQ(list.getNext().getNamePattern(), "bob");
    EXPECT_FALSE(list.hasNext());
    // Reading past the last entry throws as well, so callers ask hasNext first.
    EXPECT_THROW(list.getNext(), sefo::_rt::SefoIllegalStateException);
    // The copy takes over the mode and the entries but not the iteration, and needs its own
    // resetIterator.
    ZyruUnixUserGroupNamePatternList copied(list);
    EXPECT_TRUE(copied.isForUser());
    EXPECT_THROW(copied.hasNext(), sefo::_rt::SefoIllegalStateException);
    EXPECT_TRUE(copied.matches("bob", nullptr, 0));
}
