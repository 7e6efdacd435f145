// Uploads, downloads and the single-file operations through the facade on
// the real engine, each destination judged against its source by sha256sum
// and find -printf, each file operation against the same command run on a
// twin tree.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"
#include "testsupport/FileOpenHold.h"

namespace {

using kobtest::RemoteFileSystem;

// What the transfer reported.
class RecordingProgress : public fs::KobZyrTransferProgress {
public:
    std::vector<std::string> started, ended, failedFiles, grown;
    int64_t bytes = 0;
    int completed = 0, failed = 0, aborted = 0, disconnected = 0;
    int64_t cancelAfter = -1;  // bytes after which the relay cancels
    int overwriteAsked = 0;
    bool overwriteAnswer = false;
    std::vector<std::string> overwritePaths;

    void startTransfer(const std::string& name, int64_t) override { started.push_back(name); }
    void onTransferred(int64_t n) override {
        bytes += n;
        if (cancelAfter >= 0 && bytes >= cancelAfter) cancel();
    }
    void onTransferCompleted(const std::string& name) override { ended.push_back(name); }
    void onTransferFailed(const std::string& name, uint16_t) override { failedFiles.push_back(name); }
    void onTransferGrown(const std::string& name) override { grown.push_back(name); }
    void onCompleted() override { ++completed; }
    void onFailed() override { ++failed; }
    void onAborted() override { ++aborted; }
    void onDisconnected() override { ++disconnected; }
    std::vector<std::string> filterAsked;
    std::string pass;  // a file filter: names that contain it pass
    bool handleFileConfirmation(const fs::KobZyrFileConfirmation& question) override {
        filterAsked.push_back(question.sourcePath);
        return question.sourceIsFolder || question.sourcePath.find(pass) != std::string::npos;
    }
    // "size yyyy-mm-dd hh:mm:ss" of the source and of the target last asked about.
    std::string overwriteSource, overwriteTarget;
    static std::string sizeAndTime(int64_t size, const fs::KobZyrDateTime& t) {
        char text[64];
        std::snprintf(text, sizeof text, "%lld %04d-%02d-%02d %02d:%02d:%02d", static_cast<long long>(size), t.year,
                      t.month, t.day, t.hour, t.minute, t.second);
        return text;
    }
    bool handleOverwriteConfirmation(const std::string& source, int64_t sourceSize,
                                     const fs::KobZyrDateTime& sourceTime, const std::string& target,
                                     int64_t targetSize, const fs::KobZyrDateTime& targetTime, const std::string&,
                                     bool& toAll) override {
        ++overwriteAsked;
        overwritePaths.push_back(target.empty() ? source : target);
        overwriteSource = sizeAndTime(sourceSize, sourceTime);
        overwriteTarget = sizeAndTime(targetSize, targetTime);
        toAll = false;
        return overwriteAnswer;
    }
};

TEST_F(RemoteFileSystem, AFileAndATreeGoUpAndComeBackAsTheyWere) {
    sh(local,
       "mkdir -p up/sub/deeper up/empty && head -c 300000 /dev/urandom > up/big && echo one > up/sub/a && "
       "printf '' > up/zero && echo x > 'up/sub/deeper/name with  blanks ' && "
       "head -c 5000 /dev/urandom > single");
    // One file up.
    RecordingProgress p1;
    std::list<std::string> one = {local + "/single"};
    fsys->copyTo(root, &one, nullptr, &p1);
    EXPECT_EQ(p1.completed, 1);
    EXPECT_EQ(p1.failed + p1.aborted + p1.disconnected, 0);
    EXPECT_EQ(sh(local, "sha256sum < single"), sh(root, "sha256sum < single"));
    EXPECT_EQ(p1.bytes, 5000);
    EXPECT_EQ(p1.started.size(), 1u);
    EXPECT_EQ(p1.ended.size(), 1u);
    // A tree up.
    RecordingProgress p2;
    fs::KobZyrTransferOptions options;
    options.addFlags(0x8 | 0x10);  // a folder among the sources; hidden files too
    std::list<std::string> tree = {local + "/up"};
    fsys->copyTo(root, &tree, &options, &p2);
    EXPECT_EQ(p2.completed, 1);
    EXPECT_EQ(treeOf(root + "/up"), treeOf(local + "/up"));
    EXPECT_EQ(p2.bytes, 300000 + 4 + 2);
    // And back down into another folder.
    sh(local, "mkdir down");
    RecordingProgress p3;
    std::list<std::string> remote = {root + "/up"};
    fsys->copyFrom(&remote, local + "/down", &options, &p3);
    EXPECT_EQ(p3.completed, 1);
    EXPECT_EQ(treeOf(local + "/down/up"), treeOf(local + "/up"));
}

// A file that grows after the engine listed it (while the engine's open of
// it is held) is sent as it was listed, and the engine tells the client so
// after the file's end, once; its neighbour, as long as listed, is told
// nothing. The run completes.
TEST_F(RemoteFileSystem, AFileThatGrewWhileItWasUploadedIsToldToTheClient) {
    sh(local, "mkdir up && head -c 300000 /dev/urandom > up/grows && echo same > up/same");
    const std::string listed = sh(local, "sha256sum < up/grows");
    zyrtest::FileOpenHold hold(local + "/up/grows", [](int fd) {
        const std::string more(64 * 1024, 'g');
        ASSERT_EQ(::pwrite(fd, more.data(), more.size(), 300000), static_cast<ssize_t>(more.size()));
    });
    if (!hold.holding()) GTEST_SKIP() << "holding an open needs fanotify's permission events (root)";
    RecordingProgress p;
    fs::KobZyrTransferOptions options;
    options.addFlags(0x8);
    std::list<std::string> tree = {local + "/up"};
    fsys->copyTo(root, &tree, &options, &p);
    EXPECT_TRUE(hold.changed());
    EXPECT_EQ(p.completed, 1);
    EXPECT_EQ(p.failed + p.aborted + p.disconnected, 0);
    EXPECT_TRUE(p.failedFiles.empty());
    EXPECT_EQ(sh(root, "sha256sum < up/grows"), listed);
    EXPECT_EQ(p.grown, std::vector<std::string>{local + "/up/grows"});
    EXPECT_EQ(std::count(p.ended.begin(), p.ended.end(), local + "/up/grows"), 1);
}

// Kills the session's engine once the given number of files has arrived.
class KillingProgress : public RecordingProgress {
public:
    pid_t engine = -1;
    size_t killAfter = 0;
    std::string record;
    void notifyRecordingPath(const std::string& path) override { record = path; }
    void onTransferCompleted(const std::string& name) override {
        RecordingProgress::onTransferCompleted(name);
        if (ended.size() == killAfter && engine > 0) ::kill(engine, SIGKILL);
    }
};

// The engine names the run's record; a run after a kill resumes from it and
// ends with the destination the source.
TEST_F(RemoteFileSystem, AnUploadKilledMidwayIsResumedFromItsRecordFile) {
    sh(local, "mkdir up && for i in $(seq -w 1 12); do head -c 3000000 /dev/urandom > up/f$i; done");
    fs::KobZyrTransferOptions options;
    options.addFlags(0x8);
    std::list<std::string> tree = {local + "/up"};
    KillingProgress first;
    first.engine = fsys->client()->enginePid();
    first.killAfter = 4;
    try {
        fsys->copyTo(root, &tree, &options, &first);
        ADD_FAILURE() << "the transfer of a killed engine succeeded";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_TRUE(e.disconnected()) << e.what();
    }
    EXPECT_EQ(first.disconnected, 1);
    EXPECT_EQ(first.completed, 0);
    fsys.reset();
    ASSERT_GE(first.ended.size(), 4u);
    // The engine named the record of the run, which the next run resumes.
    ASSERT_FALSE(first.record.empty());
    ASSERT_TRUE(QFile::exists(QString::fromStdString(first.record))) << first.record;
    options.setResumeInfoPath(first.record);
    // The files the server holds after the kill, each by its inode: one
    // sent again is written anew.
    const std::string held = "find up -type f -printf '%P %i\\n' | LC_ALL=C sort";
    const std::string before = sh(root, held);
    const std::string record = sh(local, "cat '" + first.record + "'");

    fsys = openSession();
    ASSERT_TRUE(fsys && fsys->client()->isConnected());
    RecordingProgress second;
    fsys->copyTo(root, &tree, &options, &second);
    EXPECT_EQ(second.completed, 1);
    EXPECT_EQ(treeOf(root + "/up"), treeOf(local + "/up"));
    // No file the first run finished is sent again, nor counted again.
    const auto inodes = [](const std::string& listing) {
        std::map<std::string, std::string> byName;
        std::istringstream lines(listing);
        for (std::string name, inode; lines >> name >> inode;) byName[name] = inode;
        return byName;
    };
    const auto kept = inodes(before), now = inodes(sh(root, held));
    int64_t done = 0;
    for (const std::string& path : first.ended) {
        const std::string name = path.substr(path.rfind('/') + 1);
        if (name == "up") continue;  // the folder
        ++done;
        ASSERT_EQ(kept.count(name), 1u) << name << " is not on the server:\n" << before;
        EXPECT_EQ(now.at(name), kept.at(name)) << name << " was sent again; the record:\n" << record;
    }
    EXPECT_LE(second.bytes, (12 - done) * 3000000);
    sh(local, "rm -rf up");
    sh(root, "rm -rf up");
}

TEST_F(RemoteFileSystem, ASpeedLimitHoldsTheRateAndCanBeLifted) {
    sh(local, "head -c 6000000 /dev/urandom > f");
    std::list<std::string> one = {local + "/f"};
    fsys->notifySpeedLimit(2000000, "2 MB/s");
    EXPECT_EQ(config()->speedLimit(), 2000000);
    EXPECT_EQ(fsys->getSpeedLimitAsFormatted(), "2 MB/s");
    RecordingProgress limited;
    auto t0 = std::chrono::steady_clock::now();
    fsys->copyTo(root, &one, nullptr, &limited);
    const double slow = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(limited.completed, 1);
    // At least about 3 s at 2 MB/s, however fast the machine (the engine's
    // bits a second are checked against a scripted engine).
    EXPECT_GT(slow, 2.0);
    fsys->notifySpeedLimit(0, std::string());
    EXPECT_EQ(config()->speedLimit(), 0);
    EXPECT_EQ(fsys->getSpeedLimitAsFormatted(), "");
    RecordingProgress free;
    fsys->copyTo(root, &one, nullptr, &free);
    EXPECT_EQ(free.completed, 1);
    EXPECT_EQ(sh(local, "sha256sum < f"), sh(root, "sha256sum < f"));
}

// A transfer held back by a speed limit is quiet between the engine's
// notices, and the client waits for them: it asks the engine whether the
// transfer still works a few times a second, not each time a millisecond
// passed without news. The end is still seen, with every byte.
TEST_F(RemoteFileSystem, ALimitedUploadAsksTheEngineWhetherItStillWorksOnlyAFewTimesASecond) {
    std::unique_ptr<fs::KobZyrFileSystem> logged = openLoggedSession();
    ASSERT_TRUE(logged && logged->client()->isConnected());
    sh(local, "head -c 250000 /dev/urandom > f");
    std::list<std::string> one = {local + "/f"};
    logged->notifySpeedLimit(125000, "1 Mbit/s");
    const char kAsked[] = "OPERATION IS_WORKING IN ";
    const size_t before = engineLogLines(*logged, kAsked);
    RecordingProgress p;
    const auto t0 = std::chrono::steady_clock::now();
    logged->copyTo(root, &one, nullptr, &p);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const size_t asked = engineLogLines(*logged, kAsked) - before;
    EXPECT_EQ(p.completed, 1);
    EXPECT_EQ(p.bytes, 250000);
    EXPECT_EQ(sh(local, "sha256sum < f"), sh(root, "sha256sum < f"));
    // At 1 Mbit/s the run lasts about 2 s; what it asked is counted against
    // the time it took, whatever the machine's pace.
    ASSERT_GT(seconds, 1.0);
    EXPECT_LE(static_cast<double>(asked), 16 + 10 * seconds) << "in " << seconds << " s";
    logged->close();
}

TEST_F(RemoteFileSystem, ATransferOfAMissingSourceReportsItsFailure) {
    RecordingProgress p;
    std::list<std::string> missing = {root + "/missing"};
    sh(local, "mkdir down");
    try {
        fsys->copyFrom(&missing, local + "/down", nullptr, &p);
    } catch (const fs::KobFileSystemException& e) {
        ADD_FAILURE() << "a transfer that ran reports through its progress: " << e.what();
    }
    EXPECT_EQ(p.completed, 0);
    EXPECT_EQ(p.failed, 1);
    EXPECT_EQ(sh(local, "ls -A down"), "");
}

TEST_F(RemoteFileSystem, ACancelFromTheRelayEndsTheTransferAsAborted) {
    sh(local, "head -c 60000000 /dev/zero > big");
    RecordingProgress p;
    p.cancelAfter = 1;
    std::list<std::string> one = {local + "/big"};
    fsys->copyTo(root, &one, nullptr, &p);
    EXPECT_EQ(p.aborted, 1);
    EXPECT_EQ(p.completed, 0);
    // The session goes on.
    fsys->readWorkingDirectory();
    sh(local, "rm big");
}

TEST_F(RemoteFileSystem, OverwriteQuestionsReachTheRelayAndItsAnswerHolds) {
    sh(local, "echo newer > f && touch -d '2024-02-29 13:05:07' f");
    sh(root, "echo old > f && touch -d '2023-01-02 03:04:05' f");
    fs::KobZyrTransferOptions ask;
    ask.addFlags(0x1);
    std::list<std::string> one = {local + "/f"};
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        RecordingProgress p;
        p.overwriteAnswer = answer;
        fsys->copyTo(root, &one, &ask, &p);
        EXPECT_EQ(p.overwriteAsked, 1);
        ASSERT_EQ(p.overwritePaths.size(), 1u);
        EXPECT_NE(p.overwritePaths[0].find("f"), std::string::npos);
        // The question shows both files' sizes and modification times.
        if (!answer) {
            EXPECT_EQ(p.overwriteSource, "6 2024-02-29 13:05:07");
            EXPECT_EQ(p.overwriteTarget, "4 2023-01-02 03:04:05");
        }
        EXPECT_EQ(sh(root, "cat f"), answer ? "newer\n" : "old\n");
    }
}

