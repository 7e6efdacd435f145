// Locations, the application location, the start-up tidying and the whole
// file reads and writes, judged by stat and by the files left on disk.
#include "client/shell/VeskPersistentUtility.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/PipeUnblocker.h"
#include "testsupport/RunCommand.h"
#include "testsupport/qt/KobQtPrinters.h"

namespace {

const QString kDefault = QStringLiteral("/Applications/Morvex Selune dialog.app/Contents/MacOS/Morvex Selune dialog");

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The debug lines written while it lives.
class DebugLines {
public:
    DebugLines() {
        lines_().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines_() << text; });
    }
    ~DebugLines() { qInstallMessageHandler(previous_); }
    const QStringList& lines() const { return lines_(); }

private:
    static QStringList& lines_() {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_;
};

TEST(VeskPersistentUtilityLocation, PrefixComesOnlyFromABundleAtTheEndOfTheProgramPath) {
    struct Case {
        QString path;
        QString prefix;
        bool isDefault;
    };
    const Case cases[] = {
        {QStringLiteral("/Users/u") + kDefault, QStringLiteral("/Users/u"), false},
        {kDefault, QString(), true},
        {QStringLiteral("/opt/Other.app/Contents/MacOS/Other"), QString(), false},
        {QStringLiteral("/a") + kDefault + QStringLiteral(".old"), QString(), false},
        {QStringLiteral("/x") + kDefault + QStringLiteral("/y") + kDefault, QStringLiteral("/x") + kDefault + "/y",
         false},
    };
    for (const Case& c : cases) {
        VeskPersistentUtility::initFromPath(c.path.toUtf8());
        EXPECT_EQ(VeskPersistentUtility::actualAppPath(), c.path);
        EXPECT_EQ(VeskPersistentUtility::appLocationPrefix(), c.prefix) << c.path.toStdString();
        EXPECT_EQ(VeskPersistentUtility::hasAppLocationPrefix(), !c.prefix.isEmpty());
        EXPECT_EQ(VeskPersistentUtility::isDefaultAppLocation(), c.isDefault);
        EXPECT_EQ(VeskPersistentUtility::appLocation(),
                  c.prefix + QStringLiteral("/Applications/Morvex Selune dialog.app/Contents/MacOS"));
    }

    VeskPersistentUtility::initFromPath((QStringLiteral("/Users/u") + kDefault).toUtf8());
    EXPECT_EQ(VeskPersistentUtility::appLocationPrefixedPath(QStringLiteral("/a/b")), QStringLiteral("/Users/u/a/b"));
    EXPECT_EQ(VeskPersistentUtility::appLocationPrefixedPath(QStringLiteral("a/b")), QStringLiteral("a/b"));
    EXPECT_EQ(VeskPersistentUtility::appLocationPrefixedPathAsTstring("/a/b"), "/Users/u/a/b");
    EXPECT_EQ(VeskPersistentUtility::appLocationPrefixedPathAsTstring("a/b"), "a/b");
    VeskPersistentUtility::initFromPath(kDefault.toUtf8());
    EXPECT_EQ(VeskPersistentUtility::appLocationPrefixedPath(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
}

TEST(VeskPersistentUtilityLocation, InitReadsTheRunningProgramsPath) {
    VeskPersistentUtility::init();
    EXPECT_EQ(VeskPersistentUtility::actualAppPath(), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    EXPECT_FALSE(VeskPersistentUtility::hasAppLocationPrefix());
}

// The engine program is where a client in the build folder's bundle looks
// for it.
TEST(VeskPersistentUtilityLocation, TheBuildFoldersBundleHoldsTheEngineWhereTheClientLooks) {
    VeskPersistentUtility::initFromPath(QByteArray(ZYR_BUILD_DIR) + kDefault.toUtf8());
    ASSERT_EQ(VeskPersistentUtility::appLocationPrefix(), QString::fromUtf8(ZYR_BUILD_DIR));
    const std::string engine = VeskPersistentUtility::appLocationPrefixedPathAsTstring(
        "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy");
    const zyrtest::CommandResult result = zyrtest::runCommand({engine, "--version"});
    EXPECT_EQ(result.status, 0) << engine << result.err;
}

TEST(VeskPersistentUtilitySetup, RemovesLeftKeyFilesAndMakesRepositoriesOwnerOnly) {
    const QString local = VeskPersistentUtility::appLocalDataLocation();
    const QString conf = VeskPersistentUtility::appConfigurationLocation();
    QDir(local).removeRecursively();
    writeFile(local + "/tmp.1.2.conn.key", "key", 0600);
    ASSERT_TRUE(QDir().mkpath(local + "/tmp.x.conn.key"));
    writeFile(local + "/TMP.x.conn.key", "key", 0600);
    writeFile(local + "/tmp.x.conn.KEY", "key", 0600);
    writeFile(local + "/.tmp.x.conn.key", "key", 0600);

    struct Case {
        mode_t before;
        mode_t after;
    };
    for (const Case c : {Case{0640, 0600}, Case{0600, 0600}, Case{0700, 0600}, Case{04600, 04600}, Case{0666, 0600},
                         Case{04644, 04600}}) {
        writeFile(conf + "/key.repo.json", "{}", c.before);
        writeFile(conf + "/server_conf.repo.json", "{}", c.before);
        EXPECT_TRUE(VeskPersistentUtility::setup());
        EXPECT_EQ(modeOf(conf + "/key.repo.json"), c.after) << std::oct << c.before;
        EXPECT_EQ(modeOf(conf + "/server_conf.repo.json"), c.after) << std::oct << c.before;
    }
    EXPECT_EQ(entries(local), (QStringList{".tmp.x.conn.key", "TMP.x.conn.key", "tmp.x.conn.KEY", "tmp.x.conn.key"}));
}

// A folder of the test's own in the private home.
QString testFolder() {
    const QString folder =
        VeskPersistentUtility::homeLocation() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QDir().mkpath(folder);
    return folder;
}

TEST(VeskPersistentUtilityFiles, SaveMakesMissingFoldersAndRefusesAFileAsFolder) {
    const QString home = testFolder();
    EXPECT_TRUE(VeskPersistentUtility::saveByteArray("one", home + "/a/b/c.json"));
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(home + "/a/b/c.json"), QByteArray("one"));

    writeFile(home + "/plain", "x", 0644);
    DebugLines debug;
    EXPECT_FALSE(VeskPersistentUtility::saveByteArray("two", home + "/plain/c.json"));
    EXPECT_TRUE(debug.lines().contains("kob::prsst::prsst_util::save_ba skipped [mkdir_fail]."));
}

TEST(VeskPersistentUtilityFiles, SaveGivesTheNewFileItsModeAndKeepsAnOldFilesOwn) {
    const QString home = testFolder();
    const QString owned = home + "/owned.json";
    ASSERT_TRUE(VeskPersistentUtility::saveByteArray("secret", owned, QFileDevice::ReadUser | QFileDevice::WriteUser));
    EXPECT_EQ(modeOf(owned), 0600u);
    // Over a file that others could read, the given mode wins.
    writeFile(owned, "old", 0644);
    ASSERT_TRUE(VeskPersistentUtility::saveByteArray("secret", owned, QFileDevice::ReadUser | QFileDevice::WriteUser));
    EXPECT_EQ(modeOf(owned), 0600u);
    // The given mode sets the owner's, group's and others' bits: the old
    // file's set-id and sticky bits stay.
    for (const mode_t special : {04000u, 02000u, 01000u}) {
        writeFile(owned, "old", 0644);
        ASSERT_EQ(::chmod(QFile::encodeName(owned).constData(), special | 0644), 0);
        ASSERT_TRUE(
            VeskPersistentUtility::saveByteArray("secret", owned, QFileDevice::ReadUser | QFileDevice::WriteUser));
        EXPECT_EQ(modeOf(owned), special | 0600u) << std::oct << special;
    }
    // Without a mode, the old file's stays.
    const QString plain = home + "/plain.json";
    writeFile(plain, "old", 0640);
    ASSERT_TRUE(VeskPersistentUtility::saveByteArray("new", plain));
    EXPECT_EQ(modeOf(plain), 0640u);
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(plain), QByteArray("new"));
    // A linked repository is written where the link points, and stays linked.
    const QString target = home + "/elsewhere.json";
    writeFile(target, "old", 0600);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(home + "/linked.json").constData()),
              0);
    ASSERT_TRUE(VeskPersistentUtility::saveByteArray("new", home + "/linked.json"));
    EXPECT_TRUE(QFileInfo(home + "/linked.json").isSymLink());
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(target), QByteArray("new"));
    // Nothing but the files themselves is left behind.
    EXPECT_EQ(entries(home), (QStringList{"elsewhere.json", "linked.json", "owned.json", "plain.json"}));
}

