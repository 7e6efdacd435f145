// No password, passphrase, key text, entered user name or edited text reaches
// the client log: sentinel secrets go through every record, its JSON form and
// its repository, and are typed and edited in every base widget, with the
// client log open and debug messages on; then the log is searched for them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardItemModel>
#include <QTest>

#include <memory>
#include <vector>

#include "client/shell/SimpleCrypt.h"
#include "client/shell/VeskClientLog.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/shell/tests/VeskKeyringAnswers.h"
#include "client/shell/widgets/VeskDialog.h"
#include "client/shell/widgets/VeskFrame.h"
#include "client/shell/widgets/VeskLabel.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskListView.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskTreeView.h"
#include "client/shell/widgets/VeskTreeWidget.h"
#include "client/shell/widgets/VeskWidget.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/shell/widgets/tests/ModalBox.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/secretservice/SecretService.h"

namespace {

const QString kPassword = QStringLiteral("Sentinel-Password-7f3a");
const QString kPassphrase = QStringLiteral("Sentinel-Passphrase-c41d");
const QString kUserName = QStringLiteral("sentinel-user-91c2");
const QString kKeyText = QStringLiteral(
    "-----BEGIN OPENSSH PRIVATE KEY-----\nSentinelKeyText0b5e\n"
    "-----END OPENSSH PRIVATE KEY-----\n");
const QString kEditedText = QStringLiteral("Sentinel-Edited-Text-2d88");

// The site password's own ways: the obscurer and the keyring (a real Secret
// Service when the tools are there; else the keyring's in-process fallback).
void exercisePasswordStores() {
    SimpleCrypt crypt(Q_UINT64_C(0x0c2ad4a4acb9f023));
    const QString obscured = crypt.encryptToString(kPassword);
    EXPECT_EQ(crypt.decryptToString(obscured), kPassword);
    const QString siteId = QStringLiteral("{7e2d9c1b-5a4f-4b3e-9d8c-1f0e2d3c4b5a}");
    VeskSitePasswordKeyring::setUnavailableNotifier([](const QString&) {});
    const bool inKeyring = kobtest::keyringSetPassword(siteId, kPassword);
    if (kobtest::SecretService::haveTools()) {
        EXPECT_TRUE(inKeyring);
    }
    EXPECT_EQ(kobtest::keyringPassword(siteId), kPassword);
    kobtest::keyringRemovePassword(siteId);
}

void exerciseRecords() {
    auto site = std::unique_ptr<VeskEPServerConfiguration>(VeskEPServerConfiguration::asEmpty(nullptr));
    site->setId(QStringLiteral("{6f1c8e2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"));
    site->setName(QStringLiteral("log test site"));
    site->setHost(QStringLiteral("127.0.0.1"));
    site->setUsername(kUserName);
    site->setPassword(kPassword);
    site->setNote(kEditedText);
    std::unique_ptr<QJsonObject> siteJson(site->toJsonObject());
    std::unique_ptr<VeskEPServerConfiguration> siteBack(
        VeskEPServerConfiguration::fromJsonObject(siteJson.get(), nullptr));
    std::unique_ptr<VeskEPServerConfiguration> siteClone(siteBack->createClone());
    std::vector<VeskEPServerConfiguration*> sites{siteClone.release()};
    EXPECT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites));
    VeskPersistentUtility::deleteServerConfigurations(sites);
    EXPECT_TRUE(VeskPersistentUtility::loadServerConfigurations(sites, nullptr));
    EXPECT_EQ(sites.size(), 1u);
    VeskPersistentUtility::deleteServerConfigurations(sites);

    auto key = std::unique_ptr<VeskEPKey>(VeskEPKey::asEmpty());
    key->setId(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    key->setName(QStringLiteral("log test key"));
    key->setKeyData(kKeyText);
    key->setPublicKeyComment(kUserName);
    key->setFormatSignature(VeskEPKey::OPENSSH_BEGIN_LINE_);
    key->setKeyDataEncrypted(true);
    std::unique_ptr<QJsonObject> keyJson(key->toJson());
    std::unique_ptr<VeskEPKey> keyBack(VeskEPKey::fromJson(keyJson.get(), nullptr));
    std::vector<VeskEPKey*> keys{keyBack.get()};
    EXPECT_TRUE(VeskPersistentUtility::saveKeys(keys));
    std::vector<VeskEPKey*> loaded;
    EXPECT_TRUE(VeskPersistentUtility::loadKeys(loaded, nullptr));
    EXPECT_EQ(loaded.size(), 1u);
    for (VeskEPKey* k : loaded) delete k;
    delete VeskPersistentUtility::findKey(key->id(), nullptr);

    std::unique_ptr<VeskPreferences> preferences(VeskPreferences::asEmpty(nullptr));
    preferences->setTransferControlFilterIncludeFiles(kEditedText);
    preferences->setTransferControlPartialFileDir(kEditedText);
    EXPECT_TRUE(VeskPersistentUtility::savePreferences(preferences.get()));
    delete VeskPersistentUtility::loadPreferences(nullptr);
}