TEST_F(RemoteFileSystem, FileFilterQuestionsDecideWhatIsTransferred) {
    sh(local, "mkdir up && echo 1 > up/keep-1 && echo 2 > up/drop-2 && echo 3 > up/keep-3");
    fs::KobZyrTransferOptions filtered;
    filtered.addFlags(0x4 | 0x8);
    RecordingProgress p;
    p.pass = "keep";
    std::list<std::string> tree = {local + "/up"};
    fsys->copyTo(root, &tree, &filtered, &p);
    EXPECT_EQ(p.completed, 1);
    EXPECT_GE(p.filterAsked.size(), 3u);
    EXPECT_EQ(sh(root, "ls up"), "keep-1\nkeep-3\n");
}

// Asks the other transfer to start while its own question is open, and
// answers only after a while: the other transfer's start then reaches the
// engine while the session waits for this answer.
class StartingOtherProgress : public RecordingProgress {
public:
    std::promise<void> asked;
    bool handleOverwriteConfirmation(const std::string& source, int64_t sourceSize,
                                     const fs::KobZyrDateTime& sourceTime, const std::string& target,
                                     int64_t targetSize, const fs::KobZyrDateTime& targetTime, const std::string& text,
                                     bool& toAll) override {
        if (overwriteAsked == 0) asked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return RecordingProgress::handleOverwriteConfirmation(source, sourceSize, sourceTime, target, targetSize,
                                                              targetTime, text, toAll);
    }
};

