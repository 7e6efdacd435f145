// The site list: its new-site row, import under unique names and new ids,
// the questions about weak settings of an imported file, and export without
// passwords.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskEPServerConfigurationTableModel.h"
#include "testsupport/qt/KobModelCheck.h"

namespace {

using Model = VeskEPServerConfigurationTableModel;
using Answer = Model::WeakSettingsAnswer;
using Result = Model::ImportResult;

const QString kSentinelPassword = QStringLiteral("sentinel-pw-7f3a");

QJsonObject siteJson(const QString& id, const QString& name) {
    return QJsonObject{
        {"id", id}, {"name", name}, {"host", "h.example"}, {"protocol", "tcp"}, {"encryptionSpec", "encrypted"}};
}

void writeSiteFile(const QString& path, const QJsonValue& servers) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(QJsonObject{{"servers", servers}}).toJson());
}

QJsonArray readServers(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QJsonArray();
    return QJsonDocument::fromJson(f.readAll()).object().value("servers").toArray();
}

QStringList names(const Model& model) {
    QStringList out;
    for (const VeskEPServerConfiguration* site : model.sites()) out << site->name();
    return out;
}

class SiteModel : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(VeskPersistentUtility::serverConfigurationsPath());
        ASSERT_TRUE(dir_.isValid());
    }
    QString file(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    QTemporaryDir dir_;
};

TEST_F(SiteModel, AnEmptyRepositoryShowsTheNewSiteRowAndSavesIt) {
    Model model;
    kobtest::ModelCheck modelCheck(&model);
    model.load();
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex row = model.index(0, 0);
    EXPECT_EQ(model.data(row, Qt::DisplayRole).toString(), QStringLiteral("+ New site..."));
    EXPECT_EQ(model.data(row, Qt::DecorationRole).toString(), Model::ICON_NEW_SITE_);
    EXPECT_EQ(model.data(row, Qt::TextAlignmentRole).toUInt(), 129u);
    EXPECT_FALSE(model.index(1, 0).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Sites"));
    EXPECT_EQ(model.headerData(4, Qt::Vertical).toInt(), 5);

    auto* site = VeskEPServerConfiguration::asEmpty(&model);
    site->setId(QStringLiteral("{a}"));
    site->setName(QStringLiteral("plain one"));
    site->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_PLAIN_);
    model.addItem(QModelIndex(), site);
    auto* secure = VeskEPServerConfiguration::asEmpty(&model);
    secure->setId(QStringLiteral("{b}"));
    secure->setEncryptionSpec(QStringLiteral("ENCRYPTED"));
    model.addItem(QModelIndex(), secure);
    // Ids and names are found whatever their letter case.
    EXPECT_EQ(model._find(QStringLiteral("{A}")), site);
    EXPECT_EQ(model._findByName(QStringLiteral("PLAIN ONE")), site);
    EXPECT_EQ(model._find(QStringLiteral("{c}")), nullptr);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DecorationRole).toString(), Model::ICON_SITE_);
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DecorationRole).toString(), Model::ICON_SITE_SECURE_);
    model.deleteItem(QModelIndex(), model.index(2, 0));
    ASSERT_TRUE(model.save());

    model.reload();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.sites()[0]->isEmpty());
    // Deleting everything leaves the new-site row.
    model.deleteItems(QModelIndex(), {model.index(0, 0), model.index(1, 0)});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.sites()[0]->isEmpty());
}

TEST_F(SiteModel, ImportGivesUniqueNamesAndNewIdsAndSkipsRecordsWithoutId) {
    Model model;
    kobtest::ModelCheck modelCheck(&model);
    model.load();
    auto* site = VeskEPServerConfiguration::asEmpty(&model);
    site->setId(QStringLiteral("{s1}"));
    site->setName(QStringLiteral("Imported Site"));
    model.addItem(QModelIndex(), site);
    writeSiteFile(file("sites.json"),
                  QJsonArray{siteJson("{s1}", "Imported Site"), siteJson("", "no id"), siteJson("{s2}", "")});

    for (int round = 1; round <= 3; ++round) {
        ASSERT_EQ(model._import(file("sites.json")), Result::Imported);
    }
    EXPECT_EQ(names(model),
              (QStringList{"", "Imported Site", "Imported Site (1)", "Imported site (2)", "Imported Site (3)",
                           "Imported site (4)", "Imported Site (5)", "Imported site (6)"}));
    // Taken ids are replaced with fresh braced UUIDs; the repository holds all.
    QStringList ids;
    for (const VeskEPServerConfiguration* s : model.sites()) ids << s->id();
    EXPECT_EQ(ids[2].size(), 38);
    EXPECT_TRUE(ids[2].startsWith('{'));
    EXPECT_EQ(ids[3], QStringLiteral("{s2}"));
    EXPECT_NE(ids[5], QStringLiteral("{s2}"));
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(readServers(VeskPersistentUtility::serverConfigurationsPath()).size(), 8);
}

TEST_F(SiteModel, ImportOfAFileWithoutServersArrayFailsAndChangesNothing) {
    Model model;
    kobtest::ModelCheck modelCheck(&model);
    model.load();
    ASSERT_TRUE(model.save());
    const QByteArray before = VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath());
    writeSiteFile(file("object.json"), QJsonObject{{"id", "{x}"}});
    QFile junk(file("junk.json"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not json at all");
    junk.close();
    for (const char* name : {"object.json", "junk.json", "missing.json"}) {
        EXPECT_EQ(model._import(file(name)), Result::Failed) << name;
    }
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath()), before);

    writeSiteFile(file("empty.json"), QJsonArray());
    EXPECT_EQ(model._import(file("empty.json")), Result::Imported);
    EXPECT_EQ(model.rowCount(), 1);
}