// Types the text, cuts part of it, deletes backwards and pastes it back.
void typeAndEdit(QWidget* edit, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines[i]);
    }
    for (int i = 0; i < 6; ++i) QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
}

void exerciseWidgets() {
    VeskDialog dialog;
    auto* user = new VeskLineEdit(&dialog);
    auto* password = new VeskLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    auto* passphrase = new VeskLineEdit(&dialog);
    passphrase->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    auto* plain = new VeskTextEdit(&dialog);
    plain->setAcceptRichText(false);
    auto* rich = new VeskTextEdit(&dialog);
    auto* label = new VeskLabel(kUserName, &dialog);
    auto* frame = new VeskFrame(&dialog);
    dialog.show();
    typeAndEdit(user, kUserName);
    typeAndEdit(password, kPassword);
    typeAndEdit(passphrase, kPassphrase);
    typeAndEdit(plain, kKeyText);
    typeAndEdit(rich, kEditedText);
    QTest::mouseRelease(label, Qt::LeftButton);
    QTest::mouseRelease(frame, Qt::LeftButton);

    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(kEditedText));
    VeskTableView table;
    table.setModel(&model);
    VeskListView list;
    list.setModel(&model);
    VeskTreeView tree;
    tree.setModel(&model);
    VeskTreeWidget treeWidget;
    treeWidget.addTopLevelItem(new QTreeWidgetItem(QStringList{kEditedText}));
    VeskWidget widget;
    for (QWidget* w : std::initializer_list<QWidget*>{&table, &list, &tree, &treeWidget, &widget}) w->show();

    kobtest::onModalBox([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    VeskWidgetUtility::informationEx(&dialog, kUserName, kPassword, kEditedText, QMessageBox::Ok,
                                     QMessageBox::NoButton);
    kobtest::onModalBox([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    VeskMessageBox::warning(&dialog, kUserName, kPassphrase, QMessageBox::Ok, QMessageBox::NoButton);
    delete VeskWidgetUtility::informationEx2(&dialog, kUserName, kPassword, kEditedText, QMessageBox::Ok,
                                             QMessageBox::NoButton);
}

TEST(VeskClientLogSecrets, NoSecretOrEditedTextReachesTheClientLog) {
    // The client's debug lines are Qt's default category. Qt's own debug
    // categories stay off: the accessibility cache, for one, writes every
    // label's text.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
    if (kobtest::SecretService::haveTools()) {
        ASSERT_NE(kobtest::SecretService::shared(), nullptr) << kobtest::SecretService::failure();
    }
    setupClientLog(VeskClientLogSettings{});
    exercisePasswordStores();
    exerciseRecords();
    exerciseWidgets();

    const QString path =
        QDir(VeskPersistentUtility::appLocalDataLocation()).filePath(QStringLiteral("Morvex Selune dialog.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray log = file.readAll();
    // The log did hear the records and the widgets at debug level.
    EXPECT_TRUE(log.contains("kob::wdgt::ln_edit::on_ctrl_k_pressed yanked")) << log.left(2000).toStdString();
    EXPECT_TRUE(log.contains("kob::wdgt::txt_edit::on_ctrl_y_pressed pasting"));
    EXPECT_TRUE(log.contains("kob::util::information_ex done."));

    const QString keyLine = kKeyText.section(QLatin1Char('\n'), 1, 1);
    for (const QString& secret : {kPassword, kPassphrase, kUserName, keyLine, kEditedText}) {
        // Whole, and any tail that Control-K could have cut off.
        for (const QByteArray& line : log.split('\n')) {
            EXPECT_FALSE(line.toLower().contains(secret.toLower().toUtf8())) << line.toStdString();
            EXPECT_FALSE(line.contains(secret.right(6).toUtf8())) << line.toStdString();
        }
    }
}

}  // namespace