TEST_F(RemoteFileSystem, TwoTransfersThatBothAskAreBothAnswered) {
    sh(local, "mkdir a b && echo new-a > a/f && echo new-b > b/g");
    sh(root, "echo old-a > f && echo old-b > g");
    fs::KobZyrTransferOptions ask;
    ask.addFlags(0x1);
    StartingOtherProgress pa;
    RecordingProgress pb;
    pa.overwriteAnswer = pb.overwriteAnswer = true;
    std::list<std::string> fa = {local + "/a/f"}, fb = {local + "/b/g"};
    std::string otherError;
    std::thread other([&] {
        pa.asked.get_future().wait();
        try {
            fsys->copyTo(root, &fb, &ask, &pb);
        } catch (const fs::KobFileSystemException& e) {
            otherError = e.what();
        }
    });
    try {
        fsys->copyTo(root, &fa, &ask, &pa);
    } catch (const fs::KobFileSystemException& e) {
        ADD_FAILURE() << e.what();
        // The other transfer never starts without the question.
        if (pa.overwriteAsked == 0) pa.asked.set_value();
    }
    other.join();
    EXPECT_EQ(otherError, "");
    EXPECT_EQ(pa.overwriteAsked, 1);
    EXPECT_EQ(pb.overwriteAsked, 1);
    EXPECT_EQ(pa.completed + pb.completed, 2);
    EXPECT_EQ(sh(root, "cat f g"), "new-a\nnew-b\n");
}

