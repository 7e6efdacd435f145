/*
 * Checks path, mode, owner and attribute handling on real files, partly against values worked out
 * by hand and partly against what chmod and rsync do with the same input. VuriUtilityMode fixes
 * the saved umask at 022 and provides a temporary directory; VuriUtilityAttributes builds on it
 * and adds a source tree with known owner, modes and times. In the comparison tests a text goes to
 * the outside tool and to the code, both must agree on accepting it, and the results are then read
 * back from disk. Tests that need root or an outside tool skip themselves without it.
 */
#include <gtest/gtest.h>
#include <pwd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriUtility.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/runtime/tests/RsyncMapTexts.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriException;
using _zyr::driver::VuriUtility;
using _zyr::util::ZyruUnixGroupMapList;
using _zyr::util::ZyruUnixModeModifierList;
using _zyr::util::ZyruUnixOwnerMapList;
using sefo::io::SefoFileAttributes;

namespace vuri_utility_test {

// Computes a mode without touching a file. A text that load() refuses throws out of here, which
// the rsync comparison below relies on to detect a refusal. The last argument, the modifier umask,
// is 0 and so protects no bits.
uint16_t apply(const std::string& text, uint16_t mode, bool directory = false, uint16_t umask = 022) {
    ZyruUnixModeModifierList list;
    list.load(text, true);
    return VuriUtility::_makeModeModification(mode, list, directory, umask, 0);
}

// Keeps the twelve permission, set-id and sticky bits and drops the file type. stat() follows
// links, unlike seen() below. If it fails, the zeroed struct makes the answer 0 and the test is
// marked failed.
uint16_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return static_cast<uint16_t>(st.st_mode & 07777);
}

// Often used as *fileAt(path) inside an argument list; the temporary object lives until that whole
// call has returned.
std::unique_ptr<ZyrFile> fileAt(const std::string& path) {
    return std::unique_ptr<ZyrFile>(ZyrFile::createInstance(path));
}

// Changes the file's mode with modifyMode and the given modifier text.
void modifyByText(const std::string& path, const std::string& text) {
    ZyruUnixModeModifierList list;
    list.load(text, true);
    // Substitute, plus and minus are all switched off, so the modifier list alone decides the new
    // mode.
    VuriUtility::modifyMode(*fileAt(path), nullptr, false, false, false, 0, 0, 0, &list, false, false, 0, 0);
}

// The mode comparisons below run under the saved umask 022, the one the
// outside tools are given.
class VuriUtilityMode : public ::testing::Test {
protected:
    // The old value is read before it is replaced, so that TearDown() can put it back. The extras
    // are cleared too, because the resulting umask is built from them as well.
    void SetUp() override {
        _saved = Sefo_umask_get();
        Sefo_umask_save_given(022);
        Sefo_umask_clear_extras();
    }
    // Clearing the extras matters after ModifiersAppliedToModes, which sets them and leaves them
    // set.
    void TearDown() override {
        Sefo_umask_save_given(_saved);
        Sefo_umask_clear_extras();
    }
    zyrtest::TempDir dir;

private:
    uint16_t _saved = 0;
};

TEST(VuriUtility, DirectoryTrees) {
    struct Case {
        const char* path;
        const char* root;
        bool included;
    };
    // Apart from the root "/", which holds any absolute path, the rows fit one rule: the path
    // equals the root, or the root is a prefix followed by "/". "/database" continues after
    // "/data" with "b" and is outside. An empty root therefore holds "/abs" but not "rel".
    const Case cases[] = {
        {"/data", "/data", true},
        {"/data/x/y", "/data", true},
        {"/database", "/data", false},  // a sibling sharing the root's name
        {"/other", "/data", false},
        {"/anything/at/all", "/", true},
        {"/data/x", "/data/", false},  // a trailing "/" holds only itself
        {"/data/", "/data/", true},
        {"/abs", "", true},
        {"rel", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VuriUtility::includesPathUnderDirectoryTree(c.path, c.root), c.included)
            << c.path << " in " << c.root;
    }
}

