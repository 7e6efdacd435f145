#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Python's json reads the file and runs the check, printing its answer.
QString python(const QString& path, const char* check) {
    const zyrtest::CommandResult r = zyrtest::runCommand(
        {zyrtest::python(), "-c", std::string("import json,sys\nd=json.load(open(sys.argv[1]))\n") + check,
         path.toStdString()});
    return QString::fromStdString(r.out).trimmed() + QString::fromStdString(r.err);
}

// The record tables of record_defaults.py: it writes damaged files and
// judges what the client wrote back.
QString recordDefaults(const char* mode, const char* record, const QString& path) {
    const zyrtest::CommandResult r = zyrtest::runCommand(
        {zyrtest::python(), std::string(ZYR_SOURCE_DIR) + "/client/sites-and-keys/tests/record_defaults.py", mode,
         record, path.toStdString()});
    return QString::fromStdString(r.out).trimmed() + QString::fromStdString(r.err);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

struct Keys {
    std::vector<VeskEPKey*> list;
    ~Keys() { qDeleteAll(list); }
};

struct Sites {
    std::vector<VeskEPServerConfiguration*> list;
    ~Sites() { VeskPersistentUtility::deleteServerConfigurations(list); }
};

VeskEPServerConfiguration* site(const QString& id, const QString& name) {
    auto* s = new VeskEPServerConfiguration();
    s->setId(id);
    s->setName(name);
    return s;
}

}  // namespace

TEST(VeskPersistentRepositoriesTest, KeyRepositoryTakesObjectElementsOnly) {
    struct Case {
        const char* file;
        size_t keys;
    } cases[] = {
        {R"({"keys": [1, {"id": "{a}"}, "text"]})", 1},  {R"({"keys": {"id": "{a}"}})", 0}, {"[]", 0}, {"", 0},
        {R"({"keys": [{"id": "{a}"}, {"id": "{b}")", 0},
    };
    for (const Case& c : cases) {
        writeFile(VeskPersistentUtility::keysPath(), c.file);
        Keys keys;
        EXPECT_TRUE(VeskPersistentUtility::loadKeys(keys.list, nullptr)) << c.file;
        EXPECT_EQ(keys.list.size(), c.keys) << c.file;
    }
    QFile::remove(VeskPersistentUtility::keysPath());
    Keys none;
    EXPECT_TRUE(VeskPersistentUtility::loadKeys(none.list, nullptr));
    EXPECT_TRUE(none.list.empty());
}

TEST(VeskPersistentRepositoriesTest, KeysAreAppendedFoundByIdAndSavedOwnerOnly) {
    Keys keys;
    for (const char* id : {"{aa}", "{bb}", "{cc}"}) {
        keys.list.push_back(VeskEPKey::asEmpty());
        keys.list.back()->setId(QString::fromLatin1(id));
        keys.list.back()->setKeyStrengthOption(QStringLiteral("2048"));
    }
    ASSERT_TRUE(VeskPersistentUtility::saveKeys(keys.list));
    const QString path = VeskPersistentUtility::keysPath();
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(python(path,
                     "k=d['keys']\nprint(len(k), sorted(k[0]), type(k[0]['keyStrengthOption']).__name__, "
                     "k[0]['keyDataEncrypted'])"),
              QStringLiteral("3 ['algorithmName', 'formatSignature', 'id', 'keyData', 'keyDataEncrypted', "
                             "'keyStrengthOption', 'name', 'publicKeyComment', 'rfc4253KeyData'] str False"));

    Keys more;
    more.list.push_back(VeskEPKey::asEmpty());
    more.list.push_back(VeskEPKey::asEmpty());
    ASSERT_TRUE(VeskPersistentUtility::loadKeys(more.list, nullptr));
    EXPECT_EQ(more.list.size(), 5u);

    std::unique_ptr<VeskEPKey> found(VeskPersistentUtility::findKey(QStringLiteral("{BB}"), nullptr));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id(), QStringLiteral("{bb}"));
    EXPECT_EQ(VeskPersistentUtility::findKey(QStringLiteral("{dd}"), nullptr), nullptr);

    ASSERT_TRUE(VeskPersistentUtility::saveKeys({}));
    EXPECT_EQ(python(path, "print(d)"), QStringLiteral("{'keys': []}"));
}