TEST_F(RemoteFileSystem, FileOperationsDoWhatTheCommandsDoOnATwinTree) {
    const std::string twin = dir.file("twin");
    const std::string make =
        "mkdir -p t/d/e && echo a > t/a && echo b > 't/b ' && echo c > t/-c && echo keep > t/keep && "
        "echo m1 > t/m1 && echo m2 > t/m2";
    sh(root, make);
    QDir().mkpath(QString::fromStdString(twin));
    sh(twin, make);
    const std::string r = root + "/t/";
    fsys->renameFile(r + "a", r + "a2");
    sh(twin, "mv t/a t/a2");
    fsys->renameFile(r + "b ", r + " b");
    sh(twin, "mv 't/b ' 't/ b'");
    std::list<std::string> moved = {r + "m1", r + "m2"};
    fsys->moveFiles(&moved, r + "d");
    sh(twin, "mv t/m1 t/m2 t/d");
    fsys->createDirectory(r + "p/q/r", true);
    sh(twin, "mkdir -p t/p/q/r");
    fsys->createDirectory(r + "single");
    sh(twin, "mkdir t/single");
    fsys->createLink(r + "sym", "keep", true);
    sh(twin, "ln -s keep t/sym");
    fsys->createLink(r + "hard", r + "keep", false);
    sh(twin, "ln t/keep t/hard");
    std::list<std::string> gone = {r + "-c", r + "d/e"};
    fsys->deleteFiles(&gone);
    sh(twin, "rm -r -- t/-c t/d/e");
    const std::string judge = "find t -printf '%p %y %n %l %s\\n' | LC_ALL=C sort";
    EXPECT_EQ(sh(root, judge), sh(twin, judge));
}