TEST(VuriUtility, HomeAndWorkingDirectories) {
    EXPECT_EQ(VuriUtility::replaceTildeAsHomeDirectory("~", "/home/u"), "/home/u");
    EXPECT_EQ(VuriUtility::replaceTildeAsHomeDirectory("~/d/f", "/home/u"), "/home/u/d/f");
    // "~name" is that user's home, never the given home with the name glued
    // on (which could be another user's home: "/home/u" + "bob").
    const passwd* root = getpwnam("root");
    ASSERT_NE(root, nullptr);
    const std::string rootHome = root->pw_dir;
    EXPECT_EQ(VuriUtility::replaceTildeAsHomeDirectory("~root", "/home/u"), rootHome);
    EXPECT_EQ(VuriUtility::replaceTildeAsHomeDirectory("~root/d/f", "/home/u"), rootHome + "/d/f");
    EXPECT_EQ(VuriUtility::replaceTildeAsHomeDirectory("~no-such-user-zyr/f", "/home/u"), "~no-such-user-zyr/f");
    // The length 9 keeps the zero inside the string. The name runs up to the slash and is "root",
    // a zero and "x"; cutting it at the zero would wrongly give root's home, so the text must come
    // back unchanged.
    EXPECT_EQ(VuriUtility::replaceTildeAsHomeDirectory(std::string("~root\0x/f", 9), "/home/u"),
              std::string("~root\0x/f", 9));
    // A tilde counts only at the very start of the path.
    EXPECT_EQ(VuriUtility::replaceTildeAsHomeDirectory("a/~", "/home/u"), "a/~");
    EXPECT_EQ(VuriUtility::replaceTildeAsHomeDirectory("", "/home/u"), "");

    // A path starting with a tilde goes to the home directory, a relative one to the working
    // directory, and an absolute one is taken as it is, even with an empty working directory.
    std::unique_ptr<ZyrFile> f(VuriUtility::createFileWithHomeAndWorkDir("~/f", "/home/u", "/work"));
    EXPECT_EQ(f->getPath(), "/home/u/f");
    f.reset(VuriUtility::createFileWithHomeAndWorkDir("d/f", "/home/u", "/work"));
    EXPECT_EQ(f->getPath(), "/work/d/f");
    f.reset(VuriUtility::createFileWithHomeAndWorkDir("/abs", "/home/u", ""));
    EXPECT_EQ(f->getPath(), "/abs");
    try {
        f.reset(VuriUtility::createFileWithHomeAndWorkDir("d/f", "/home/u", ""));
        ADD_FAILURE() << "a relative path without a working directory was accepted";
    } catch (const VuriException& e) {
        // The refusal is flagged as having another reason, and its reason number stays 0.
        EXPECT_TRUE(e.isThrownByAnotherReason());
        EXPECT_EQ(e.getReason(), 0);
    }
}

TEST(VuriUtility, EmptyDirectories) {
    zyrtest::TempDir dir;
    // A directory that does not exist answers false rather than throwing, so false does not prove
    // that there are entries.
    EXPECT_FALSE(VuriUtility::isDirectoryEmpty(*fileAt(dir.file("missing"))));
    ASSERT_EQ(::mkdir(dir.file("empty").c_str(), 0755), 0);
    EXPECT_TRUE(VuriUtility::isDirectoryEmpty(*fileAt(dir.file("empty"))));
    ASSERT_EQ(::mkdir(dir.file("full").c_str(), 0755), 0);
    // The hidden file counts as an entry. With two entries the walk can stop before it has seen
    // them all, which the repeated call below depends on.
    dir.write("full/.hidden", "");
    dir.write("full/b", "");
    std::unique_ptr<ZyrFile> full = fileAt(dir.file("full"));
    EXPECT_FALSE(VuriUtility::isDirectoryEmpty(*full));
    // The aborted walk can be started again.
    EXPECT_FALSE(VuriUtility::isDirectoryEmpty(*full));
}

