// The attribute record and its packed form: hand-built byte strings written
// and read back byte for byte, refusals of malformed forms, the file-system
// loaders, the changes and the description.
#include "sefo/io/SefoFileAttributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <pwd.h>
#include <string>
#include <vector>

#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;
using sefo::io::SefoFileAttributes;
using sefo::io::SefoFileNotFoundException;
using sefo::io::SefoIOException;
using A = SefoFileAttributes;

namespace {

std::vector<uint8_t> hex(const std::string& h) {
    std::string compact;
    for (char c : h)
        if (c != ' ') compact += c;
    const std::string bytes = zyrtest::fromHex(compact);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> packedOf(const A& a) {
    return std::vector<uint8_t>(a.getBufferPtr(), a.getBufferPtr() + a.getLength());
}

// The fixed 56 bytes: version, kind, length field, flags, mode, uid, gid,
// mtime, atime, ctime, extra time value, Windows word.
std::string fixed(const std::string& kind, const std::string& lengthField, const std::string& flags,
                  const std::string& mode, const std::string& rest48) {
    return "01" + kind + lengthField + flags + mode + rest48;
}

const std::string ZERO44(88, '0');

// uid 1000, gid 100, mtime 0x55667788, atime 0x11223344, ctime 0x99,
// extra 0xABCDEF, Windows word 1.
const std::string IDS_TIMES =
    "000003E8"
    "00000064"
    "0000000055667788"
    "0000000011223344"
    "0000000000000099"
    "0000000000ABCDEF"
    "00000001";

struct WriteCase {
    const char* name;
    uint32_t flags;
    bool notFollow;
    const char* owner;
    const char* group;
    std::string expected;
};

}  // namespace

// The writer puts every field at its offset; optional parts follow in the
// order size, owner name, group name, device numbers; the length field
// counts the size field even when it is absent.
TEST(SefoFileAttributesPacked, WriterMatchesHandBuiltBytes) {
    const struct timespec at { 0x11223344, 999 }, mt{0x55667788, 5}, ct{0x99, 0};
    const uint32_t base = A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID | A::ATTR_MTIME | A::ATTR_ATIME | A::ATTR_CTIME;
    const std::vector<WriteCase> cases = {
        {"fixed part only", base, false, nullptr, nullptr, fixed("01", "0040", "FC000000", "000001A4", IDS_TIMES)},
        {"lstat kind", base, true, nullptr, nullptr, fixed("02", "0040", "FC000000", "000001A4", IDS_TIMES)},
        // The size flag writes the size field (0: the value loader never takes a size).
        {"size", base | A::ATTR_SIZE, false, nullptr, nullptr,
         fixed("01", "0040", "FC800000", "000001A4", IDS_TIMES) + "0000000000000000"},
        {"owner and group names", base | A::ATTR_OWNER_NAME | A::ATTR_GROUP_NAME, false, "alice", "staff",
         fixed("01", "004E", "FC0C0000", "000001A4", IDS_TIMES) + "0005616C696365"
                                                                  "00057374616666"},
        {"names and device", base | A::ATTR_OWNER_NAME | A::ATTR_GROUP_NAME | A::ATTR_DEVICE, false, "al", "g",
         fixed("01", "004F", "FC4C0000", "000001A4", IDS_TIMES) + "0002616C"
                                                                  "000167"
                                                                  "0000000000000000"},
        {"unknown bits carried", base | 0x02000001u, false, nullptr, nullptr,
         fixed("01", "0040", "FE000001", "000001A4", IDS_TIMES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        A a;
        a.loadAttributes(c.flags, 0644, 1000, 100, &at, &mt, &ct, 0xABCDEF, 1, c.notFollow, c.owner,
                         c.owner ? uint16_t(std::strlen(c.owner)) : 0, c.group,
                         c.group ? uint16_t(std::strlen(c.group)) : 0);
        const auto bytes = hex(c.expected);
        const auto written = packedOf(a);
        EXPECT_EQ(zyrtest::toHex(std::string(written.begin(), written.end())),
                  zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
        // Read back: the fields rebuild the same bytes.
        std::unique_ptr<A> r(A::createInstance(255, bytes.data(), bytes.size()));
        EXPECT_EQ(r->getType(), c.notFollow ? 2 : 1);
        EXPECT_EQ(r->getFlags(), c.flags);
        EXPECT_EQ(r->getMode(), 0644);
        EXPECT_EQ(r->getUID(), 1000u);
        EXPECT_EQ(r->getGID(), 100u);
        struct timespec ts {};
        EXPECT_EQ(r->getATime(&ts), 0x11223344);
        EXPECT_EQ(ts.tv_nsec, 0);
        EXPECT_EQ(r->getMTime(&ts), 0x55667788);
        EXPECT_EQ(r->getCTime(&ts), 0x99);
        EXPECT_EQ(r->getExtraTime(), 0xABCDEFu);
        EXPECT_EQ(r->getWinAttributes(), 1u);
        A again;
        again.loadAttributes(r->getFlags(), r->getMode(), r->getUID(), r->getGID(), &at, &mt, &ct, r->getExtraTime(),
                             r->getWinAttributes(), r->getType() == 2, r->getOwnerNamePtr(), r->getOwnerNameLength(),
                             r->getGroupNamePtr(), r->getGroupNameLength());
        EXPECT_EQ(packedOf(again), bytes);
    }
}

TEST(SefoFileAttributesPacked, LoadModeForm) {
    A a;
    a.loadMode(0755, false);
    EXPECT_EQ(a.getType(), 1);
    EXPECT_EQ(a.getFlags(), A::ATTR_MODE);
    ASSERT_EQ(a.getLength(), 56u);
    EXPECT_EQ(packedOf(a), hex(fixed("01", "0040", "80000000", "000001ED", ZERO44)));
    EXPECT_EQ(a.getDescription(), "type(1), mode(---rwxr-xr-x)");
}

struct ReadCase {
    const char* name;
    std::string bytes;
    uint32_t size;      // expected size field
    const char* owner;  // expected owner name, null for none
    const char* group;
    uint32_t device;
};

TEST(SefoFileAttributesPacked, ReaderTakesPartsAndStopsAtTheEnd) {
    const std::vector<ReadCase> cases = {
        // Ends after the size: the flagged owner name stays absent.
        {"size then end", fixed("FF", "0040", "FC880000", "000001A4", ZERO44) + "0000000000001234", 0x1234, nullptr,
         nullptr, 0},
        // Device numbers come after both names.
        {"names then device",
         fixed("01", "004F", "FC4C0000", "000001A4", ZERO44) + "0002616C"
                                                               "000167"
                                                               "0000000001000003",
         0, "al", "g", 0x01000003},
        // Bytes after the last flagged part are ignored.
        {"trailing bytes",
         fixed("01", "0042", "FC080000", "000001A4", ZERO44) + "0001"
                                                               "78"
                                                               "DEADBEEF",
         0, "x", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = hex(c.bytes);
        A a(7, bytes.data(), bytes.size());
        EXPECT_EQ(a.getSize(), c.size);
        if (c.owner) {
            ASSERT_NE(a.getOwnerNamePtr(), nullptr);
            EXPECT_EQ(std::string(a.getOwnerNamePtr(), a.getOwnerNameLength()), c.owner);
        } else {
            EXPECT_EQ(a.getOwnerNamePtr(), nullptr);
            EXPECT_EQ(a.getOwnerNameLength(), 0);
        }
        if (c.group)
            EXPECT_EQ(std::string(a.getGroupNamePtr(), a.getGroupNameLength()), c.group);
        else
            EXPECT_EQ(a.getGroupNamePtr(), nullptr);
        EXPECT_EQ(a.getDeviceMajorMinorNumbers(), c.device);
        EXPECT_TRUE(a.isReceived());
    }
    // Kind 255 is kept; the mode keeps only the low 16 bits of its four bytes.
    const auto k255 = hex(fixed("FF", "0040", "80000000", "ABCD81ED", ZERO44));
    A a(1, k255.data(), k255.size());
    EXPECT_EQ(a.getType(), 255);
    EXPECT_EQ(a.getMode(), 0x81ED);
}

TEST(SefoFileAttributesPacked, ReaderRefusesMalformedForms) {
    const std::string sizeMsg = "Unexpected length of attribute for size field.";
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"55 bytes", fixed("01", "0040", "80000000", "000001ED", ZERO44).substr(0, 110),
         "Unexpected length of attribute."},
        {"empty", "", "Unexpected length of attribute."},
        {"revision 2", "02" + fixed("01", "0040", "80000000", "000001ED", ZERO44).substr(2),
         "Unexpected revision of attribute."},
        {"kind 3", fixed("03", "0040", "80000000", "000001ED", ZERO44), "Unexpected type of attribute."},
        {"kind 5", fixed("05", "0040", "80000000", "000001ED", ZERO44), "Unexpected type of attribute."},
        {"length field 55", fixed("01", "0037", "80000000", "000001ED", ZERO44), "Unexpected length of attribute."},
        {"size flag, 56 bytes", fixed("01", "0040", "80800000", "000001ED", ZERO44), sizeMsg},
        {"owner flag, 56 bytes", fixed("01", "0042", "80080000", "000001ED", ZERO44), sizeMsg},
        {"owner flag, one length byte", fixed("01", "0042", "80080000", "000001ED", ZERO44) + "00", sizeMsg},
        {"owner length beyond the end",
         fixed("01", "0042", "80080000", "000001ED", ZERO44) + "FFFF"
                                                               "616263",
         sizeMsg},
        {"group length beyond the end",
         fixed("01", "0044", "800C0000", "000001ED", ZERO44) + "000161"
                                                               "0009"
                                                               "6263",
         sizeMsg},
        {"device short", fixed("01", "0048", "80400000", "000001ED", ZERO44) + "00000000",
         "Unexpected length of attribute for dev field."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = hex(c.bytes);
        const uint8_t dummy = 0;
        try {
            A a(1, bytes.empty() ? &dummy : bytes.data(), bytes.size());
            ADD_FAILURE() << "accepted";
        } catch (const SefoIOException& e) {
            EXPECT_EQ(e.getMessage(), c.message);
            EXPECT_EQ(e.getClazzName(), "sefo::io::SefoFileAttributes");
        }
        EXPECT_THROW(std::unique_ptr<A>(A::createInstance(1, bytes.empty() ? &dummy : bytes.data(), bytes.size())),
                     SefoIOException);
    }
    try {
        A a(1, nullptr, 64);
        ADD_FAILURE() << "accepted";
    } catch (const SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "File attribute buffer is null.");
    }
}

// Each name length is 16 bits and so is the length field: names that do not
// fit are refused on writing, before the record changes.
TEST(SefoFileAttributesPacked, NamesThatDoNotFitAreRefused) {
    const uint32_t flags = A::ATTR_UID | A::ATTR_OWNER_NAME | A::ATTR_GROUP_NAME;
    A a;
    a.loadMode(0600, false);
    const std::string big(65535 - 64 - 2 - 2 - 1, 'u');  // one byte too many with a one-byte group name
    EXPECT_THROW(a.loadAttributes(flags, 0, 5, 0, nullptr, nullptr, nullptr, 0, 0, false, big.data(),
                                  uint16_t(big.size()), "gg", 2),
                 SefoIllegalArgumentException);
    EXPECT_EQ(a.getFlags(), A::ATTR_MODE);
    EXPECT_EQ(a.getLength(), 56u);

    // The largest form that fits: 65535 in the length field, read back intact.
    a.loadAttributes(flags, 0, 5, 0, nullptr, nullptr, nullptr, 0, 0, false, big.data(), uint16_t(big.size()), "g", 1);
    const uint8_t* p = a.getBufferPtr();
    EXPECT_EQ((p[2] << 8) | p[3], 65535);
    A r(1, p, a.getLength());
    EXPECT_EQ(std::string(r.getOwnerNamePtr(), r.getOwnerNameLength()), big);
    EXPECT_EQ(std::string(r.getGroupNamePtr(), r.getGroupNameLength()), "g");

    // Replacing a name onto a loaded record and loading again must also fit.
    A b;
    b.loadAttributes(A::ATTR_UID | A::ATTR_GID, 0, 1, 2, nullptr, nullptr, nullptr, 0, 0, false, nullptr, 0, nullptr,
                     0);
    const std::string max(65535, 'n');
    b.replaceByOwnerName(max.data(), uint16_t(max.size()));
    EXPECT_EQ(b.getOwnerNameLength(), 65535);
}

TEST(SefoFileAttributesValues, LoadAttributesChecksAndDropsSizeAndDevice) {
    const struct timespec t { 100, 7 };
    struct Case {
        uint32_t flags;
        const struct timespec *a, *m, *c;
        const char* owner;
        uint16_t ownerLength;
    };
    const std::vector<Case> nulls = {
        {A::ATTR_ATIME, nullptr, &t, &t, nullptr, 0}, {A::ATTR_MTIME, &t, nullptr, &t, nullptr, 0},
        {A::ATTR_CTIME, &t, &t, nullptr, nullptr, 0}, {A::ATTR_OWNER_NAME, &t, &t, &t, nullptr, 3},
        {A::ATTR_OWNER_NAME, &t, &t, &t, "abc", 0},
    };
    for (const auto& c : nulls) {
        A a;
        a.loadMode(0700, false);
        EXPECT_THROW(a.loadAttributes(c.flags, 0, 0, 0, c.a, c.m, c.c, 0, 0, false, c.owner, c.ownerLength, nullptr, 0),
                     SefoNullPointerException);
        EXPECT_EQ(a.getMode(), 0700);  // unchanged
    }
    A a;
    a.setModificationMode(A::MODIFICATION_RAISE);
    a.loadAttributes(A::ATTR_SIZE | A::ATTR_DEVICE, 0, 0, 0, &t, nullptr, nullptr, 0, 0, false, "own", 3, nullptr, 0);
    EXPECT_EQ(a.getSize(), 0u);
    EXPECT_EQ(a.getDeviceMajorMinorNumbers(), 0u);
    EXPECT_EQ(a.getLength(), 72u);
    struct timespec got {};
    EXPECT_EQ(a.getATime(&got), 100);  // a given time is kept without its flag
    EXPECT_EQ(std::string(a.getOwnerNamePtr(), a.getOwnerNameLength()), "own");  // name kept without its flag
    EXPECT_FALSE(a.hasAttribute(A::ATTR_OWNER_NAME));
    EXPECT_EQ(a.getModificationMode(), A::MODIFICATION_RAISE);  // value loaders keep the policy
    const auto bytes = packedOf(a);
    a.load(255, bytes.data(), bytes.size());
    EXPECT_EQ(a.getModificationMode(), A::MODIFICATION_LOG);  // reading a form starts afresh
}

TEST(SefoFileAttributesStat, LoadsFromTheFileSystem) {
    zyrtest::TempDir dir;
    const std::string file = dir.write("f", "hello, world");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);

    A a;
    a.loadAsStat(file, A::ATTR_SIZE);
    EXPECT_EQ(a.getType(), 1);
    EXPECT_EQ(a.getFlags(), 0xFC800000u);
    ASSERT_EQ(a.getLength(), 64u);
    const uint8_t* p = a.getBufferPtr();
    EXPECT_EQ((p[2] << 8) | p[3], 64);
    EXPECT_EQ(p[63], 12);  // the size at offset 56
    EXPECT_EQ(a.getMode(), uint16_t(st.st_mode));
    EXPECT_EQ(a.getUID(), st.st_uid);
    EXPECT_EQ(a.getGID(), st.st_gid);
    struct timespec ts {};
    EXPECT_EQ(a.getMTime(&ts), st.st_mtime);
    EXPECT_EQ(a.getExtraTime(), 0u);

    // Symbolic links: stat follows, lstat does not.
    const std::string link = dir.file("l");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    a.loadAsLstat(link, 0);
    EXPECT_EQ(a.getType(), 2);
    EXPECT_TRUE(S_ISLNK(a.getMode()));
    std::unique_ptr<A> b(A::createByLoadStat(link, 0));
    EXPECT_TRUE(S_ISREG(b->getMode()));

    EXPECT_THROW(a.loadAsStat(dir.file("missing"), 0), SefoFileNotFoundException);
    EXPECT_THROW(a.loadAsLstat(dir.file("missing"), 0), SefoFileNotFoundException);
    EXPECT_EQ(a.getType(), 2);  // a failed load leaves the record as it was
}

TEST(SefoFileAttributesStat, OwnerNamesAndDeviceNumbers) {
    zyrtest::TempDir dir;
    const std::string file = dir.write("f", "x");
    const uint32_t nameFlags = A::ATTR_OWNER_NAME | A::ATTR_GROUP_NAME;
    if (::geteuid() == 0) {
        // uid and gid 0 never carry a name.
        ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
        A a;
        a.loadAsStat(file, nameFlags);
        EXPECT_FALSE(a.hasAttribute(A::ATTR_OWNER_NAME));
        EXPECT_FALSE(a.hasAttribute(A::ATTR_GROUP_NAME));
        EXPECT_EQ(a.getOwnerNamePtr(), nullptr);

        struct passwd* nobody = ::getpwnam("nobody");
        if (nobody != nullptr) {
            ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, 0), 0);
            a.loadAsStat(file, nameFlags);
            EXPECT_TRUE(a.hasAttribute(A::ATTR_OWNER_NAME));
            EXPECT_EQ(std::string(a.getOwnerNamePtr(), a.getOwnerNameLength()), "nobody");
            // The name travels in the packed form after the fixed part.
            A r(1, a.getBufferPtr(), a.getLength());
            EXPECT_EQ(std::string(r.getOwnerNamePtr(), r.getOwnerNameLength()), "nobody");
        }
        // An id without a name is not a failure.
        ASSERT_EQ(::chown(file.c_str(), 3999999, 3999999), 0);
        a.loadAsStat(file, nameFlags);
        EXPECT_FALSE(a.hasAttribute(A::ATTR_OWNER_NAME));
        EXPECT_FALSE(a.hasAttribute(A::ATTR_GROUP_NAME));
    }