// A link is made at its first path and points to its second; a name that
// is taken stays as it was, as ln refuses it without -f, also when the
// arguments are given the other way round.
TEST_F(RemoteFileSystem, ALinkNeverReplacesAFileThatHasItsName) {
    sh(root, "mkdir -p t/d && echo keep > t/keep && echo other > t/other && echo inner > t/d/keep");
    const std::string r = root + "/t/";
    const std::string judge = "find t -printf '%p %y %l %s\\n' | LC_ALL=C sort && cat t/keep t/other t/d/keep";
    const std::string before = sh(root, judge);
    struct Case {
        const char* name;
        std::string linkName, target;
        bool symbolic;
    };
    const Case cases[] = {
        {"swapped symbolic", r + "keep", "other", true},
        {"swapped hard", r + "keep", r + "other", false},
        {"onto a file", r + "other", "keep", true},
        {"into a folder that has the name", r + "d", r + "keep", true},
        {"hard into a folder that has the name", r + "d", r + "keep", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(fsys->createLink(c.linkName, c.target, c.symbolic), fs::KobFileSystemException);
        EXPECT_EQ(sh(root, judge), before);
    }
    // What ln makes where the name is free.
    fsys->createLink(r + "sym", "keep", true);
    fsys->createLink(r + "hard", r + "other", false);
    EXPECT_EQ(sh(root, "readlink t/sym && cat t/hard && stat -c %h t/other"), "keep\nother\n2\n");
}

TEST_F(RemoteFileSystem, ADuplicateIsWhatCpMakesAndNeverReplacesATarget) {
    sh(root, "mkdir -p t/d && echo a > t/a && echo b > t/d/b && echo keep > t/existing");
    fsys->copyFile(root + "/t/a", root + "/t/a copy");
    fsys->copyFile(root + "/t/d", root + "/t/d copy");
    EXPECT_EQ(sh(root, "sha256sum < 't/a copy'"), sh(root, "sha256sum < t/a"));
    EXPECT_EQ(treeOf(root + "/t/d copy"), treeOf(root + "/t/d"));
    try {
        fsys->copyFile(root + "/t/a", root + "/t/existing");
    } catch (const fs::KobFileSystemException&) {}
    EXPECT_EQ(sh(root, "cat t/existing"), "keep\n");
}

TEST_F(RemoteFileSystem, ModeChangesAreWhatChmodMakesAndLeaveOwnerAndGroup) {
    const std::string twin = dir.file("twin");
    const std::string make = "mkdir -p t/d/e && echo a > t/a && echo b > t/d/b && chmod 0640 t/a && chmod 0755 t/d";
    sh(root, make);
    QDir().mkpath(QString::fromStdString(twin));
    sh(twin, make);
    // Recursion needs the folder's entry: without one, or for a file, only
    // the path itself changes.
    fs::KobZyrRemoteFile* folder = nullptr;
    fsys->statFile(root + "/t", folder);
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->isDirectory());
    fsys->changeFileProperties(root + "/t", folder, fs::KobZyrModificationOptions(true, true, 0005, true, 0020));
    delete folder;
    sh(twin, "chmod -R o+rx,g-w t");
    fsys->changeFileProperties(root + "/t/d", nullptr, fs::KobZyrModificationOptions(true, true, 0002, false, 0));
    sh(twin, "chmod o+w t/d");
    fs::KobZyrRemoteFile* file = nullptr;
    fsys->statFile(root + "/t/a", file);
    ASSERT_NE(file, nullptr);
    fsys->changeFileProperties(root + "/t/a", file, fs::KobZyrModificationOptions(true, true, 04100, false, 0));
    delete file;
    sh(twin, "chmod u+xs t/a");
    const std::string judge = "find t -printf '%p %M %u %g\\n' | LC_ALL=C sort";
    EXPECT_EQ(sh(root, judge), sh(twin, judge));
}