TEST_F(VuriUtilityMode, ModifiersAppliedToModes) {
    // The execute bit of the owner is added: 0644 | 0100 = 0744.
    EXPECT_EQ(apply("u+x", 0644), 0744);
    EXPECT_EQ(apply("a-w", 0664), 0444);
    // The group takes over the owner's bits: the 6 of 0640 is copied, giving 0660.
    EXPECT_EQ(apply("g=u", 0640), 0660);
    EXPECT_EQ(apply("+X", 0644), 0644);  // no execute bit: "X" adds nothing
    // One execute bit is enough for "X" to add the others: 0744 | 0111 = 0755, and the umask 022
    // holds back none of them.
    EXPECT_EQ(apply("+X", 0744), 0755);
    EXPECT_EQ(apply("Dg+s", 0644), 0644);  // directories only: a file is left alone
    EXPECT_EQ(apply("Dg+s", 0755, true), 02755);
    // For a file the F part removes the last execute bit, 0755 to 0754, and the D part is passed
    // over.
    EXPECT_EQ(apply("Fo-x,Dg+s", 0755, false), 0754);
    // Two texts that are accepted but change nothing: "s" has no meaning for others, and "ur" has
    // no operator.
    EXPECT_EQ(apply("o+s", 0644), 0644);
    EXPECT_EQ(apply("ur", 0600), 0600);
    EXPECT_EQ(apply("u=rw", 0100755), 0100655);   // "=" keeps the bits outside its mask, file type included
    EXPECT_EQ(apply("+r", 0, false, 066), 0400);  // without a who letter the umask decides
    // The fixed umask is never changed, with or without a who letter.
    ZyruUnixModeModifierList list;
    // "a=rwx" alone would make 0600 into 0777, but the fixed umask 0077 keeps the group and other
    // bits at 0, leaving 0700. "+t" then adds 01000.
    list.load("a=rwx,+t", true);
    EXPECT_EQ(VuriUtility::_makeModeModification(0600, list, false, 0, 0077), 01700);
    EXPECT_EQ(VuriUtility::_makeModeModification(0644, ZyruUnixModeModifierList(), false, 0, 0), 0644);
    // On a file's attributes, whose mode is replaced.
    const std::string path = dir.write("attributes", "x");
    // Set explicitly, because the mode of a new file depends on the umask of the process. From
    // 0666, "go-w" gives 0644.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    SefoFileAttributes attributes;
    fileAt(path)->readAttributes(attributes, true);
    ZyruUnixModeModifierList goMinusW;
    goMinusW.load("go-w", true);
    VuriUtility::_makeModeModification(attributes, goMinusW, false, 022, 0);
    EXPECT_EQ(attributes.getMode() & 07777, 0644);

    // Each extra is joined to the saved 022 for one value of the flag: 022 | 007 = 027 for false
    // and 022 | 070 = 072 for true. TearDown() clears them again.
    Sefo_umask_set_extras(0007, 0070);
    EXPECT_EQ(VuriUtility::_getUmask(false), 0027);
    EXPECT_EQ(VuriUtility::_getUmask(true), 0072);
}

// Modifier texts through chmod(1) and through modifyMode on twin files:
// accepted or refused alike, with the same resulting mode.
TEST_F(VuriUtilityMode, ModifyModeAgreesWithChmod) {
    if (!zyrtest::haveProgram("chmod")) {
        GTEST_SKIP() << "chmod missing";
    }
    const std::string ours = dir.write("ours", "x");
    const std::string theirs = dir.write("theirs", "x");
    // The list mixes valid texts with faulty ones such as "u=755" or "x+r", since agreement on
    // refusals is tested as well.
    const char* texts[] = {"644", "=600",         "+111",        "u+x",      "a-w",      "g=u",  "go=u",
                           "+X",  "u+r-w",        "+r",          "-w",       "u+s",      "g+s",  "o+t",
                           "o+s", "a=rwx,g-w,o=", "u=rwx,go=rx", "ug+w,o-r", "=",        "a+X",  "u=755",
                           "u+8", "x+r",          "u+r,z",       ",u+x",     "u+x,,g+w", "7777", "u-x+w"};
    for (const char* text : texts) {
        // One start mode without execute bits and one with them, because "X" and copies such as
        // "g=u" depend on the mode they start from.
        for (uint16_t start : {uint16_t{0644}, uint16_t{0751}}) {
            // Both files are reset in each round; otherwise a round would start from the mode the
            // one before it left behind.
            ASSERT_EQ(::chmod(ours.c_str(), start), 0);
            ASSERT_EQ(::chmod(theirs.c_str(), start), 0);
            // The text and the path reach the shell as $0 and $1, so it does not interpret
            // characters in them. The "--" keeps a text like "-w" from being read as an option.
            auto r = zyrtest::runCommand({"sh", "-c", "umask 022 && chmod -- \"$0\" \"$1\"", text, theirs});
            bool oursOk = true;
            try {
                modifyByText(ours, text);
            } catch (const sefo::_rt::SefoException&) {
                oursOk = false;
            }
            EXPECT_EQ(oursOk, r.status == 0) << text << ": " << r.err;
            // Modes are compared only when both sides accepted the text; a disagreement was
            // already recorded above.
            if (oursOk && r.status == 0) {
                EXPECT_EQ(modeOf(ours), modeOf(theirs)) << text << " from " << std::oct << start;
            }
        }
    }
}