    // /dev/null is character device 1:3.
    A d;
    d.loadAsStat("/dev/null", A::ATTR_DEVICE);
    EXPECT_TRUE(d.hasAttribute(A::ATTR_DEVICE));
    EXPECT_EQ(d.getDeviceMajorMinorNumbers(), 0x01000003u);
    EXPECT_EQ(A::unpackDeviceNumbers(d.getDeviceMajorMinorNumbers()), makedev(1, 3));
    uint32_t packed = 0;
    EXPECT_FALSE(A::packDeviceNumbers(makedev(256, 0), packed));
    EXPECT_FALSE(A::packDeviceNumbers(makedev(1, 0x1000000), packed));
}

TEST(SefoFileAttributesChanges, ReplaceOperations) {
    const struct timespec t { 1000, 0 };
    A a;
    a.loadAttributes(A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID | A::ATTR_OWNER_NAME | A::ATTR_GROUP_NAME | A::ATTR_MTIME,
                     0644, 501, 20, nullptr, &t, nullptr, 0, 0, false, "bob", 3, "staff", 5);
    const auto before = packedOf(a);

    a.replaceByOwnerName("carol", 5);
    EXPECT_EQ(a.getUID(), 501u);
    EXPECT_EQ(std::string(a.getOwnerNamePtr(), a.getOwnerNameLength()), "carol");
    a.replaceByUID(777);
    EXPECT_EQ(a.getUID(), 777u);
    EXPECT_FALSE(a.hasAttribute(A::ATTR_OWNER_NAME));
    EXPECT_EQ(a.getOwnerNamePtr(), nullptr);
    a.replaceByGID(30);
    EXPECT_FALSE(a.hasAttribute(A::ATTR_GROUP_NAME));
    a.replaceByGroupName("wheel", 5);
    EXPECT_TRUE(a.hasAttribute(A::ATTR_GROUP_NAME));
    EXPECT_EQ(a.getGID(), 30u);
    EXPECT_EQ(packedOf(a), before);  // changes never rebuild the packed form

    a.replaceMode(0600);
    EXPECT_EQ(a.getFlags(), A::ATTR_MODE);
    EXPECT_EQ(a.getDescription(), "type(1), mode(---rw-------)");
    EXPECT_EQ(packedOf(a), before);

    // Preconditions.
    EXPECT_THROW(a.replaceByUID(1), SefoIllegalStateException);
    EXPECT_THROW(a.replaceByGroupName("x", 1), SefoIllegalStateException);
    EXPECT_THROW(a.setExecniseBaseMode(0644), SefoIllegalStateException);
    A empty;
    EXPECT_THROW(empty.replaceMode(0), SefoIllegalStateException);
    a.setWinAttributes(1);
    EXPECT_TRUE(a.hasAttribute(A::ATTR_WIN_ATTRIBUTES));
    EXPECT_TRUE(a.isReadOnly());
}