TEST_F(RemoteFileSystem, ARenameOntoAnExistingFileFailsAndKeepsBoth) {
    sh(root, "echo a > a && echo b > b");
    EXPECT_THROW(fsys->renameFile(root + "/a", root + "/b"), fs::KobFileSystemException);
    EXPECT_EQ(sh(root, "cat a b"), "a\nb\n");
}

TEST_F(RemoteFileSystem, FailingFileOperationsThrowWithTheEngineReason) {
    EXPECT_THROW(fsys->createDirectory(root + "/missing/x"), fs::KobFileSystemException);
    std::list<std::string> missing = {root + "/nothing-here"};
    try {
        fsys->renameFile(root + "/nothing-here", root + "/else");
        ADD_FAILURE() << "a rename of nothing succeeded";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_FALSE(e.disconnected());
        EXPECT_NE(std::string(e.what()).find("nothing-here"), std::string::npos) << e.what();
    }
    sh(root, "mkdir sub");
    fsys->changeDirectory(root + "/sub");
    fsys->readWorkingDirectory();
    EXPECT_EQ(fsys->getWorkingDirectory(), root + "/sub");
    EXPECT_FALSE(fsys->getEncryptionCipher().empty());
    // Outside the document root: refused, and the directory stays.
    EXPECT_THROW(fsys->changeDirectory(root + "/.."), fs::KobFileSystemException);
    fsys->readWorkingDirectory();
    EXPECT_EQ(fsys->getWorkingDirectory(), root + "/sub");
    EXPECT_THROW(fsys->changeDirectory(root + "/missing"), fs::KobFileSystemException);
    // After the close nothing more is made.
    fsys->close();
    try {
        fsys->createDirectory(root + "/late");
        ADD_FAILURE() << "an operation after the close was made";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_STREQ(e.what(), "Not connected.");
        EXPECT_FALSE(e.disconnected());
    }
    fs::KobZyrFileSystem none(nullptr);
    EXPECT_THROW(none.readWorkingDirectory(), fs::KobFileSystemException);
}

}  // namespace