// The transfer's "--chmod" texts through rsync: the D and F prefixes pick
// directories or files, and both sides accept and refuse the same texts.
TEST_F(VuriUtilityMode, ModifiersAgreeWithRsyncChmod) {
    // As a user, rsync cannot fill a directory that "D=" left without access.
    if (!zyrtest::haveProgram("rsync") || geteuid() != 0) {
        GTEST_SKIP() << "needs rsync and root";
    }
    ASSERT_EQ(::mkdir(dir.file("src").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("src/sub").c_str(), 0755), 0);
    const std::string file = dir.write("src/f", "x");
    // The modes 0644 here and 0751 for the directory are repeated as start values in the calls of
    // apply() below. Change them together.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.file("src/sub").c_str(), 0751), 0);
    const char* texts[] = {"Dg+s,Fo-x", "D755,F644", "Fu+x",  "Da-w", "+r", "F=X",     "Du=u",
                           "go=u",      "D=",        "DFu+x", "Dx",   "D",  "u+x,,g+w"};
    int n = 0;
    for (const char* text : texts) {
        // A new destination for each text, so rsync creates the entries afresh and no earlier mode
        // can show through.
        const std::string dest = dir.file("d" + std::to_string(n++));
        auto r = zyrtest::runCommand(
            {"sh", "-c", "umask 022 && rsync -a --chmod=\"$0\" \"$1\" \"$2\"", text, dir.file("src/"), dest + "/"});
        bool oursOk = true;
        uint16_t f = 0;
        uint16_t d = 0;
        try {
            // A text has to pass for both kinds, since rsync judges it once for the whole
            // transfer.
            f = apply(text, 0644, false);
            d = apply(text, 0751, true);
        } catch (const sefo::_rt::SefoException&) {
            oursOk = false;
        }
        ASSERT_EQ(oursOk, r.status == 0) << text << ": " << r.err;
        if (!oursOk) continue;
        EXPECT_EQ(modeOf(dest + "/f"), f) << text;
        EXPECT_EQ(modeOf(dest + "/sub"), d) << text;
    }
}

TEST_F(VuriUtilityMode, ModifyModeBySubstitutePlusAndMinus) {
    const std::string path = dir.write("f", "x");
    auto f = fileAt(path);
    // The flags sub, plus and minus choose the operations, and s, p and m are their values. No
    // source attributes and no modifier list take part.
    auto modify = [&](bool sub, bool plus, bool minus, uint32_t s, uint32_t p, uint32_t m, bool umaskAfter) {
        VuriUtility::modifyMode(*f, nullptr, sub, plus, minus, s, p, m, nullptr, false, umaskAfter, 0, 0);
    };
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    modify(true, false, false, 0040777, 0, 0, false);  // only the low twelve bits are taken
    EXPECT_EQ(modeOf(path), 0777);
    // 0777 with the bits of 022 removed is 0755.
    modify(true, false, false, 0777, 0, 0, true);  // the umask clears bits of the result
    EXPECT_EQ(modeOf(path), 0755);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Plus and minus together: 0640 | 0005 = 0645, and without 0040 that is 0605.
    modify(false, true, true, 0, 0005, 0040, false);
    EXPECT_EQ(modeOf(path), 0605);
    modify(true, true, false, 0600, 0007, 0, false);  // substitute wins over plus
    EXPECT_EQ(modeOf(path), 0600);
    modify(false, false, false, 0777, 0777, 0777, false);  // nothing asked: nothing written
    EXPECT_EQ(modeOf(path), 0600);
    // With nothing asked for, even a path that does not exist must pass without an exception.
    VuriUtility::modifyMode(*fileAt(dir.file("missing")), nullptr, false, false, false, 0, 0, 0, nullptr, false, false,
                            0, 0);

    // A source mode is taken under the source umask and the umask.
    std::unique_ptr<SefoFileAttributes> source(SefoFileAttributes::createByLoadAttributes(
        SefoFileAttributes::ATTR_MODE, 0100777, 0, 0, nullptr, nullptr, nullptr, 0, 0, false, nullptr, 0, nullptr, 0));
    // Plus is switched on with the value 0, so the source mode itself is what gets written: 0777
    // without 0007 (source umask) and without 022 (saved umask) is 0750.
    VuriUtility::modifyMode(*f, source.get(), false, true, false, 0, 0, 0, nullptr, false, false, 0007, 0);
    EXPECT_EQ(modeOf(path), 0750);
    ZyruUnixModeModifierList list;
    list.load("g+w", true);
    // Without the last argument, 0020, "g+w" would turn 0750 into 0770.
    VuriUtility::modifyMode(*f, source.get(), false, false, false, 0, 0, 0, &list, false, false, 0007, 0020);
    EXPECT_EQ(modeOf(path), 0750);  // the modifier umask keeps g+w from applying
}

