// Site passwords between the sites repository and a real Secret Service
// (gnome-keyring on a bus of the test's own): the repository and exported
// files hold only the obscured empty text, judged by Python's json and the
// independent reading of the obscured block; the keyring, looked at with
// Python's secretstorage, holds the passwords.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <memory>

#include "client/shell/SimpleCrypt.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/shell/tests/VeskKeyringAnswers.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskEPServerConfigurationTableModel.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TestInFreshProcess.h"
#include "testsupport/secretservice/SecretService.h"

namespace {

using kobtest::SecretService;

// The key the site record obscures stored passwords with.
constexpr quint64 kSitePasswordKey = 0x4b9d2e71a3c5f608ULL;

const QString kIdA = QStringLiteral("{aaaaaaaa-1111-4111-8111-aaaaaaaaaaaa}");
const QString kIdB = QStringLiteral("{bbbbbbbb-2222-4222-8222-bbbbbbbbbbbb}");
const QString kIdC = QStringLiteral("{cccccccc-3333-4333-8333-cccccccccccc}");
const QString kIdD = QStringLiteral("{dddddddd-4444-4444-8444-dddddddddddd}");
const QString kPasswordA = QStringLiteral("sentinel-site-a-pw-\u00e9");
const QString kPasswordB = QStringLiteral("sentinel-site-b-pw");
const QString kPasswordD = QStringLiteral("sentinel-site-d-pw");

struct KeyringSites {
    std::vector<VeskEPServerConfiguration*> list;
    ~KeyringSites() { VeskPersistentUtility::deleteServerConfigurations(list); }
    VeskEPServerConfiguration* find(const QString& id) const {
        for (auto* s : list) {
            if (s->matchesId(id)) return s;
        }
        return nullptr;
    }
};

VeskEPServerConfiguration* passwordSite(const QString& id, const QString& password) {
    auto* s = new VeskEPServerConfiguration();
    s->setId(id);
    s->setName(QStringLiteral("site ") + id.mid(1, 4));
    s->setPassword(password);
    return s;
}

// The sites take their passwords as the keyring answers: the test waits
// for it, as a user's window does not.
KeyringSites loadRepository() {
    KeyringSites sites;
    EXPECT_TRUE(VeskPersistentUtility::loadServerConfigurations(sites.list, nullptr));
    kobtest::settleKeyring();
    return sites;
}

bool saveRepository(const std::vector<VeskEPServerConfiguration*>& sites, const QString& path = QString()) {
    const bool saved = VeskPersistentUtility::saveServerConfigurations(sites, path);
    kobtest::settleKeyring();
    return saved;
}

bool saveWindow(VeskEPServerConfigurationTableModel& model) {
    const bool saved = model.save();
    kobtest::settleKeyring();
    return saved;
}

// Python's json reads the file; every site's "password" is read back with
// the independent reading of the obscured block. Answers id -> plain text.
std::map<QString, QString> storedSitePasswords(const QString& path) {
    const char* script = R"(
import json, sys
sys.path.insert(0, sys.argv[2])
import simplecrypt_reference as ref
import base64
doc = json.load(open(sys.argv[1]))
out = {}
for s in doc["servers"]:
    r = ref.decode(int(sys.argv[3]), base64.b64decode(s["password"]))
    out[s["id"]] = bytes.fromhex(r["plain"]).decode() if r["error"] == 0 else "<error %s>" % r["error"]
json.dump(out, sys.stdout)
)";
    const auto r =
        zyrtest::runCommand({zyrtest::python(), "-c", script, path.toStdString(),
                             std::string(ZYR_SOURCE_DIR) + "/client/shell/tests", std::to_string(kSitePasswordKey)});
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<QString, QString> out;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    for (auto it = o.begin(); it != o.end(); ++it) out[it.key()] = it->toString();
    return out;
}

std::map<std::string, std::string> keyringItemOf(const QString& id) {
    return {{"server", VeskSitePasswordKeyring::serviceName().toStdString()}, {"user", id.toStdString()}};
}