// A full disk: the save answers false and the old content stays whole. In a
// child with a mount namespace and a small tmpfs of its own (root only).
TEST(VeskPersistentUtilityFiles, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "the full-disk case needs root";
    const QString folder = testFolder();
    const int code = zyrtest::inChild([&]() {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0) {
            return 77;
        }
        const QString repo = folder + "/server_conf.repo.json";
        const QByteArray old(20000, 'o');
        if (!VeskPersistentUtility::saveByteArray(old, repo)) return 1;
        {
            QFile fill(folder + "/fill");
            if (!fill.open(QIODevice::WriteOnly)) return 2;
            const QByteArray block(4096, 'f');
            while (fill.write(block) == block.size() && fill.flush()) {}
        }
        if (VeskPersistentUtility::saveByteArray(QByteArray(30000, 'n'), repo)) return 3;
        if (VeskPersistentUtility::loadByteArray(repo) != old) return 4;
        if (entries(folder) != QStringList({"fill", "server_conf.repo.json"})) return 5;
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly)) return 6;
        if (VeskPersistentUtility::saveByteArrayViaOpened("x", full)) return 7;
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "no tmpfs here";
    EXPECT_EQ(code, 0);
}

TEST(VeskPersistentUtilityFiles, LoadAnswersEmptyForMissingAndUnreadableFiles) {
    const QString home = testFolder();
    DebugLines debug;
    EXPECT_TRUE(VeskPersistentUtility::loadByteArray(home + "/missing").isEmpty());
    EXPECT_TRUE(debug.lines().contains("kob::prsst::prsst_util::load_ba skipped [not_found]."));
    writeFile(home + "/closed", "x", 0000);
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() == 0 && !zyrtest::lookUpUser("nobody", uid, gid)) GTEST_SKIP() << "no unprivileged user";
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(home + "/closed").constData(), 0, 0), 0);
    }
    const int code = zyrtest::inChild([&]() {
        if (::geteuid() == 0 && !zyrtest::becomeUser(uid, gid)) return 1;
        return VeskPersistentUtility::loadByteArray(home + "/closed").isEmpty() ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

// What is not a regular file is refused at once: a pipe nobody writes to
// would block the read (the window) for ever, a device would never end. A
// helper opens and closes the pipe's other end from the twentieth second
// on, so that a read that waits ends instead of hanging the test, and tells
// whether it ever found the pipe opened for reading.
TEST(VeskPersistentUtilityFiles, LoadRefusesPipesDevicesAndFilesPastTheLimitAtOnce) {
    const QString home = testFolder();
    const QByteArray fifo = QFile::encodeName(home + "/pipe");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    auto unblock = std::make_unique<zyrtest::PipeUnblocker>(fifo.toStdString(), std::chrono::seconds(20));
    DebugLines debug;
    EXPECT_TRUE(VeskPersistentUtility::loadByteArray(home + "/pipe").isEmpty());
    EXPECT_TRUE(VeskPersistentUtility::loadByteArray(home + "/pipe", 100).isEmpty());
    EXPECT_FALSE(unblock->foundAReader()) << "the load opened the pipe and waited for a writer";
    unblock.reset();
    // Later tests look through every file of the home folder.
    ::unlink(fifo.constData());
    EXPECT_TRUE(debug.lines().contains("kob::prsst::prsst_util::load_ba skipped [not_regular_file]."));
    EXPECT_TRUE(VeskPersistentUtility::loadByteArray(QStringLiteral("/dev/zero"), 100).isEmpty());

    writeFile(home + "/key", QByteArray(100, 'k'), 0600);
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(home + "/key", 100), QByteArray(100, 'k'));
    EXPECT_TRUE(VeskPersistentUtility::loadByteArray(home + "/key", 99).isEmpty());
    EXPECT_TRUE(debug.lines().contains("kob::prsst::prsst_util::load_ba skipped [too_large]."));
    // A link is read where it points.
    ASSERT_EQ(::symlink("key", QFile::encodeName(home + "/linked").constData()), 0);
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(home + "/linked"), QByteArray(100, 'k'));
}