TEST(VeskPersistentRepositoriesTest, StrictImportRefusesWhatTheRepositoryReadsAsEmpty) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sites.json"));
    for (const char* content : {R"({"servers": {"id": "{a}"}})", "not json", ""}) {
        writeFile(file, content);
        writeFile(VeskPersistentUtility::serverConfigurationsPath(), content);
        Sites imported;
        EXPECT_FALSE(VeskPersistentUtility::loadServerConfigurations(imported.list, file, nullptr, true)) << content;
        Sites repo;
        EXPECT_TRUE(VeskPersistentUtility::loadServerConfigurations(repo.list, nullptr)) << content;
        EXPECT_TRUE(repo.list.empty());
    }
    writeFile(file, R"({"servers": [{"id": "{a}"}, 3, {"id": "{b}", "portNumber": 70000}]})");
    Sites imported;
    ASSERT_TRUE(VeskPersistentUtility::loadServerConfigurations(imported.list, file, nullptr, true));
    ASSERT_EQ(imported.list.size(), 2u);
    EXPECT_EQ(imported.list[1]->portNumber(), 0);
}

// An import or an export touches the file the user chose and nothing beside
// it: no lock file next to it, and no folders made for a path that is not
// there.
TEST(VeskPersistentRepositoriesTest, AFileTheUserChoseGetsNothingBesideIt) {
    QTemporaryDir dir;
    Sites missing;
    EXPECT_FALSE(
        VeskPersistentUtility::loadServerConfigurations(missing.list, dir.filePath("gone/sites.json"), nullptr, true));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
    Sites sites;
    sites.list.push_back(site(QStringLiteral("{a}"), QStringLiteral("first")));
    const QString exported = dir.filePath("export.json");
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites.list, exported));
    Sites imported;
    ASSERT_TRUE(VeskPersistentUtility::loadServerConfigurations(imported.list, exported, nullptr, true));
    EXPECT_EQ(imported.list.size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"export.json"}));
}

TEST(VeskPersistentRepositoriesTest, SitesAreWrittenOwnerOnlyWithEveryKey) {
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("deep/export.json"));
    Sites sites;
    sites.list.push_back(VeskEPServerConfiguration::asEmpty(nullptr));
    sites.list.push_back(site(QStringLiteral("{b}"), QStringLiteral("second")));
    sites.list.back()->setPortNumber(2222);
    sites.list.back()->setAcceptOtherKeysInAgent(true);
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites.list, exported));
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites.list));
    for (const QString& path : {exported, VeskPersistentUtility::serverConfigurationsPath()}) {
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_EQ(python(path,
                         "s=d['servers']\nprint(len(s), s[0]['id']=='', s[1]['portNumber'], "
                         "'acceptOtherKeysInAgent' in s[1], s[1]['kelvSendBufferSize'], "
                         "s[1]['wsEnableProxy'], len(s[1]))"),
                  QStringLiteral("2 True 2222 False 100M False 33"));
    }
    QFile f(exported);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("{\n    \"servers\": [\n"));
}

TEST(VeskPersistentRepositoriesTest, PreferencesFileThatIsNotJsonGivesDefaultsAndItsLocale) {
    const QString path = VeskPersistentUtility::preferencesPath();
    QFile::remove(path);
    VeskPersistentUtility::setLocale(QLocale(QStringLiteral("de_DE")));
    std::unique_ptr<VeskPreferences> missing(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(VeskPersistentUtility::locale().name(), QStringLiteral("de_DE"));

    writeFile(path, "this is not json");
    std::unique_ptr<VeskPreferences> broken(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->applicationLog());
    EXPECT_EQ(VeskPersistentUtility::locale(), broken->locale().locale());

    broken->setLogLevel(QStringLiteral("debug"));
    broken->setLogRollingFileSize(5000000000LL);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(broken.get()));
    EXPECT_EQ(python(path,
                     "print(d['logLevel'], d['logRollingFileSize'], d['applicationLog'], "
                     "d['fileViewerLocalFolderFavoritesAndHistoriesCacheManner'], len(d))"),
              QStringLiteral("debug 5000000000 True share 37"));
}