std::string keyringSecretOf(SecretService* service, const QString& id) {
    const auto items = service->items(keyringItemOf(id));
    return items.size() == 1 ? items[0].secret : std::string("<") + std::to_string(items.size()) + " items>";
}

}  // namespace

class VeskSitePasswords : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kobtest::SecretService::haveTools()) GTEST_SKIP() << "no Secret Service tools";
        service = kobtest::SecretService::shared();
        ASSERT_NE(service, nullptr) << kobtest::SecretService::failure();
        QFile::remove(VeskPersistentUtility::serverConfigurationsPath());
        for (const QString& id : {kIdA, kIdB, kIdC, kIdD}) {
            kobtest::keyringRemovePassword(id);
            kobtest::keyringRemovePassword(VeskSitePasswordKeyring::proxyCredentialsId(id));
        }
    }
    kobtest::SecretService* service = nullptr;
};

TEST_F(VeskSitePasswords, RepositoryKeepsPasswordsInTheKeyringOnly) {
    {
        KeyringSites sites;
        sites.list = {VeskEPServerConfiguration::asEmpty(nullptr), passwordSite(kIdA, kPasswordA),
                      passwordSite(kIdB, kPasswordB), passwordSite(kIdC, QString())};
        ASSERT_TRUE(saveRepository(sites.list));
    }
    const QString path = VeskPersistentUtility::serverConfigurationsPath();
    const auto stored = storedSitePasswords(path);
    ASSERT_EQ(stored.size(), 4u);
    for (const auto& [id, plain] : stored) EXPECT_EQ(plain, QString()) << id.toStdString();

    EXPECT_EQ(keyringSecretOf(service, kIdA), kPasswordA.toStdString());
    EXPECT_EQ(keyringSecretOf(service, kIdB), kPasswordB.toStdString());
    EXPECT_TRUE(service->items(keyringItemOf(kIdC)).empty());

    KeyringSites back = loadRepository();
    ASSERT_EQ(back.list.size(), 4u);
    EXPECT_EQ(back.find(kIdA)->password(), kPasswordA);
    EXPECT_EQ(back.find(kIdB)->password(), kPasswordB);
    EXPECT_EQ(back.find(kIdC)->password(), QString());

    for (const QString& pw : {kPasswordA, kPasswordB}) EXPECT_EQ(kobtest::filesHolding(pw), QStringList());
}

// Credentials typed into the proxy's address go to the site's proxy item in
// the keyring; the file keeps the address without them.
TEST_F(VeskSitePasswords, ProxyCredentialsInTheAddressGoToTheKeyringNotTheFile) {
    const QString proxyItem = VeskSitePasswordKeyring::proxyCredentialsId(kIdA);
    kobtest::keyringRemovePassword(proxyItem);
    {
        KeyringSites sites;
        VeskEPServerConfiguration* site = passwordSite(kIdA, kPasswordA);
        site->setWsProxyServerAddress(QStringLiteral("carol:sentinel-proxy-pw-3@proxy.example"));
        sites.list = {site};
        ASSERT_TRUE(saveRepository(sites.list));
    }
    EXPECT_EQ(kobtest::filesHolding(QStringLiteral("sentinel-proxy-pw-3")), QStringList());
    EXPECT_EQ(keyringSecretOf(service, proxyItem), "carol:sentinel-proxy-pw-3");
    KeyringSites back = loadRepository();
    ASSERT_EQ(back.list.size(), 1u);
    EXPECT_EQ(back.find(kIdA)->wsProxyServerAddress(), QStringLiteral("proxy.example"));
    kobtest::keyringRemovePassword(proxyItem);
}

