// The facade over the real engine and the test server, each result judged
// by the tools users trust: ls for listings, sha256sum and find -printf for
// transferred trees, mv, rm -r, mkdir -p and ln on twin trees.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"
#include "client/shell/VeskUtility.h"
#include "testsupport/RunCommand.h"

namespace {

using kobtest::RemoteFileSystem;

TEST_F(RemoteFileSystem, OpenDetectsTheLsStyleAndReadsTheWorkingDirectory) {
    EXPECT_FALSE(fsys->win32Dir());
    EXPECT_EQ(fsys->listOptions().rfind("-al --full-time --group-directories-first", 0), 0u);
    fsys->readWorkingDirectory();
    EXPECT_FALSE(fsys->getWorkingDirectory().empty());
}

// Splits text at NUL bytes.
std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', start)) {
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return out;
}

// A hostile tree as root makes it: names with blanks at either end, " -> "
// inside, a tab, a line break, bytes that are no UTF-8 and a leading "-";
// setuid and sticky bits, a device, a FIFO, a socket, dangling and looping
// links, a huge sparse file, times before 1970 and after 2038.
TEST_F(RemoteFileSystem, AListingOfAHostileTreeIsWhatLsAndFindSayOfIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "the tree needs root";
    sh(root,
       "mkdir t && cd t && mkdir d sticky && chmod 1777 sticky && echo a > 'a ' && echo b > ' b' && "
       "touch 'x -> y' \"$(printf 'tab\\there')\" \"$(printf 'new\\nline')\" \"$(printf 'bad\\377x')\" ./-rf "
       "'back\\slash' && cp /bin/true suid && chmod 4755 suid && mknod dev c 1 3 && mkfifo fifo && "
       "python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' sock && "
       "ln -s nowhere dangling && ln -s loop loop && ln -s 'x -> y' 'to arrow' && truncate -s 3T huge && "
       "touch -d '1960-05-04 03:02:01' old && touch -d '2100-01-02 03:04:05' future && "
       "touch -h -d '1969-12-31 23:59:59' dangling");
    std::vector<fs::KobZyrRemoteFile*> files;
    int64_t links = 0;
    fsys->listFiles(root + "/t", files, links, false, true, false);
    std::vector<std::unique_ptr<fs::KobZyrRemoteFile>> owned(files.begin(), files.end());
    // The order ls gives.
    std::vector<std::string> order = fields(sh(root + "/t", "ls -a --group-directories-first --zero"));
    std::vector<std::string> got;
    for (auto* f : files) got.push_back(f->fileNameBytes());
    EXPECT_EQ(got, order);
    EXPECT_EQ(links, 3);
    // Each entry's fields as find prints them.
    const std::vector<std::string> judged = fields(
        sh(root + "/t", "find . -maxdepth 1 -printf '%P\\0%M\\0%n\\0%u\\0%g\\0%s\\0%TY-%Tm-%Td %TH:%TM:%TS\\0%l\\0'"));
    ASSERT_EQ(judged.size() % 8, 0u);
    std::map<std::string, std::vector<std::string>> byName;
    for (size_t i = 0; i < judged.size(); i += 8) {
        byName[judged[i].empty() ? "." : judged[i]] = {judged.begin() + i + 1, judged.begin() + i + 8};
    }
    for (auto* f : files) {
        const std::string name = f->fileNameBytes();
        if (name == "..") continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(byName.count(name));
        const auto& want = byName[name];
        EXPECT_EQ((QString(f->type()) + f->modes()).toStdString(), want[0]);
        EXPECT_EQ(std::to_string(f->links()), want[1]);
        EXPECT_EQ(f->owner().toStdString(), want[2]);
        EXPECT_EQ(f->group().toStdString(), want[3]);
        if (f->type() != u'c' && f->type() != u'b') {
            EXPECT_EQ(std::to_string(f->size()), want[4]);
        }
        const std::string when = f->lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        EXPECT_EQ(when + "." + QString::number(f->nanoseconds()).rightJustified(9, u'0').toStdString(),
                  want[5].substr(0, 29));
        EXPECT_EQ(f->symLinkToBytes(), want[6]);
        EXPECT_FALSE(f->hasErrorMessage());
    }
}

TEST_F(RemoteFileSystem, StatOfAFileAndOfALink) {
    sh(root, "echo abc > 'f ' && ln -s 'f ' 'l -> x'");
    fs::KobZyrRemoteFile* entry = nullptr;
    fsys->statFile(root + "/f ", entry);
    std::unique_ptr<fs::KobZyrRemoteFile> file(entry);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileNameBytes(), root + "/f ");
    EXPECT_EQ(file->size(), 4);
    entry = nullptr;
    fsys->statSymlink(root + "/l -> x", entry);
    std::unique_ptr<fs::KobZyrRemoteFile> link(entry);
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isSymlink());
    EXPECT_EQ(link->fileNameBytes(), root + "/l -> x");
    EXPECT_EQ(link->symLinkToBytes(), "f ");
    // A path that is not there throws and hands back no entry.
    entry = nullptr;
    EXPECT_THROW(fsys->statFile(root + "/missing", entry), fs::KobFileSystemException);
    EXPECT_EQ(entry, nullptr);
    delete entry;
}