// Two client processes that each load, change and save the sites repository
// under its lock lose none of each other's sites.
TEST(VeskPersistentRepositoriesTest, ConcurrentWritersUnderTheLockLoseNothing) {
    const QString path = VeskPersistentUtility::serverConfigurationsPath();
    QFile::remove(path);
    constexpr int kRounds = 25;
    auto addSites = [&path](const char* who) {
        for (int i = 0; i < kRounds; ++i) {
            VeskPersistentLock lock(path);
            Sites sites;
            VeskPersistentUtility::loadServerConfigurations(sites.list, nullptr);
            sites.list.push_back(site(QStringLiteral("{%1-%2}").arg(QLatin1String(who)).arg(i), QString()));
            VeskPersistentUtility::saveServerConfigurations(sites.list);
        }
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        addSites("child");
        _exit(0);
    }
    addSites("parent");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Sites all;
    ASSERT_TRUE(VeskPersistentUtility::loadServerConfigurations(all.list, nullptr));
    EXPECT_EQ(all.list.size(), size_t(2 * kRounds));
}

// A file with every key of the wrong type and an unknown key reads as records
// with their defaults, and the next save writes every key with its default
// and drops the unknown one; a truncated file reads as defaults or as no
// records, and nothing fails.
TEST(VeskPersistentRepositoriesTest, DamagedFilesKeepTheDefaultsAsPythonSeesThem) {
    const QString prefs = VeskPersistentUtility::preferencesPath();
    for (const char* damage : {"mistyped", "truncated"}) {
        ASSERT_EQ(recordDefaults(damage, "preferences", prefs), QString());
        std::unique_ptr<VeskPreferences> p(VeskPersistentUtility::loadPreferences(nullptr));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(VeskPersistentUtility::savePreferences(p.get()));
        EXPECT_EQ(recordDefaults("check", "preferences", prefs), QStringLiteral("ok")) << damage;
    }

    const QString keysPath = VeskPersistentUtility::keysPath();
    ASSERT_EQ(recordDefaults("mistyped", "key", keysPath), QString());
    Keys keys;
    ASSERT_TRUE(VeskPersistentUtility::loadKeys(keys.list, nullptr));
    ASSERT_EQ(keys.list.size(), 1u);
    ASSERT_TRUE(VeskPersistentUtility::saveKeys(keys.list));
    EXPECT_EQ(recordDefaults("check", "key", keysPath), QStringLiteral("ok"));

    const QString sitesPath = VeskPersistentUtility::serverConfigurationsPath();
    ASSERT_EQ(recordDefaults("mistyped", "site", sitesPath), QString());
    Sites sites;
    ASSERT_TRUE(VeskPersistentUtility::loadServerConfigurations(sites.list, nullptr));
    ASSERT_EQ(sites.list.size(), 1u);
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites.list));
    EXPECT_EQ(recordDefaults("check", "site", sitesPath), QStringLiteral("ok"));

    ASSERT_EQ(recordDefaults("truncated", "key", keysPath), QString());
    ASSERT_EQ(recordDefaults("truncated", "site", sitesPath), QString());
    Keys noKeys;
    EXPECT_TRUE(VeskPersistentUtility::loadKeys(noKeys.list, nullptr));
    EXPECT_TRUE(noKeys.list.empty());
    Sites noSites;
    EXPECT_TRUE(VeskPersistentUtility::loadServerConfigurations(noSites.list, nullptr));
    EXPECT_TRUE(noSites.list.empty());
}