// A site file that turns off the server-certificate check or picks plain
// sessions is taken only as the user answers; nobody asking means safe.
TEST_F(SiteModel, WeakSettingsOfAnImportedFileAreTakenOnlyWhenTheUserSaysSo) {
    QJsonObject noCheck = siteJson("{w1}", "no check");
    noCheck["protocol"] = "wss";
    noCheck["wssIgnoreServerCertificate"] = true;
    QJsonObject plain = siteJson("{w2}", "cleartext");
    plain["encryptionSpec"] = "plain";
    writeSiteFile(file("weak.json"), QJsonArray{noCheck, plain, siteJson("{w3}", "fine")});

    struct Case {
        const char* label;
        bool hasConfirmer;
        Answer answer;
        Result result;
        bool ignoreCertificate;
        const char* encryption;
    };
    const Case cases[] = {
        {"take", true, Answer::TakeAsInFile, Result::Imported, true, "plain"},
        {"safe", true, Answer::MakeSafe, Result::Imported, false, "encrypted"},
        {"cancel", true, Answer::Cancel, Result::Canceled, false, nullptr},
        {"nobody asks", false, Answer::Cancel, Result::Imported, false, "encrypted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(VeskPersistentUtility::serverConfigurationsPath());
        Model model;
        kobtest::ModelCheck modelCheck(&model);
        model.load();
        QStringList asked;
        Model::WeakSettingsConfirmer confirm;
        if (c.hasConfirmer) {
            confirm = [&](const QStringList& findings) {
                asked = findings;
                return c.answer;
            };
        }
        ASSERT_EQ(model._import(file("weak.json"), confirm), c.result);
        if (c.hasConfirmer) {
            ASSERT_EQ(asked.size(), 2);
            EXPECT_TRUE(asked[0].contains("no check") && asked[0].contains("certificate")) << asked[0].toStdString();
            EXPECT_TRUE(asked[1].contains("cleartext") && asked[1].contains("plain")) << asked[1].toStdString();
        }
        if (c.encryption == nullptr) {
            EXPECT_EQ(model.rowCount(), 1);
            EXPECT_FALSE(QFile::exists(VeskPersistentUtility::serverConfigurationsPath()));
            continue;
        }
        ASSERT_EQ(model.rowCount(), 4);
        EXPECT_EQ(model.sites()[1]->wssIgnoreServerCertificate(), c.ignoreCertificate);
        EXPECT_EQ(model.sites()[2]->encryptionSpec(), QLatin1String(c.encryption));
        EXPECT_EQ(model.sites()[3]->encryptionSpec(), QStringLiteral("encrypted"));
    }
}

TEST_F(SiteModel, ExportWritesTheChosenSitesWithoutTheirPasswords) {
    Model model;
    kobtest::ModelCheck modelCheck(&model);
    model.load();
    for (const char* id : {"{e1}", "{e2}", "{e3}"}) {
        auto* site = VeskEPServerConfiguration::asEmpty(&model);
        site->setId(QLatin1String(id));
        site->setName(QLatin1String(id));
        site->setPassword(kSentinelPassword);
        model.addItem(QModelIndex(), site);
    }
    ASSERT_TRUE(model.save());
    const QByteArray repository =
        VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath());
    ASSERT_EQ(readServers(VeskPersistentUtility::serverConfigurationsPath()).size(), 4);

    // The new-site row is never exported; the order is the caller's.
    ASSERT_TRUE(model._export({model.index(3, 0), model.index(0, 0), model.index(1, 0)}, file("out.json")));
    EXPECT_EQ(QFileInfo(file("out.json")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    std::vector<VeskEPServerConfiguration*> read;
    ASSERT_TRUE(VeskPersistentUtility::loadServerConfigurations(read, file("out.json"), nullptr, true));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->id(), QStringLiteral("{e3}"));
    EXPECT_EQ(read[1]->id(), QStringLiteral("{e1}"));
    for (const VeskEPServerConfiguration* site : read) EXPECT_TRUE(site->password().isEmpty());
    VeskPersistentUtility::deleteServerConfigurations(read);
    // Neither the file nor the list carries the password, which the keyring
    // has: the list stores the form of an empty one (a few bytes, one of
    // them random), and the site keeps it.
    const QByteArray exported = VeskPersistentUtility::loadByteArray(file("out.json"));
    EXPECT_FALSE(exported.contains(kSentinelPassword.toUtf8()));
    const std::unique_ptr<QJsonObject> empty(VeskEPServerConfiguration::asEmpty(&model)->toJsonObject());
    const qsizetype emptyForm = empty->value("password").toString().size();
    for (const QJsonValue& v : readServers(VeskPersistentUtility::serverConfigurationsPath())) {
        EXPECT_EQ(v.toObject().value("password").toString().size(), emptyForm);
    }
    EXPECT_EQ(model.sites()[1]->password(), kSentinelPassword);

    ASSERT_TRUE(model._export(QModelIndexList(), file("none.json")));
    EXPECT_EQ(readServers(file("none.json")).size(), 0);
    ASSERT_TRUE(model._export(file("all.json")));
    EXPECT_EQ(readServers(file("all.json")).size(), 4);
    EXPECT_FALSE(model._export(QModelIndexList(), QStringLiteral("/proc/no/such/folder/x.json")));
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath()), repository);
}

}  // namespace