TEST(VuriUtility, ModifyOwnerGroup) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root";
    }
    zyrtest::TempDir dir;
    const std::string path = dir.write("f", "x");
    auto f = fileAt(path);
    // Reads the ids from disk at each call, so the checks do not rely on anything the file object
    // remembers.
    auto ids = [&path]() {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return std::make_pair(st.st_uid, st.st_gid);
    };
    // Neither id starts as 0, so an id wrongly set to root would be seen.
    ASSERT_EQ(::chown(path.c_str(), 1, 1), 0);
    // The four flags mean owner by number, group by number, owner by name and group by name, in
    // that order. The expected ids assume a host where "bin" is group 2 and "nobody" is user
    // 65534.
    VuriUtility::modifyOwnerGroup(*f, false, false, false, true, 0, 0, "", "bin");
    EXPECT_EQ(ids(), std::make_pair(uid_t{1}, gid_t{2}));  // the owner stays
    VuriUtility::modifyOwnerGroup(*f, false, false, true, false, 0, 0, "nobody", "");
    EXPECT_EQ(ids(), std::make_pair(uid_t{65534}, gid_t{2}));                         // not the named user's own group
    VuriUtility::modifyOwnerGroup(*f, true, true, true, true, 3, 4, "root", "root");  // numbers win
    EXPECT_EQ(ids(), std::make_pair(uid_t{3}, gid_t{4}));
    // Names are given but no flag is set, so they must be ignored.
    VuriUtility::modifyOwnerGroup(*f, false, false, false, false, 0, 0, "root", "root");
    EXPECT_EQ(ids(), std::make_pair(uid_t{3}, gid_t{4}));
    EXPECT_THROW(VuriUtility::modifyOwnerGroup(*f, false, false, true, false, 0, 0, "no-such-user-zq", ""),
                 sefo::_rt::SefoStdException);
    EXPECT_THROW(VuriUtility::modifyOwnerGroup(*f, false, false, false, true, 0, 0, "", "no-such-group-zq"),
                 sefo::_rt::SefoStdException);
    // Neither refused call may have changed anything on the way.
    EXPECT_EQ(ids(), std::make_pair(uid_t{3}, gid_t{4}));
}

// Received attributes: those of a file on this host, with names, packed.
std::unique_ptr<SefoFileAttributes> packedOf(const std::string& path) {
    // The names are packed along with the numbers so that the owner and group maps can match on
    // either.
    return std::unique_ptr<SefoFileAttributes>(SefoFileAttributes::createByLoadStat(
        path, SefoFileAttributes::ATTR_OWNER_NAME | SefoFileAttributes::ATTR_GROUP_NAME));
}

// What to apply on top of the received attributes; a null member leaves that step out. The
// pointers are borrowed, so the lists must outlive the call. Callers fill it by position: owners,
// groups, modifiers.
struct Applied {
    const ZyruUnixOwnerMapList* owners = nullptr;
    const ZyruUnixGroupMapList* groups = nullptr;
    const ZyruUnixModeModifierList* modifiers = nullptr;
};

// Applies the attributes of source to target as the receiving side of a
// transfer that keeps all of them; answers the out-flag.
bool applyAll(const std::string& source, const std::string& target, bool directory, const Applied& with) {
    // Must stay alive during the call below, which reads the packed bytes through a plain pointer
    // into it.
    auto received = packedOf(source);
    bool modified = false;
    VuriUtility::modifyFileAttributes(*fileAt(target), received->getType(), received->getBufferPtr(),
                                      received->getLength(), true, true, true, true, false, false, false, 0, false,
                                      false, false, false, false, with.owners, with.groups, true, with.modifiers,
                                      directory, modified);
    return modified;
}

// The part of a file's state the comparisons look at. The access time is left out, since merely
// reading a file can change it.
struct Seen {
    uid_t uid;
    gid_t gid;
    uint16_t mode;
    time_t mtime;
    bool operator==(const Seen& o) const { return uid == o.uid && gid == o.gid && mode == o.mode && mtime == o.mtime; }
};

Seen seen(const std::string& path) {
    // lstat() describes a link itself and not its target.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, static_cast<uint16_t>(st.st_mode & 07777), st.st_mtime};
}

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    // The mode is printed in octal, then the stream goes back to decimal so that the time stays
    // readable.
    return out << s.uid << ":" << s.gid << " " << std::oct << s.mode << std::dec << " @" << s.mtime;
}