// A full disk: saving the sites fails and the repository keeps the sites it
// held. In a child with a small tmpfs of its own over the configuration
// location (root only).
TEST(VeskPersistentRepositoriesTest, AFullDiskKeepsTheSitesRepository) {
    if (::geteuid() != 0) GTEST_SKIP() << "the full-disk case needs root";
    const QString folder = QFileInfo(VeskPersistentUtility::serverConfigurationsPath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    const int code = zyrtest::inChild([&]() {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0) {
            return 77;
        }
        {
            Sites one;
            one.list.push_back(site(QStringLiteral("{kept}"), QStringLiteral("kept")));
            if (!VeskPersistentUtility::saveServerConfigurations(one.list)) return 1;
        }
        {
            QFile fill(folder + "/fill");
            if (!fill.open(QIODevice::WriteOnly)) return 2;
            const QByteArray block(4096, 'f');
            while (fill.write(block) == block.size() && fill.flush()) {}
        }
        Sites many;
        for (int i = 0; i < 100; ++i) many.list.push_back(site(QStringLiteral("{%1}").arg(i), QStringLiteral("new")));
        if (VeskPersistentUtility::saveServerConfigurations(many.list)) return 3;
        Sites back;
        if (!VeskPersistentUtility::loadServerConfigurations(back.list, nullptr)) return 4;
        if (back.list.size() != 1 || back.list[0]->id() != QStringLiteral("{kept}")) return 5;
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "no tmpfs here";
    EXPECT_EQ(code, 0);
}

namespace {

// The three repositories' saves of these records: the path each writes and
// the save.
struct RepositorySave {
    const char* title;
    QString path;
    std::function<bool()> save;
};

// No keys, one site of the name and empty preferences, with the save of
// each to its repository.
struct Repositories {
    explicit Repositories(const QString& siteName) { sites.list.push_back(site("{" + siteName + "}", siteName)); }
    Repositories(const Repositories&) = delete;
    Repositories& operator=(const Repositories&) = delete;

    Keys keys;
    Sites sites;
    std::unique_ptr<VeskPreferences> preferences{VeskPreferences::asEmpty(nullptr)};
    const QList<RepositorySave> saves{
        {"Keys saving failed", VeskPersistentUtility::keysPath(),
         [this] { return VeskPersistentUtility::saveKeys(keys.list); }},
        {"Sites saving failed", VeskPersistentUtility::serverConfigurationsPath(),
         [this] { return VeskPersistentUtility::saveServerConfigurations(sites.list); }},
        {"Preferences saving failed", VeskPersistentUtility::preferencesPath(),
         [this] { return VeskPersistentUtility::savePreferences(preferences.get()); }},
    };
};

QStringList& told() {
    static QStringList lines;
    return lines;
}

void tell(VeskPersistentUtility::Notice, const QString& title, const QString& text) {
    told() << title + " / " + text;
}

}  // namespace

// A repository save that cannot write its file (here a folder stands where
// the file should be) tells the user, so that the key manager, the site
// manager and the preferences do not take the change for kept. An export
// leaves the telling to its caller.
TEST(VeskPersistentRepositoriesTest, ASaveThatCannotWriteItsFileTellsTheUser) {
    Repositories repositories(QStringLiteral("told"));
    VeskPersistentUtility::setMessageNotifier(&tell);
    for (const RepositorySave& c : repositories.saves) {
        SCOPED_TRACE(c.title);
        QFile::remove(c.path);
        ASSERT_TRUE(QDir().mkpath(c.path + "/in-the-way"));
        told().clear();
        EXPECT_FALSE(c.save());
        EXPECT_EQ(told(), QStringList({QString::fromLatin1(c.title) + " / The file cannot be written: " + c.path}));
        ASSERT_TRUE(QDir(c.path).removeRecursively());
        told().clear();
        EXPECT_TRUE(c.save());
        EXPECT_TRUE(told().isEmpty());
    }
    QTemporaryDir elsewhere;
    const QString exported = elsewhere.filePath("export.json");
    ASSERT_TRUE(QDir().mkpath(exported + "/in-the-way"));
    told().clear();
    EXPECT_FALSE(VeskPersistentUtility::saveServerConfigurations(repositories.sites.list, exported));
    EXPECT_TRUE(told().isEmpty());
    VeskPersistentUtility::setMessageNotifier(nullptr);
}

// A repository cut short reads as empty; the save that follows keeps its
// bytes beside it, owner only, instead of losing every key or site it held.
// A readable repository, and an export, leave nothing beside them.
TEST(VeskPersistentRepositoriesTest, ASaveOverAnUnreadableRepositoryKeepsItsBytes) {
    Repositories repositories(QStringLiteral("new"));
    const QByteArray damaged = "{\"keys\": [{\"id\": \"{old}\", \"keyData\": \"-----BEGIN OPENSSH PRIVATE KEY";
    for (const RepositorySave& c : repositories.saves) {
        SCOPED_TRACE(c.path.toStdString());
        const QDir folder = QFileInfo(c.path).dir();
        const QString name = QFileInfo(c.path).fileName();
        for (const QString& old : folder.entryList({name + ".unreadable-*"})) QFile::remove(folder.filePath(old));
        writeFile(c.path, damaged);
        ASSERT_TRUE(c.save());
        const QStringList kept = folder.entryList({name + ".unreadable-*"});
        ASSERT_EQ(kept.size(), 1);
        QFile copy(folder.filePath(kept[0]));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), damaged);
        EXPECT_EQ(modeOf(copy.fileName()), 0600u);
        EXPECT_TRUE(QJsonDocument::fromJson(VeskPersistentUtility::loadByteArray(c.path)).isObject());
        // Saved over a readable file, nothing more is kept.
        ASSERT_TRUE(c.save());
        EXPECT_EQ(folder.entryList({name + ".unreadable-*"}), kept);
    }
    QTemporaryDir elsewhere;
    const QString exported = elsewhere.filePath("export.json");
    writeFile(exported, damaged);
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(repositories.sites.list, exported));
    EXPECT_TRUE(QDir(elsewhere.path()).entryList({"*.unreadable-*"}).isEmpty());
}