// A fresh home has no local data folder: the first template file makes
// it, and its missing parents, owner-only.
TEST(VeskPersistentUtilityFiles, TemplateFilesAreMadeInTheLocalDataFolderMadeOwnerOnlyWhenMissing) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString fresh = VeskPersistentUtility::homeLocation() + "/fresh/data";
    qputenv("XDG_DATA_HOME", QFile::encodeName(fresh));
    const QString local = VeskPersistentUtility::appLocalDataLocation();
    ASSERT_TRUE(local.startsWith(fresh + "/"));
    ASSERT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(VeskPersistentUtility::templateFileName(), local + "/tmp");
    std::unique_ptr<QTemporaryFile> file(VeskPersistentUtility::createTemplateFile());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isOpen());
    EXPECT_TRUE(file->fileName().startsWith(local + "/tmp"));
    for (const QString& folder : {fresh, local}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
    }
    EXPECT_EQ(VeskPersistentUtility::madeAppLocalDataLocation(), local);
    EXPECT_EQ(VeskPersistentUtility::createTemplateFile(VeskPersistentUtility::homeLocation() + "/no/such/tmp"),
              nullptr);
    file.reset();
    qputenv("XDG_DATA_HOME", saved);
}

}  // namespace

// The desktop folder as the user's folder settings name it; one written
// with "~" is taken beneath the home folder.
TEST(VeskPersistentUtilityLocation, TheDesktopFolderHasItsTildeReplacedByTheHomeFolder) {
    const QString home = VeskPersistentUtility::homeLocation();
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    const struct {
        const char* line;
        QString desktop;
    } cases[] = {{"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/Schreibtisch"},
                 {"XDG_DESKTOP_DIR=\"~/Desk\"\n", home + "/Desk"},
                 {"", home + "/Desktop"}};
    for (const auto& c : cases) {
        writeFile(dirs, c.line, 0600);
        EXPECT_EQ(VeskPersistentUtility::desktopLocation(), c.desktop) << c.line;
    }
    QFile::remove(dirs);
}