// A file written before the keyring holds the password obscured: reading it
// moves the password into the keyring and writes the file without it,
// keeping the rest of the file as it was.
TEST_F(VeskSitePasswords, StoredPasswordOfAnOlderFileMovesToTheKeyring) {
    SimpleCrypt crypt(kSitePasswordKey);
    QJsonObject old{{"id", kIdA},
                    {"name", "old site"},
                    {"host", "old.example"},
                    {"password", crypt.encryptToString(kPasswordA)},
                    {"futureKey", 7}};
    QJsonObject plain{{"id", kIdB}, {"name", "no password"}, {"password", crypt.encryptToString(QString())}};
    const QString path = VeskPersistentUtility::serverConfigurationsPath();
    ASSERT_TRUE(
        VeskPersistentUtility::saveByteArray(QJsonDocument(QJsonObject{{"servers", QJsonArray{old, plain}}}).toJson(),
                                             path, QFileDevice::ReadUser | QFileDevice::WriteUser));

    {
        KeyringSites sites = loadRepository();
        ASSERT_EQ(sites.list.size(), 2u);
        EXPECT_EQ(sites.find(kIdA)->password(), kPasswordA);
        EXPECT_EQ(sites.find(kIdB)->password(), QString());
    }
    EXPECT_EQ(keyringSecretOf(service, kIdA), kPasswordA.toStdString());
    EXPECT_TRUE(service->items(keyringItemOf(kIdB)).empty());
    const auto stored = storedSitePasswords(path);
    EXPECT_EQ(stored.at(kIdA), QString());
    const QJsonObject first =
        QJsonDocument::fromJson(VeskPersistentUtility::loadByteArray(path)).object()["servers"].toArray()[0].toObject();
    EXPECT_EQ(first["futureKey"].toInt(), 7);
    EXPECT_EQ(first["host"].toString(), QStringLiteral("old.example"));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    // The next read takes it from the keyring.
    KeyringSites again = loadRepository();
    EXPECT_EQ(again.find(kIdA)->password(), kPasswordA);
    EXPECT_EQ(kobtest::filesHolding(kPasswordA), QStringList());
}

TEST_F(VeskSitePasswords, ExportedFileNeverCarriesAPassword) {
    const QString exportPath = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/exported.json");
    {
        KeyringSites sites;
        sites.list = {passwordSite(kIdA, kPasswordA), passwordSite(kIdB, kPasswordB)};
        ASSERT_TRUE(saveRepository(sites.list, exportPath));
    }
    const auto stored = storedSitePasswords(exportPath);
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& [id, plain] : stored) EXPECT_EQ(plain, QString()) << id.toStdString();
    // An export leaves the keyring alone.
    EXPECT_TRUE(service->items(keyringItemOf(kIdA)).empty());
    for (const QString& pw : {kPasswordA, kPasswordB}) EXPECT_EQ(kobtest::filesHolding(pw), QStringList());

    // Importing the file reads its sites without passwords.
    KeyringSites imported;
    ASSERT_TRUE(VeskPersistentUtility::loadServerConfigurations(imported.list, exportPath, nullptr, true));
    kobtest::settleKeyring();
    ASSERT_EQ(imported.list.size(), 2u);
    EXPECT_EQ(imported.list[0]->password(), QString());
}

// Saving forgets the passwords of the sites the repository no longer holds,
// and the proxy credentials kept beside them; saving a list read before
// another window changed a password keeps that window's password.
TEST_F(VeskSitePasswords, SavesForgetDeletedSitesAndKeepOthersChanges) {
    {
        KeyringSites sites;
        sites.list = {passwordSite(kIdA, kPasswordA), passwordSite(kIdB, kPasswordB)};
        ASSERT_TRUE(saveRepository(sites.list));
    }
    KeyringSites first = loadRepository();
    {
        KeyringSites second = loadRepository();
        second.find(kIdA)->setPassword(QStringLiteral("changed-by-the-other-window"));
        ASSERT_TRUE(saveRepository(second.list));
    }
    first.find(kIdB)->setName(QStringLiteral("renamed"));
    ASSERT_TRUE(saveRepository(first.list));
    EXPECT_EQ(keyringSecretOf(service, kIdA), "changed-by-the-other-window");

    const std::string proxySecret = "proxy-user:proxy-pw";
    for (const QString& id : {kIdA, kIdB}) {
        VeskSitePasswordKeyring::setPassword(VeskSitePasswordKeyring::proxyCredentialsId(id),
                                             QString::fromStdString(proxySecret));
    }
    kobtest::settleKeyring();
    ASSERT_EQ(keyringSecretOf(service, VeskSitePasswordKeyring::proxyCredentialsId(kIdB)), proxySecret);

    // Deleting site B from the list and saving removes its items.
    auto* b = first.find(kIdB);
    first.list.erase(std::find(first.list.begin(), first.list.end(), b));
    delete b;
    ASSERT_TRUE(saveRepository(first.list));
    EXPECT_TRUE(service->items(keyringItemOf(kIdB)).empty());
    EXPECT_TRUE(service->items(keyringItemOf(VeskSitePasswordKeyring::proxyCredentialsId(kIdB))).empty());
    EXPECT_EQ(keyringSecretOf(service, kIdA), "changed-by-the-other-window");
    EXPECT_EQ(keyringSecretOf(service, VeskSitePasswordKeyring::proxyCredentialsId(kIdA)), proxySecret);
}

