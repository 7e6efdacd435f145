// Local permissions, owners, groups and times as stat and getent see them,
// and the purely textual path helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "client/shell/VeskUtility.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using zyrtest::runCommand;
using zyrtest::TempDir;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Cuts every newline at the end but leaves spaces alone; a text of nothing but newlines becomes
// empty.
std::string trimmed(const std::string& s) {
    const size_t end = s.find_last_not_of("\n");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// stat(1)'s answer for a format on a path (never following a link).
std::string statOf(const std::string& format, const std::string& path) {
    const auto r = runCommand({"stat", "-c", format, path});
    // An ASSERT would not compile in a function that returns a value, so a failed stat is recorded
    // here and the helper goes on with whatever was printed.
    EXPECT_EQ(r.status, 0) << r.err;
    return trimmed(r.out);
}

unsigned modeOf(const std::string& path) {
    // stat prints the mode as octal digits with the special bits in front, so "4755" has to be
    // read in base 8 to give 04755.
    return std::stoul(statOf("%a", path), nullptr, 8);
}

std::string touchFile(const TempDir& dir, const std::string& name, mode_t mode) {
    const std::string path = dir.write(name, "x");
    // The mode is set by chmod after the file exists, because the umask takes bits from the mode a
    // file is created with but not from a chmod.
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
}

TEST(VeskUtilityPerms, FlagsAndMasksChangeTheModeAsStatReportsIt) {
    TempDir dir;
    const std::string a = touchFile(dir, "a", 04755);
    // The flags replace all nine permission bits and do not add to them: 04755 loses 0755, gains
    // 0600 and keeps the set-user-ID bit, which makes 04600.
    VeskUtility::setPerms(QFileInfo(q(a)), QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(modeOf(a), 04600u);

    // The Owner flags are not looked at: every permission bit goes, the
    // special bits stay.
    const std::string b = touchFile(dir, "b", 04755);
    VeskUtility::setPerms(QFileInfo(q(b)), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(modeOf(b), 04000u);

    // A bit named in both masks ends up cleared.
    const std::string c = touchFile(dir, "c", 0777);
    VeskUtility::_setPerms(QFileInfo(q(c)), 0644, 0022);
    EXPECT_EQ(modeOf(c), 0755u);
}

TEST(VeskUtilityPerms, RecursionSkipsLinksAndHiddenEntriesUnlessAsked) {
    TempDir dir;
    // Holds the targets of both links, outside the tree, so that a walk that followed a link would
    // leave its mark here.
    TempDir outside;
    const std::string tree = dir.file("tree");
    ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((tree + "/sub").c_str(), 0755), 0);
    const std::string inner = dir.write("tree/sub/f", "x");
    const std::string hidden = dir.write("tree/.hidden", "x");
    const std::string target = outside.write("t", "x");
    ASSERT_EQ(::chmod(inner.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(hidden.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    // Group and others need some bits to lose: in a folder that was 0700 already, a wrongly
    // followed link would go unnoticed.
    ASSERT_EQ(::chmod(outside.path().c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.path().c_str(), (tree + "/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), (tree + "/filelink").c_str()), 0);

    // The 0 adds nothing and 0077 clears the bits of group and others, so 0755 becomes 0700 and
    // 0644 becomes 0600. The first flag asks for the walk into folders, the second for hidden
    // entries.
    VeskUtility::setPerms(QFileInfo(q(tree)), 0, 0077, true, false, false);
    EXPECT_EQ(modeOf(tree), 0700u);
    EXPECT_EQ(modeOf(tree + "/sub"), 0700u);
    EXPECT_EQ(modeOf(inner), 0600u);
    EXPECT_EQ(modeOf(hidden), 0644u);
    EXPECT_EQ(modeOf(outside.path()), 0755u);
    EXPECT_EQ(modeOf(target), 0644u);

    // Clearing the same bits again changes nothing in the entries already done, so the hidden file
    // is the one that differs after this run.
    VeskUtility::setPerms(QFileInfo(q(tree)), 0, 0077, true, true, false);
    EXPECT_EQ(modeOf(hidden), 0600u);
    EXPECT_EQ(modeOf(target), 0644u);

    // A link given at the top is left alone too.
    VeskUtility::setPerms(QFileInfo(q(tree + "/filelink")), 0, 0777, false, false, false);
    // chmod(2) follows links, so handing this one to it would have left the target with mode 0000.
    EXPECT_EQ(modeOf(target), 0644u);
}

TEST(VeskUtilityPerms, PermissionTextsMatchStat) {
    TempDir dir;
    // The modes set the special bits both with and without the execute bit beneath them, which
    // changes the letter: 04755 is rwsr-xr-x but 02644 is rw-r-Sr--, and 01777 ends in t while
    // 01776 ends in T.
    for (mode_t mode : {04755, 02644, 01777, 0, 0644, 06000, 07777, 01776, 02010}) {
        const std::string path = touchFile(dir, "m" + std::to_string(mode), mode);
        // stat's %A begins with the file-type letter, which ours leaves out.
        const std::string expected = statOf("%A", path).substr(1);
        EXPECT_EQ(VeskUtility::permissionsString(QFileInfo(q(path))).toStdString(), expected) << std::oct << mode;
        EXPECT_EQ(VeskUtility::permissionsStringFromModes(static_cast<uint16_t>(mode)).toStdString(), expected);
    }
    // A null string tells a file that is not there from one with mode 0, whose text is nine
    // dashes.
    EXPECT_TRUE(VeskUtility::permissionsString(QFileInfo(q(dir.file("missing")))).isNull());
}

// Runs f in a child that has dropped to nobody and nogroup; its exit status.
template <typename F>
int asNobody(F f) {
    // Looked up before the fork, while the process still has its full rights; the child needs just
    // the numbers.
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    if (nobody == nullptr || nogroup == nullptr) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The order matters: once the user id is given up, the process may no longer change its
        // groups. Real, effective and saved ids all change, so the child cannot go back to root.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nogroup->gr_gid, nogroup->gr_gid, nogroup->gr_gid) != 0 ||
            ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)
            ::_exit(99);
        // Works on the child's copy of memory, so a variable set or a check failed in f does not
        // reach the parent; changes to files and the exit status do. Leaving by _exit keeps the
        // child from running the parent's exit handlers or writing out its buffered output a
        // second time.
        f();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 0 means that f came to its end and 99 that the rights could not be dropped; a child ended by
    // a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As an unprivileged owner: the folder's own bits change only after its
// entries (clearing its owner's read and search bits first would leave them
// out of reach), and an entry that cannot be changed is skipped while the
// walk goes on.
TEST(VeskUtilityPerms, AFolderChangesAfterItsEntriesAndAFailedEntryIsSkipped) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the tree to another user";
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    if (nobody == nullptr || nogroup == nullptr) GTEST_SKIP() << "no nobody or nogroup";
    TempDir dir;
    // The other user has to pass through this folder to reach the tree at all.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string tree = dir.file("tree");
    ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
    const std::string mine = dir.write("tree/a", "x");
    // Stays with root, so the other user cannot change its mode. Its name lies between those of
    // the two files handed over, one of which would show a walk that stopped at the failure.
    const std::string rootOwned = dir.write("tree/b", "x");
    const std::string alsoMine = dir.write("tree/c", "x");
    for (const std::string& path : {tree, mine, alsoMine}) {
        ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }
    ASSERT_EQ(::chmod(rootOwned.c_str(), 0755), 0);

    // 0577 takes everything but the owner's write bit: 0755 becomes 0200. The folder loses its own
    // read and search bits as well, so if it changed first, its owner could no longer reach a and
    // c and they would keep 0755.
    EXPECT_EQ(asNobody([&] { VeskUtility::setPerms(QFileInfo(q(tree)), 0, 0577, true, false, false); }), 0);
    // Read by the parent, which is still root; the folder's owner could not look into it any more
    // at mode 0200.
    EXPECT_EQ(modeOf(mine), 0200u);
    EXPECT_EQ(modeOf(rootOwned), 0755u);
    EXPECT_EQ(modeOf(alsoMine), 0200u);
    EXPECT_EQ(modeOf(tree), 0200u);
}

// Takes the first field of the line getent prints, as "root" from "root:x:0:0:...". An id without
// an entry makes getent fail and gives the empty text.
std::string getentName(const char* database, unsigned id) {
    const auto r = runCommand({"getent", database, std::to_string(id)});
    if (r.status != 0) return std::string();
    return r.out.substr(0, r.out.find(':'));
}

// A link answers with its own owner, group, size, mode and time, also when
// it dangles; root gives it an owner of its own to tell it from its target.
TEST(VeskUtilityFileInfo, ALinkAnswersForItselfAsStatAndGetentSeeIt) {
    TempDir dir;
    // The size has to tell the file from its link: a link's size is the length of the path it
    // holds, for the dangling one below 21 bytes.
    const std::string target = dir.write("target", std::string(1000, 'x'));
    const std::string link = dir.file("link");
    const std::string dangling = dir.file("dangling");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::symlink("no/such/target/at/all", dangling.c_str()), 0);
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        const group* nogroup = ::getgrnam("nogroup");
        if (nobody != nullptr && nogroup != nullptr) {
            ASSERT_EQ(::lchown(link.c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
            ASSERT_EQ(::lchown(dangling.c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
        }
    }
    // With -h touch changes the link itself. The target gets another time on the next line, so an
    // answer taken from the wrong one of the two shows.
    ASSERT_EQ(runCommand({"touch", "-h", "-d", "2001-02-03 04:05:06", link}).status, 0);
    ASSERT_EQ(runCommand({"touch", "-d", "2011-12-13 14:15:16", target}).status, 0);

    for (const std::string& path : {target, link, dangling}) {
        const QFileInfo info(q(path));
        const unsigned uid = std::stoul(statOf("%u", path));
        const unsigned gid = std::stoul(statOf("%g", path));
        EXPECT_EQ(VeskUtility::ownerString(info).toStdString(), getentName("passwd", uid)) << path;
        EXPECT_EQ(VeskUtility::groupString(info).toStdString(), getentName("group", gid)) << path;
        EXPECT_EQ(VeskUtility::fileSize(info), std::stoll(statOf("%s", path))) << path;
        EXPECT_EQ(VeskUtility::lastModified(info).toSecsSinceEpoch(), std::stoll(statOf("%Y", path))) << path;
    }
    // touch reads its time in the local zone and the text is expected in the local zone too, so
    // the result does not depend on where the test runs.
    EXPECT_EQ(VeskUtility::lastModifiedString(QFileInfo(q(link))), QStringLiteral("2001/02/03 04:05:06"));
    EXPECT_EQ(VeskUtility::lastModifiedString(QFileInfo(q(target))), QStringLiteral("2011/12/13 14:15:16"));
    // On Linux a link's own mode is 0777. Following this link would find no file.
    EXPECT_EQ(VeskUtility::permissionsString(QFileInfo(q(dangling))), QStringLiteral("rwxrwxrwx"));
    EXPECT_FALSE(VeskUtility::_dateTime(nullptr).isValid());
}

TEST(VeskUtilityFileInfo, MkdirsMakesChainsAndRefusesAPlainFile) {
    TempDir dir;
    const QString chain = q(dir.file("a/b/c"));
    EXPECT_TRUE(VeskUtility::mkdirs(QDir(chain)));
    EXPECT_TRUE(QFileInfo(chain).isDir());
    // Success means that the folder is there afterwards, not that this call made it, so a second
    // call gives true as well.
    EXPECT_TRUE(VeskUtility::mkdirs(QDir(chain)));
    const std::string plain = dir.write("plain", "x");
    EXPECT_FALSE(VeskUtility::mkdirs(QDir(q(plain))));
    // A plain file in the middle of the chain stops it just as one at its end does.
    EXPECT_FALSE(VeskUtility::mkdirs(QDir(q(plain + "/under"))));
    // A file's chain is its folder's.
    QFile file(q(dir.file("x/y/file")));
    EXPECT_TRUE(VeskUtility::mkdirs(file));
    EXPECT_TRUE(QFileInfo(q(dir.file("x/y"))).isDir());
    // Just the folders are made; creating the file is left to the caller.
    EXPECT_FALSE(file.exists());
}

TEST(VeskUtilityText, PathAndTextHelpers) {
    // The root is left as it is, since cutting it would turn an absolute path into an empty one.
    // Elsewhere one separator goes per call, so "/x//" becomes "/x/".
    EXPECT_EQ(VeskUtility::cutEndingUnixPathSeparator("/"), "/");
    EXPECT_EQ(VeskUtility::cutEndingUnixPathSeparator("/x/"), "/x");
    EXPECT_EQ(VeskUtility::cutEndingUnixPathSeparator("/x//"), "/x/");
    EXPECT_EQ(VeskUtility::cutEndingUnixPathSeparator(""), "");
    // An empty path turns into the root here, which matters to a caller who appends a name to the
    // result.
    EXPECT_EQ(VeskUtility::ensureEndingUnixPathSeparator(""), "/");
    EXPECT_EQ(VeskUtility::ensureEndingWinPathSeparator("C:"), "C:\\");
    EXPECT_EQ(VeskUtility::ensureEndingCommonPathSeparator("/a/"), "/a/");

    const QString abc = QStringLiteral("abc");
    // A position at the very end is in range and leaves an empty text; one beyond it, or below
    // zero, gives a null one. Callers can thus tell "nothing left" from "out of range" with
    // isNull.
    EXPECT_TRUE(VeskUtility::sliced(abc, 3).isEmpty());
    EXPECT_FALSE(VeskUtility::sliced(abc, 3).isNull());
    EXPECT_TRUE(VeskUtility::sliced(abc, 4).isNull());
    EXPECT_TRUE(VeskUtility::sliced(abc, -1).isNull());
    EXPECT_TRUE(VeskUtility::sliced(abc, 1, 3).isNull());
    // Position plus length would overflow here, so the length has to be compared with what is left
    // after the position, 3 - 1 = 2.
    EXPECT_TRUE(VeskUtility::sliced(abc, 1, INT64_MAX).isNull());
    EXPECT_EQ(VeskUtility::sliced(abc, 1, 2), "bc");
    EXPECT_EQ(VeskUtility::chopped(abc, 1), "ab");
    EXPECT_EQ(VeskUtility::readChar(abc, 2), QChar('c'));
    EXPECT_EQ(VeskUtility::readChar(abc, 3), QChar(0));
    EXPECT_TRUE(VeskUtility::normalize(QFileInfo("/x")).isEmpty());
    EXPECT_FALSE(VeskUtility::normalize(QFileInfo("/x")).isNull());

    EXPECT_EQ(VeskUtility::makeCachePath("..", "/home/u/docs"), "/home/u");
    EXPECT_EQ(VeskUtility::makeCachePath("sub/", "/home/u/"), "/home/u/sub");
    // An absolute path ignores the base folder and still loses its last separator. A relative path
    // without a base has nothing to start from and gives null.
    EXPECT_EQ(VeskUtility::makeCachePath("/abs/", "/any"), "/abs");
    EXPECT_EQ(VeskUtility::makeCachePath("/abs/"), "/abs");
    EXPECT_TRUE(VeskUtility::makeCachePath("rel/").isNull());

    EXPECT_FALSE(VeskUtility::startsAsDot("."));
    EXPECT_FALSE(VeskUtility::startsAsDot(".."));
    EXPECT_TRUE(VeskUtility::startsAsDot(".a"));
    EXPECT_FALSE(VeskUtility::startsAsDot("a."));

    // Windows paths count as absolute on this platform too, with either separator. The drive has
    // to be a letter and a separator has to follow the colon, so "1:/x" and "C:" are refused.
    EXPECT_TRUE(VeskUtility::testAbsolutePathAsInterplatform(QFileInfo("c:/x")));
    EXPECT_TRUE(VeskUtility::testAbsolutePathAsInterplatform(QFileInfo("D:\\x")));
    EXPECT_TRUE(VeskUtility::testAbsolutePathAsInterplatform(QFileInfo("/x")));
    EXPECT_FALSE(VeskUtility::testAbsolutePathAsInterplatform(QFileInfo("1:/x")));
    EXPECT_FALSE(VeskUtility::testAbsolutePathAsInterplatform(QFileInfo("C:")));

    EXPECT_TRUE(VeskUtility::identicalPaths("/a", "/a", false));
    EXPECT_FALSE(VeskUtility::identicalPaths("/a", "/A", false));
}

TEST(VeskUtilityText, APathInLinesBreaksAfterSeparatorsAndCutsOnlyANameLongerThanALine) {
    // Width is the most characters a line may hold, and a separator stays at the end of its line.
    // At width 6, "/aaa/b" goes back to "/aaa/", then "bbb/cc" to "bbb/", and "ccc" is left. A
    // width of 0 returns the path unbroken.
    const struct {
        const char* path;
        int width;
        const char* lines;
    } cases[] = {
        {"/a/b", 10, "/a/b"},
        {"/aaa/bbb/ccc", 12, "/aaa/bbb/ccc"},
        {"/aaa/bbb/ccc", 9, "/aaa/bbb/\nccc"},
        {"/aaa/bbb/ccc", 6, "/aaa/\nbbb/\nccc"},
        // A separator early in the line would leave it mostly empty.
        {"/a/bbbbbbbbbb", 8, "/a/bbbbb\nbbbbb"},
        {"xxxxxxxxxx", 4, "xxxx\nxxxx\nxx"},
        {"", 4, ""},
        {"/abc", 0, "/abc"},
    };
    for (const auto& c : cases) {
        const QString lines = VeskUtility::pathInLines(QString::fromLatin1(c.path), c.width);
        EXPECT_EQ(lines, QString::fromLatin1(c.lines)) << c.path << " " << c.width;
        // Breaking may add newlines but must not lose or change a character: without them the path
        // is whole again.
        EXPECT_EQ(QString(lines).remove(QLatin1Char('\n')), QString::fromLatin1(c.path));
    }
}

// Widths in characters here, a character a pixel, the middle cut marked "~".
TEST(VeskUtilityText, APathCutToItsRoomKeepsItsLastNameWholeOrCutInItsOwnMiddle) {
    const auto advance = [](const QString& text) { return static_cast<int>(text.size()); };
    const auto cutMiddle = [](const QString& text, int width) {
        if (text.size() <= width) return text;
        // One place goes to the mark, and the start gets the odd character: "plainname" at 5 keeps
        // 4, as "pl" and "me". Without the lower bound a width of 0 would give -1, for which left
        // returns the whole text.
        const int kept = std::max(width - 1, 0);
        return text.left(kept - kept / 2) + QLatin1Char('~') + text.right(kept / 2);
    };
    // The name is served first and the folders share the rest. For "/tmp/long/folder/one.bin" at
    // 15, "one.bin" takes 7, and the folders with their last separator are cut to 8, as
    // "/tmp~er/". A separator at the end belongs to the last name: "local/" takes 6 of 8.
    const struct {
        const char* path;
        int width;
        const char* shown;
    } cases[] = {
        {"/a/b.bin", 10, "/a/b.bin"},
        {"/tmp/long/folder/one.bin", 15, "/tmp~er/one.bin"},
        // Two names that differ only at their start, each longer than the
        // room: the folders go, each name keeps its start and its end.
        {"/t/annnnnnnnnn.bin", 9, "annn~.bin"},
        {"/t/bnnnnnnnnnn.bin", 9, "bnnn~.bin"},
        {"/tmp/abc", 3, "abc"},
        {"/tmp/local/", 8, "/~local/"},
        {"plainname", 5, "pl~me"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VeskUtility::pathKeepingName(QString::fromLatin1(c.path), c.width, advance, cutMiddle),
                  QString::fromLatin1(c.shown))
            << c.path << " " << c.width;
    }
}

TEST(VeskUtilityFileInfo, HiddenEntriesButNotTheDotEntries) {
    TempDir dir;
    dir.write(".hidden", "x");
    EXPECT_TRUE(VeskUtility::testHiddenAsFile(QFileInfo(q(dir.file(".hidden")))));
    EXPECT_FALSE(VeskUtility::testHiddenAsFile(QFileInfo(q(dir.file("..")))));
    EXPECT_FALSE(VeskUtility::testHiddenAsFile(QFileInfo(q(dir.file(".")))));
    // With true, two paths that lead to the same file count as identical although their texts
    // differ by the "/./" step.
    EXPECT_TRUE(VeskUtility::identicalPaths(q(dir.path() + "/./.hidden"), q(dir.file(".hidden")), true));
}

}  // namespace

namespace {

// Answers a fixed icon for folders and nothing for anything else.
class FolderOnlyProvider : public QAbstractFileIconProvider {
public:
    explicit FolderOnlyProvider(const std::string& svg) : folder(q(svg)) {}
    QIcon folder;
    QIcon icon(IconType type) const override { return type == Folder ? folder : QIcon(); }
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? folder : QIcon(); }
};

TEST(VeskUtilityIcons, TheProviderFirstThenTheFallbackUnlessRefused) {
    TempDir dir;
    FolderOnlyProvider provider(
        dir.write("provided.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)"));
    ASSERT_FALSE(provider.folder.isNull());
    // Copies of a QIcon share their cache key, so an equal key shows that the provider's own icon
    // came back and not one that looks like it.
    const qint64 provided = provider.folder.cacheKey();
    EXPECT_EQ(VeskUtility::icon(&provider, false, QAbstractFileIconProvider::Folder, false).cacheKey(), provided);
    EXPECT_NE(VeskUtility::icon(&provider, true, QAbstractFileIconProvider::Folder, false).cacheKey(), provided);
    // The first flag passes over the provider and the last refuses the fallback; with both set no
    // source is left and the icon is null.
    EXPECT_TRUE(VeskUtility::icon(&provider, true, QAbstractFileIconProvider::Folder, true).isNull());
    EXPECT_TRUE(VeskUtility::icon(&provider, false, QAbstractFileIconProvider::File, true).isNull());

    const QFileInfo folder(q(dir.path()));
    const QFileInfo file(q(dir.write("f", "x")));
    EXPECT_EQ(VeskUtility::icon(&provider, false, folder, true).cacheKey(), provided);
    EXPECT_TRUE(VeskUtility::icon(&provider, false, file, true).isNull());
    EXPECT_TRUE(VeskUtility::iconEx(&provider, false, file, true, true).isNull());
    EXPECT_NE(VeskUtility::iconEx(&provider, false, file, true, false).cacheKey(), provided);
    EXPECT_TRUE(VeskUtility::iconLocalFile(file).isNull());
}

}  // namespace
