// The facade over the real engine and the test server, each result judged
// by the tools users trust: ls for listings, sha256sum and find -printf for
// transferred trees, mv, rm -r, mkdir -p and ln on twin trees.
#include <unistd.h>

#include <map>
#include <memory>
#include <set>

#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"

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