// A source tree owned by daemon:daemon, so that names travel with the ids.
class VuriUtilityAttributes : public VuriUtilityMode {
protected:
    void SetUp() override {
        // The base class runs first so that the umask is saved before a skip can end this method;
        // TearDown() runs after a skip as well.
        VuriUtilityMode::SetUp();
        if (geteuid() != 0 || !zyrtest::haveProgram("rsync")) {
            GTEST_SKIP() << "needs root and rsync";
        }
        ASSERT_EQ(::mkdir(dir.file("src").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.file("src/sub").c_str(), 0751), 0);
        dir.write("src/f", "x");
        ASSERT_EQ(::chmod(dir.file("src/f").c_str(), 0640), 0);
        // mkdir() cuts its mode by the umask of the process: under 077 the directory would have
        // come out as 0700. chmod() is not affected by it.
        ASSERT_EQ(::chmod(dir.file("src/sub").c_str(), 0751), 0);
        for (const char* name : {"src/f", "src/sub"}) {
            ASSERT_EQ(::chown(dir.file(name).c_str(), 1, 1), 0);
            // The first entry is the access time, the second the modification time. They differ,
            // so mixing them up would show in the comparison.
            const struct timespec times[2] = {{1500000000, 0}, {1600000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0), 0);
        }
    }

    // rsync -a with the option into a fresh directory; false when rsync refuses it.
    bool rsyncCopy(const std::string& option, const std::string& dest) {
        // The option arrives as $0, so characters such as "*" in a map reach rsync unchanged.
        auto r = zyrtest::runCommand(
            {"sh", "-c", "umask 022 && rsync -a \"$0\" \"$1\" \"$2\"", option, dir.file("src/"), dest + "/"});
        return r.status == 0;
    }