// Two site manager windows (or client processes) open on the same list.
class VeskSiteWindows : public VeskSitePasswords {
protected:
    using Model = VeskEPServerConfigurationTableModel;
    void SetUp() override {
        VeskSitePasswords::SetUp();
        if (IsSkipped()) return;
        KeyringSites sites;
        sites.list = {VeskEPServerConfiguration::asEmpty(nullptr), passwordSite(kIdA, kPasswordA),
                      passwordSite(kIdB, kPasswordB), passwordSite(kIdC, QString())};
        ASSERT_TRUE(saveRepository(sites.list));
        first.load();
        second.load();
        kobtest::settleKeyring();
    }
    static VeskEPServerConfiguration* siteOf(const Model& model, const QString& id) {
        for (VeskEPServerConfiguration* site : model.sites()) {
            if (site->matchesId(id)) return site;
        }
        return nullptr;
    }
    static void deleteSite(Model& model, const QString& id) {
        const auto& sites = model.sites();
        const auto row = std::find(sites.begin(), sites.end(), siteOf(model, id)) - sites.begin();
        ASSERT_LT(size_t(row), sites.size());
        model.deleteItem(QModelIndex(), model.index(int(row), 0));
    }
    // Id and name of each site, as the repository reads them and as a window
    // shows them.
    static QStringList outline(const std::vector<VeskEPServerConfiguration*>& sites) {
        QStringList out;
        for (const VeskEPServerConfiguration* s : sites) out << s->id().mid(1, 4) + QLatin1Char(' ') + s->name();
        return out;
    }
    Model first;
    Model second;
};

// Each window's save applies its own change onto the file as the other left
// it: an added, an edited and a deleted site of one window survive the
// other's saves, with their keyring items.
TEST_F(VeskSiteWindows, KeepEachOthersAddedEditedAndDeletedSites) {
    auto* d = passwordSite(kIdD, kPasswordD);
    d->setParent(&first);
    first.addItem(QModelIndex(), d);
    ASSERT_TRUE(saveWindow(first));

    deleteSite(second, kIdB);
    ASSERT_TRUE(saveWindow(second));
    EXPECT_EQ(keyringSecretOf(service, kIdD), kPasswordD.toStdString());
    EXPECT_TRUE(service->items(keyringItemOf(kIdB)).empty());

    siteOf(first, kIdA)->setName(QStringLiteral("renamed by the first"));
    ASSERT_TRUE(saveWindow(first));
    siteOf(second, kIdC)->setHost(QStringLiteral("edited-by-the-second.example"));
    siteOf(second, kIdC)->setPassword(QStringLiteral("set by the second"));
    ASSERT_TRUE(saveWindow(second));

    const QStringList expected{" ", "aaaa renamed by the first", "cccc site cccc", "dddd site dddd"};
    KeyringSites back = loadRepository();
    EXPECT_EQ(outline(back.list), expected);
    EXPECT_EQ(back.find(kIdC)->host(), QStringLiteral("edited-by-the-second.example"));
    EXPECT_EQ(outline(second.sites()), expected);
    EXPECT_EQ(second.rowCount(), 4);
    EXPECT_EQ(siteOf(second, kIdD)->password(), kPasswordD);

    EXPECT_EQ(keyringSecretOf(service, kIdA), kPasswordA.toStdString());
    EXPECT_EQ(keyringSecretOf(service, kIdC), "set by the second");
    EXPECT_EQ(keyringSecretOf(service, kIdD), kPasswordD.toStdString());
    EXPECT_TRUE(service->items(keyringItemOf(kIdB)).empty());
    const auto stored = storedSitePasswords(VeskPersistentUtility::serverConfigurationsPath());
    ASSERT_EQ(stored.size(), 4u);
    for (const auto& [id, plain] : stored) EXPECT_EQ(plain, QString()) << id.toStdString();
}