// Whether a link leads anywhere, beside test -e, which follows it as stat()
// does: missing targets, a chain that ends nowhere, a loop, a target below
// a file, and links that reach a file, a folder, a folder through a chain
// and an absolute path.
TEST_F(RemoteFileSystem, ALinkLeadsNowhereAsTestESaysIt) {
    sh(root,
       "mkdir t && cd t && echo f > file && mkdir dir && echo in > dir/in && ln -s nowhere dead && "
       "ln -s dead chain && ln -s loop loop && ln -s file/below 'below a file' && ln -s file to-file && "
       "ln -s dir to-dir && ln -s to-dir 'chain to dir' && ln -s \"$PWD/file\" absolute && ln -s '../t/x -> y' "
       "'x -> y'");
    for (const char* link :
         {"dead", "chain", "loop", "below a file", "x -> y", "to-file", "to-dir", "chain to dir", "absolute"}) {
        SCOPED_TRACE(link);
        const bool exists = zyrtest::runCommand({"test", "-e", root + "/t/" + link}).status == 0;
        EXPECT_EQ(fsys->leadsNowhere(root + "/t/" + link), !exists);
    }
    // Only links look elsewhere: a file and a folder lead where they are.
    EXPECT_FALSE(fsys->leadsNowhere(root + "/t/file"));
    EXPECT_FALSE(fsys->leadsNowhere(root + "/t/dir"));
}

// A folder that is not there: the listing's text of the path as given, the
// remote's own error line, the reason, and the way home when asked for; a
// stat of it fails with the file-information text.
TEST_F(RemoteFileSystem, AMissingFolderFailsWithTheRemotesErrorLineAndTheWayHome) {
    const std::string missing = root + "/missing";
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "with the way home" : "without");
        std::vector<fs::KobZyrRemoteFile*> files;
        int64_t links = 0;
        try {
            fsys->listFiles(missing, files, links, home, false, false);
            ADD_FAILURE() << "a missing folder was listed";
        } catch (const fs::KobFileSystemException& e) {
            const std::string text = e.what();
            const std::string lead = VeskUtility::formatTStringLsAborted(missing, true) + "\n\nls: cannot access ";
            EXPECT_EQ(text.rfind(lead, 0), 0u) << text;
            const std::string way = "\n\n" + VeskUtility::formatTStringGoBackToHome();
            EXPECT_EQ(text.size() > way.size() && text.compare(text.size() - way.size(), way.size(), way) == 0, home)
                << text;
            EXPECT_FALSE(e.disconnected());
        }
        EXPECT_TRUE(files.empty());
    }
    fs::KobZyrRemoteFile* entry = nullptr;
    try {
        fsys->statFile(missing, entry);
        ADD_FAILURE() << "a missing path was read";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_EQ(std::string(e.what()).rfind(VeskUtility::formatTStringLsAborted(missing, false), 0), 0u) << e.what();
    }
    EXPECT_EQ(entry, nullptr);
}

// A folder whose sub-folder sorts before its "." in the listing answers for
// itself, with the mode stat gives it.
TEST_F(RemoteFileSystem, StatOfAFolderAnswersForTheFolderNotItsFirstEntry) {
    sh(root, "mkdir -m 751 d && mkdir -m 700 'd/!a' 'd/-b' && touch d/f");
    ASSERT_EQ(sh(root, "LC_ALL=C ls -a --group-directories-first d | head -1"), "!a\n");
    fs::KobZyrRemoteFile* entry = nullptr;
    fsys->statFile(root + "/d", entry);
    std::unique_ptr<fs::KobZyrRemoteFile> folder(entry);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->fileNameBytes(), ".");
    EXPECT_EQ((QString(folder->type()) + folder->modes()).toStdString(), sh(root, "stat -c %A d | tr -d '\\n'"));
}

// Every one of a hundred thousand entries comes back; the time it takes is a
// figure of the engine client's benchmark.
TEST_F(RemoteFileSystem, AFolderOfAHundredThousandEntriesIsListedWhole) {
    sh(root, "mkdir big && cd big && seq -f 'entry %06g' 1 100000 | xargs -d '\\n' touch");
    std::vector<fs::KobZyrRemoteFile*> files;
    int64_t links = 0;
    fsys->listFiles(root + "/big", files, links, false, true, false);
    std::vector<std::unique_ptr<fs::KobZyrRemoteFile>> owned(files.begin(), files.end());
    EXPECT_EQ(files.size(), 100002u);
    std::set<std::string> names;
    for (const fs::KobZyrRemoteFile* file : files) names.insert(file->fileNameBytes());
    EXPECT_EQ(names.size(), 100002u);
    EXPECT_EQ(names.count("entry 000001") + names.count("entry 100000"), 2u);
    sh(root, "rm -rf big");
}

}  // namespace