    // Our copy: a fresh file and directory owned by root with other modes,
    // then the received attributes of the source applied.
    void ourCopy(const std::string& name, const Applied& with) {
        const std::string dest = dir.file(name);
        // 0700 differs from both source modes, and the copies do not start with the source's
        // owner, so an attribute that is not applied stands out.
        ASSERT_EQ(::mkdir(dest.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((dest + "/sub").c_str(), 0700), 0);
        dir.write(name + "/f", "x");
        // The out-flag has to be true here, because the mode changes in each of these copies.
        EXPECT_TRUE(applyAll(dir.file("src/f"), dest + "/f", false, with));
        EXPECT_TRUE(applyAll(dir.file("src/sub"), dest + "/sub", true, with));
    }

    // The first argument is a full path, the second a name inside the temporary directory; only
    // the second goes through dir.file().
    void expectSame(const std::string& theirs, const std::string& ours, const std::string& text) {
        for (const char* name : {"/f", "/sub"}) {
            EXPECT_EQ(seen(dir.file(ours) + name), seen(theirs + name)) << text << " " << name;
        }
    }
};

TEST_F(VuriUtilityAttributes, UsermapsAgreeWithRsync) {
    int n = 0;
    for (const char* text : zyrtest::kUsermapTexts) {
        const std::string theirs = dir.file("r" + std::to_string(n));
        // Both names use the same number; n moves on only after the second.
        const std::string ours = "o" + std::to_string(n++);
        const bool rsyncOk = rsyncCopy(std::string("--usermap=") + text, theirs);
        std::unique_ptr<ZyruUnixOwnerMapList> list;
        try {
            // A refused text leaves the list null. The exception is swallowed on purpose, and the
            // null pointer is then compared with rsync's own refusal.
            list.reset(ZyruUnixOwnerMapList::createInstanceByLoad(text));
        } catch (const sefo::_rt::SefoException&) {}
        ASSERT_EQ(list != nullptr, rsyncOk) << text;
        if (!rsyncOk) continue;
        ourCopy(ours, {list.get(), nullptr, nullptr});
        expectSame(theirs, ours, text);
    }
}

TEST_F(VuriUtilityAttributes, GroupmapsAgreeWithRsync) {
    int n = 0;
    for (const char* text : zyrtest::kGroupmapTexts) {
        const std::string theirs = dir.file("r" + std::to_string(n));
        const std::string ours = "o" + std::to_string(n++);
        const bool rsyncOk = rsyncCopy(std::string("--groupmap=") + text, theirs);
        // Same scheme as for the owners: null after a refusal, which must match rsync's answer
        // before any files are compared.
        std::unique_ptr<ZyruUnixGroupMapList> list;
        try {
            list.reset(ZyruUnixGroupMapList::createInstanceByLoad(text));
        } catch (const sefo::_rt::SefoException&) {}
        ASSERT_EQ(list != nullptr, rsyncOk) << text;
        if (!rsyncOk) continue;
        ourCopy(ours, {nullptr, list.get(), nullptr});
        expectSame(theirs, ours, text);
    }
}

TEST_F(VuriUtilityAttributes, ModifiersAndMapsTogetherAgreeWithRsync) {
    // Set-id bits are left out: a received record never applies them.
    const char* texts[] = {"D755,F644", "Fu+x", "Da-w", "+r", "F=X", "Du=u", "go=u", "D=", "g-r,o+x"};
    // One map is written with a name on its left side and the other with a number, so both ways of
    // matching the source's 1:1 are used. The result should be nobody:bin.
    std::unique_ptr<ZyruUnixOwnerMapList> owners(ZyruUnixOwnerMapList::createInstanceByLoad("daemon:nobody"));
    std::unique_ptr<ZyruUnixGroupMapList> groups(ZyruUnixGroupMapList::createInstanceByLoad("1:bin"));
    int n = 0;
    for (const char* text : texts) {
        const std::string theirs = dir.file("r" + std::to_string(n));
        const std::string ours = "o" + std::to_string(n++);
        auto r = zyrtest::runCommand({"sh", "-c",
                                      "umask 022 && rsync -a --usermap=daemon:nobody --groupmap=1:bin "
                                      "--chmod=\"$0\" \"$1\" \"$2\"",
                                      text, dir.file("src/"), theirs + "/"});
        // Here each text is expected to be valid. A refusal by load() is not caught and would fail
        // the test.
        ASSERT_EQ(r.status, 0) << text << ": " << r.err;
        // Created inside the loop so that each text starts from an empty list.
        ZyruUnixModeModifierList modifiers;
        modifiers.load(text, true);
        ourCopy(ours, {owners.get(), groups.get(), &modifiers});
        expectSame(theirs, ours, text);
    }
}

TEST_F(VuriUtilityAttributes, OnlyTheAttributesAskedForAreWritten) {
    const std::string target = dir.write("t", "x");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const Seen before = seen(target);
    // Captured by reference in the lambda below, so exchanging this pointer later changes what the
    // lambda applies.
    auto received = packedOf(dir.file("src/f"));  // daemon:daemon 0640, mtime 1600000000
    std::unique_ptr<ZyruUnixOwnerMapList> owners(ZyruUnixOwnerMapList::createInstanceByLoad("*:nobody"));
    ZyruUnixModeModifierList modifiers;
    modifiers.load("o+r", true);
    auto modify = [&](bool mode, bool owner, bool group, bool mtime, bool exe, bool exeBase, uint16_t base) {
        bool modified = false;
        // The flag for all attributes is false, so the single flags decide. The owner map and the
        // modifiers are passed each time, which also shows that they do nothing by themselves when
        // their attribute is not asked for.
        VuriUtility::modifyFileAttributes(*fileAt(target), received->getType(), received->getBufferPtr(),
                                          received->getLength(), false, mode, false, false, false, exe, exeBase, base,
                                          owner, group, mtime, false, false, owners.get(), nullptr, true, &modifiers,
                                          false, modified);
        return modified;
    };
    // In these calls the out-flag reports a change of mode; changing the owner, the group or the
    // time leaves it false.
    EXPECT_FALSE(modify(false, true, false, false, false, false, 0));
    EXPECT_EQ(seen(target), (Seen{65534, before.gid, before.mode, before.mtime}));  // the owner, mapped
    EXPECT_FALSE(modify(false, false, true, true, false, false, 0));
    // The group map is null, so the received group 1 is taken as it is. The owner stays as the
    // previous call left it.
    EXPECT_EQ(seen(target), (Seen{65534, 1, before.mode, 1600000000}));
    EXPECT_TRUE(modify(true, false, false, false, false, false, 0));
    EXPECT_EQ(seen(target).mode, 0644);  // 0640 with o+r
    EXPECT_EQ(seen(target).uid, 65534u);

    // Executability only: execute bits follow the received mode, on the
    // file's own mode or on a given base mode.
    auto executable = packedOf(dir.file("src/sub"));  // 0751
    received.swap(executable);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    EXPECT_TRUE(modify(false, false, false, false, true, false, 0));
    // Execute is added where the file has read: 0640 becomes 0750, and others get nothing. The
    // modifier "o+r" takes no part, or others would have gained a read bit.
    EXPECT_EQ(seen(target).mode, 0750);
    EXPECT_TRUE(modify(false, false, false, false, true, true, 0604));
    // Counted from the base 0604 and not from the present 0750: owner 6 becomes 7, group stays 0,
    // others 4 become 5.
    EXPECT_EQ(seen(target).mode, 0705);
    received.swap(executable);  // 0640: the execute bits go
    EXPECT_TRUE(modify(false, false, false, false, true, false, 0));
    // The received mode has no execute bit, so they are all removed from the present 0705, leaving
    // 0604.
    EXPECT_EQ(seen(target).mode, 0604);
    EXPECT_FALSE(modify(false, false, false, false, true, false, 0));  // nothing left to change
    EXPECT_EQ(seen(target).mode, 0604);
}

TEST_F(VuriUtilityAttributes, ReceivedAttributesNeverFollowALinkOrApplySetIdBits) {
    const std::string victim = dir.write("victim", "x");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    // The received record has a different owner, mode and time, so following the link would change
    // this state.
    const Seen before = seen(victim);
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("link").c_str()), 0);
    auto received = packedOf(dir.file("src/f"));
    bool modified = false;
    // The file was replaced by a link after it was written: the link's
    // target keeps its owner, mode and times.
    VuriUtility::modifyFileAttributes(*fileAt(dir.file("link")), received->getType(), received->getBufferPtr(),
                                      received->getLength(), false, true, true, true, false, false, false, 0, false,
                                      false, false, false, false, nullptr, nullptr, true, nullptr, false, modified);
    EXPECT_EQ(seen(victim), before);

    const std::string target = dir.write("t", "x");
    ZyruUnixModeModifierList modifiers;
    // The modifiers ask for 06640, but a call that does not request set-id bits must stop at 0640,
    // even when the bits come from the local modifiers and not from the record.
    modifiers.load("u+s,g+s", true);
    VuriUtility::modifyFileAttributes(*fileAt(target), received->getType(), received->getBufferPtr(),
                                      received->getLength(), false, true, false, false, false, false, false, 0, false,
                                      false, false, false, false, nullptr, nullptr, true, &modifiers, false, modified);
    EXPECT_EQ(seen(target).mode, 0640);
}