namespace {

// One byte between the two processes of a test; false when none came within
// the wait.
bool sendByte(int fd) {
    const char byte = 'x';
    return ::write(fd, &byte, 1) == 1;
}

bool awaitByte(int fd, int waitMs) {
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&ready, 1, waitMs) == 1 && ::read(fd, &byte, 1) == 1;
}

// The other client's box: it stays open until this process has loaded the
// sites, or gives up after a while.
int g_boxShown = -1, g_boxMayClose = -1;
bool g_boxClosedByTheOther = false;

void boxThatWaits(VeskPersistentUtility::Notice, const QString&, const QString&) {
    sendByte(g_boxShown);
    g_boxClosedByTheOther = awaitByte(g_boxMayClose, 20000);
}

}  // namespace

// Another client process waits for its user with the site list's lock in
// its hand no more: the load here goes on while the other's "Sites saving
// failed" box is open; and a holder that never lets go (a stuck process)
// holds the load up only for a short wait, after which the load says so.
TEST(VeskPersistentRepositoriesTest, AnotherClientsWaitForItsUserHoldsNoLoadHereUp) {
    const QString path = VeskPersistentUtility::serverConfigurationsPath();
    for (const bool failingSave : {true, false}) {
        SCOPED_TRACE(failingSave ? "a failing save's box" : "a holder that never lets go");
        QFile::remove(path);
        QDir(path).removeRecursively();
        int shown[2], mayClose[2];
        ASSERT_EQ(::pipe(shown), 0);
        ASSERT_EQ(::pipe(mayClose), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_boxShown = shown[1];
            g_boxMayClose = mayClose[0];
            if (failingSave) {
                // A folder in the file's place: the save fails and tells.
                QDir().mkpath(path + "/in-the-way");
                VeskPersistentUtility::setMessageNotifier(&boxThatWaits);
                Sites sites;
                sites.list.push_back(site(QStringLiteral("{other}"), QStringLiteral("other")));
                VeskPersistentUtility::saveServerConfigurations(sites.list);
            } else {
                VeskPersistentLock stuck(path);
                boxThatWaits(VeskPersistentUtility::Notice::Warning, QString(), QString());
            }
            _exit(g_boxClosedByTheOther ? 0 : 1);
        }
        ASSERT_TRUE(awaitByte(shown[0], 30000)) << "the other process never got as far as its wait";
        VeskPersistentUtility::setMessageNotifier(&tell);
        told().clear();
        Sites loaded;
        EXPECT_TRUE(VeskPersistentUtility::loadServerConfigurations(loaded.list, nullptr));
        VeskPersistentUtility::setMessageNotifier(nullptr);
        EXPECT_TRUE(sendByte(mayClose[1]));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the load waited for the other's user";
        if (failingSave) {
            EXPECT_TRUE(told().isEmpty()) << told().join('\n').toStdString();
        } else {
            EXPECT_EQ(told(), QStringList({"Sites loading failed / Another window or client keeps the file locked; it "
                                           "was read without waiting for it: " +
                                           path}));
        }
        for (int fd : {shown[0], shown[1], mayClose[0], mayClose[1]}) ::close(fd);
        QDir(path).removeRecursively();
    }
}