TEST(SefoFileAttributesAccessors, CheckedGettersAndReadOnly) {
    A empty;
    EXPECT_TRUE(empty.empty());
    struct timespec ts {};
    try {
        empty.getMTime(&ts);
        ADD_FAILURE();
    } catch (const SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "A buffer where the information should be saved is null.");
    }
    EXPECT_THROW(empty.getMode(), SefoIllegalStateException);
    try {
        empty.getATime(nullptr);  // the pointer is checked first
        ADD_FAILURE();
    } catch (const SefoIllegalArgumentException& e) {
        EXPECT_EQ(e.getMessage(), "The input of a timespec is null.");
    }
    struct Case {
        uint16_t mode;
        bool readOnly;
    };
    for (const Case c : {Case{0444, true}, Case{0400, true}, Case{0644, false}, Case{0200, false}, Case{0, false}}) {
        A a;
        a.loadMode(c.mode, false);
        EXPECT_EQ(a.isReadOnly(), c.readOnly) << std::oct << c.mode;
    }
    EXPECT_EQ(A::toModeString(07777, true),
              "sSt"
              "rwxrwxrwx");
    EXPECT_EQ(A::toModeString(04751, false), "rwxr-x--x");
}

TEST(SefoFileAttributesDescription, ItemsInOrder) {
    const time_t when = 1700000000;
    const struct timespec t { when, 0 };
    A a;
    a.loadAttributes(A::ATTR_MODE | A::ATTR_UID | A::ATTR_GID | A::ATTR_OWNER_NAME | A::ATTR_GROUP_NAME |
                         A::ATTR_MTIME | A::ATTR_ATIME | A::ATTR_CTIME | A::ATTR_MODE_EXECNISE | A::ATTR_SIZE,
                     04755, 501, 20, &t, &t, &t, 0, 0, false, "bob", 3, "staff", 5);
    a.setExecniseBaseMode(0640);
    struct tm lt {};
    ASSERT_NE(::localtime_r(&when, &lt), nullptr);
    char dt[64];
    std::strftime(dt, sizeof dt, "%Y/%m/%d %H:%M:%S", &lt);
    const std::string d(dt);
    EXPECT_EQ(a.getDescription(),
              "type(1), mode(s--rwxr-xr-x), mode_execnise(specified_base[1 ---rw-r-----] s--rwxr-xr-x), owner(501), "
              "owner_name(bob), group(20), group_name(staff), mtime(" +
                  d + "), ux_ctime(" + d + "), atime(" + d + "), fsize(0)");
}