TEST_F(VuriUtilityAttributes, SetIdBitsAreAppliedOnlyWhenAsked) {
    const std::string source = dir.write("setuid", "x");
    ASSERT_EQ(::chmod(source.c_str(), 04750), 0);
    auto received = packedOf(source);
    // Asked for, they still need the owner taken with them.
    struct Row {
        bool all, owners, setIdBits;
        mode_t mode;
    };
    // The bits survive when setIdBits is set together with either all or owners. The last row asks
    // for them without taking the owner, and 04750 is reduced to 0750: a set-user-id file must not
    // end up running as a user other than the one it was meant for.
    for (const Row row : {Row{true, false, false, 0750}, Row{true, false, true, 04750}, Row{false, true, false, 0750},
                          Row{false, true, true, 04750}, Row{false, false, true, 0750}}) {
        SCOPED_TRACE(std::to_string(row.all) + " " + std::to_string(row.owners) + " " + std::to_string(row.setIdBits));
        const std::string target = dir.write("t", "x");
        bool modified = false;
        // Exactly one of the flags for all attributes and for the mode is on, so the mode is
        // written in each row.
        VuriUtility::modifyFileAttributes(*fileAt(target), received->getType(), received->getBufferPtr(),
                                          received->getLength(), row.all, !row.all, row.owners, false, false, false,
                                          false, 0, false, false, false, false, false, nullptr, nullptr, true, nullptr,
                                          false, modified, row.setIdBits);
        EXPECT_EQ(seen(target).mode, row.mode);
    }
}

TEST(VuriUtility, MalformedReceivedAttributesAreRefused) {
    zyrtest::TempDir dir;
    const std::string target = dir.write("t", "x");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // Four bytes are given and the language fills the other six with zeros.
    const uint8_t shortForm[10] = {1, 1, 0, 64};
    bool modified = false;
    // Nearly all attributes are requested, so a record that was only partly checked would have
    // many chances to be applied.
    EXPECT_THROW(
        VuriUtility::modifyFileAttributes(*fileAt(target), SefoFileAttributes::TYPE_PACKED, shortForm,
                                          sizeof(shortForm), true, true, true, true, true, true, false, 0, true, true,
                                          true, true, true, nullptr, nullptr, false, nullptr, false, modified),
        sefo::_rt::SefoException);
    // The refusal has to come before the mode is written.
    EXPECT_EQ(modeOf(target), 0600);
}

}  // namespace vuri_utility_test