// Where both windows changed the same site, the last save wins for it; an
// edit of a site the other window deleted brings it back with its password.
TEST_F(VeskSiteWindows, LastSaveWinsForASiteBothChanged) {
    siteOf(first, kIdA)->setName(QStringLiteral("first's name"));
    siteOf(second, kIdA)->setName(QStringLiteral("second's name"));
    deleteSite(first, kIdB);
    siteOf(second, kIdB)->setNote(QStringLiteral("noted by the second"));
    ASSERT_TRUE(saveWindow(first));
    EXPECT_TRUE(service->items(keyringItemOf(kIdB)).empty());
    ASSERT_TRUE(saveWindow(second));

    KeyringSites back = loadRepository();
    EXPECT_EQ(outline(back.list), (QStringList{" ", "aaaa second's name", "cccc site cccc", "bbbb site bbbb"}));
    EXPECT_EQ(back.find(kIdB)->note(), QStringLiteral("noted by the second"));
    EXPECT_EQ(keyringSecretOf(service, kIdB), kPasswordB.toStdString());
    EXPECT_EQ(keyringSecretOf(service, kIdA), kPasswordA.toStdString());
}

// Runs in a child process of the next test only: its bus has no keyring.
TEST(VeskSitePasswordsChild, WithoutKeyring) {
    if (qgetenv("KOB_KEYRING_CHILD") != "no-keyring") GTEST_SKIP() << "run by VeskSitePasswordsWithoutKeyring";
    ASSERT_NE(SecretService::shared(SecretService::Kind::BusOnly), nullptr) << SecretService::failure();
    int told = 0;
    VeskSitePasswordKeyring::setUnavailableNotifier([&](const QString&) { ++told; });
    SimpleCrypt crypt(kSitePasswordKey);
    const QString path = VeskPersistentUtility::serverConfigurationsPath();
    const QByteArray file = QJsonDocument(QJsonObject{{"servers", QJsonArray{QJsonObject{
                                                                      {"id", kIdA},
                                                                      {"password", crypt.encryptToString(kPasswordA)},
                                                                  }}}})
                                .toJson();
    ASSERT_TRUE(VeskPersistentUtility::saveByteArray(file, path, QFileDevice::ReadUser | QFileDevice::WriteUser));
    {
        KeyringSites sites = loadRepository();
        ASSERT_EQ(sites.list.size(), 1u);
        EXPECT_EQ(sites.list[0]->password(), kPasswordA);
    }
    // With nowhere to move it, the file keeps the password as it had it.
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(path), file);
    // This run of the client still knows it after a save; the file does not.
    {
        KeyringSites sites = loadRepository();
        sites.list[0]->setName(QStringLiteral("renamed"));
        ASSERT_TRUE(saveRepository(sites.list));
    }
    EXPECT_EQ(storedSitePasswords(path).at(kIdA), QString());
    EXPECT_EQ(kobtest::keyringPassword(kIdA), kPasswordA);
    EXPECT_EQ(told, 1);
}

TEST(VeskSitePasswordsWithoutKeyring, OlderFileStaysAsItWasUntilSaved) {
    if (!SecretService::haveTools()) GTEST_SKIP() << "no D-Bus";
    const auto run =
        zyrtest::runTestInFreshProcess("VeskSitePasswordsChild.WithoutKeyring", "KOB_KEYRING_CHILD", "no-keyring");
    EXPECT_TRUE(run.passed()) << run.output;
}
