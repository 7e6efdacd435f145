// The site editor driven by Qt Test's events: every page fills every field
// of the site record it edits and reads it back, Save follows the pages'
// rules, and Restore Defaults and Cancel leave the record alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QComboBox>
#include <QAction>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QVariant>
#include <memory>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskEPServerConfigurationTableModel.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationDialog.h"
#include "client/shell/VeskUtility.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"
#include "client/sites-and-keys/widgets/tests/SiteWindowTesting.h"

namespace {

using kobtest::child;
using kobtest::click;
using kobtest::expectScreenshot;
using kobtest::press;
using Site = VeskEPServerConfiguration;

struct Shown {
    const char* control;
    QVariant value;
};

// What a control shows: a text, a checked state, a number or the current
// entry's data.
QVariant shownBy(QWidget* dialog, const char* name) {
    QWidget* w = child<QWidget>(dialog, name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked();
    if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentData();
    return QVariant();
}

void expectShown(QWidget* dialog, const std::vector<Shown>& table) {
    for (const Shown& s : table) {
        EXPECT_EQ(shownBy(dialog, s.control), s.value) << s.control;
    }
}

void type(QWidget* dialog, const char* name, const QString& text) {
    QWidget* w = child<QWidget>(dialog, name);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isEnabled()) << name;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    QTest::keyClicks(w, text);
}

void choose(QWidget* dialog, const char* name, const QString& data) {
    auto* combo = child<QComboBox>(dialog, name);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEnabled()) << name;
    const int at = combo->findData(data);
    ASSERT_GE(at, 0) << name;
    combo->setCurrentIndex(at);
}

void setNumber(QWidget* dialog, const char* name, int value) {
    auto* spin = child<QSpinBox>(dialog, name);
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->isEnabled()) << name;
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
    EXPECT_EQ(spin->value(), value) << name;
}

void tab(VeskEPServerConfigurationDialog& dialog, int page) {
    dialog.tabWidget()->setCurrentIndex(page);
    QApplication::processEvents();
}

class SiteEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // Both optional Kelv rows are offered, and two keys are stored: one
        // the agent can hold and one it cannot.
        std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
        ASSERT_NE(prefs, nullptr);
        prefs->setAdvancedKelvOptionsEnableMssConf(true);
        prefs->setAdvancedKelvOptionsEnableBufferConf(true);
        ASSERT_TRUE(VeskPersistentUtility::savePreferences(prefs.get()));
        QObject holder;
        std::vector<VeskEPKey*> keys{new VeskEPKey("{k1}", "deploy key", "ed25519", "", "", "", "",
                                                   VeskEPKey::OPENSSH_BEGIN_LINE_, false, &holder),
                                     new VeskEPKey("{k2}", "pem key", "rsa", "2048", "", "", "",
                                                   "-----BEGIN RSA PRIVATE KEY-----", false, &holder)};
        ASSERT_TRUE(VeskPersistentUtility::saveKeys(keys));
        model_.load();
    }

    // An index of the model for the record, which the model holds from now.
    QModelIndex indexOf(Site* site) {
        site->setParent(&model_);
        model_.addItem(QModelIndex(), site);
        return model_.index(model_.rowCount() - 1, 0);
    }

    VeskEPServerConfigurationTableModel model_;
};

TEST_F(SiteEditor, ANewKelvSiteWithAKeyFillsEveryFieldAndReadsItBack) {
    VeskEPServerConfigurationDialog dialog(QModelIndex(), false, nullptr);
    dialog.show();
    Site* site = dialog.toConfiguration();
    EXPECT_EQ(site->id().size(), 38);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    expectShown(&dialog, {{"tcp", true},
                          {"tcpPort", 874},
                          {"kelvPort", 65520},
                          {"wssPort", 443},
                          {"wsPort", 80},
                          {"encryption", "encrypted"},
                          {"enableProxy", true},
                          {"mss", 8956},
                          {"sendBuffer", "100M"},
                          {"remoteCache", true}});
    EXPECT_FALSE(child<QWidget>(&dialog, "kelvPort")->isEnabled());

    type(&dialog, "host", "alpha.example");
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    type(&dialog, "username", "alice");
    choose(&dialog, "authMethod", Site::AUTH_METHOD_PUBKEY_);
    EXPECT_FALSE(child<QWidget>(&dialog, "password")->isVisible());
    choose(&dialog, "privateKey", "{k2}");
    auto* agent = child<QCheckBox>(&dialog, "sshKeyAgent");
    EXPECT_TRUE(agent->isVisible());
    EXPECT_FALSE(agent->isEnabled());
    EXPECT_FALSE(agent->toolTip().isEmpty());
    choose(&dialog, "privateKey", "{k1}");
    EXPECT_TRUE(agent->isEnabled());
    EXPECT_TRUE(agent->isChecked());
    click(agent);
    click(child<QRadioButton>(&dialog, "kelv"));
    setNumber(&dialog, "kelvPort", 60000);
    choose(&dialog, "encryption", Site::ESPEC_PLAIN_);
    expectScreenshot(&dialog, QStringLiteral("editor-fundamental-kelv-key"));

    tab(dialog, 1);
    choose(&dialog, "congestion", Site::KELV_CC_MODEST_);
    EXPECT_FALSE(child<QWidget>(&dialog, "mss")->isEnabled());
    click(child<QCheckBox>(&dialog, "mssAuto"));
    setNumber(&dialog, "mss", 1400);
    type(&dialog, "sendBuffer", "64M");
    type(&dialog, "recvBuffer", "32M");
    EXPECT_FALSE(child<QWidget>(&dialog, "ignoreCertificate")->isEnabled());
    expectScreenshot(&dialog, QStringLiteral("editor-protocol-options-kelv"));

    tab(dialog, 2);
    click(child<QCheckBox>(&dialog, "localRemember"));
    type(&dialog, "localInitial", "/srv/local");
    click(child<QCheckBox>(&dialog, "remoteCache"));
    click(child<QCheckBox>(&dialog, "remoteRemember"));
    type(&dialog, "remoteInitial", "C:\\data");
    expectScreenshot(&dialog, QStringLiteral("editor-directories"));

    tab(dialog, 3);
    type(&dialog, "label", "Round A");
    type(&dialog, "note", "<b>kept as typed</b>");
    setNumber(&dialog, "multiConnCount", 7);
    click(child<QCheckBox>(&dialog, "multiConnDisable"));
    EXPECT_FALSE(child<QWidget>(&dialog, "multiConnCount")->isEnabled());
    expectScreenshot(&dialog, QStringLiteral("editor-misc"));

    press(dialog.saveButton());
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(site->host(), QStringLiteral("alpha.example"));
    EXPECT_EQ(site->username(), QStringLiteral("alice"));
    EXPECT_EQ(site->authenticationMethod(), Site::AUTH_METHOD_PUBKEY_);
    EXPECT_EQ(site->keyId(), QStringLiteral("{k1}"));
    EXPECT_FALSE(site->sshKeyAgent());
    EXPECT_TRUE(site->password().isEmpty());
    EXPECT_EQ(site->protocol(), Site::PROTOCOL_KELV_);
    EXPECT_EQ(site->portNumber(), 60000);
    EXPECT_EQ(site->encryptionSpec(), Site::ESPEC_PLAIN_);
    EXPECT_EQ(site->kelvCongestionControlMode(), Site::KELV_CC_MODEST_);
    EXPECT_FALSE(site->kelvMssAutoDetection());
    EXPECT_EQ(site->kelvMssBytes(), 1400);
    EXPECT_EQ(site->kelvSendBufferSize(), QStringLiteral("64M"));
    EXPECT_EQ(site->kelvRecvBufferSize(), QStringLiteral("32M"));
    EXPECT_FALSE(site->wssIgnoreServerCertificate());
    EXPECT_TRUE(site->wsEnableProxy());
    EXPECT_FALSE(site->wsUseProxyServer());
    EXPECT_TRUE(site->localRememberLastUsed());
    EXPECT_EQ(site->localInitialDirectory(), QStringLiteral("/srv/local"));
    EXPECT_FALSE(site->remoteCacheVisited());
    EXPECT_TRUE(site->remoteRememberLastUsed());
    EXPECT_EQ(site->remoteInitialDirectory(), QStringLiteral("C:\\data"));
    EXPECT_EQ(site->name(), QStringLiteral("Round A"));
    EXPECT_EQ(site->note(), QStringLiteral("<b>kept as typed</b>"));
    EXPECT_EQ(site->multiConnConf(), Site::MULTI_CONN_CONF_OFF_);
    EXPECT_EQ(site->multiConnMcd(), 7);
    EXPECT_FALSE(site->connectToOldServer1_2());

    const QModelIndex index = indexOf(dialog.takeConfiguration());
    VeskEPServerConfigurationDialog back(index, true, nullptr);
    back.show();
    EXPECT_TRUE(back.saveButton()->isEnabled());
    expectShown(&back, {{"host", "alpha.example"},
                        {"username", "alice"},
                        {"authMethod", "pubkey_auth"},
                        {"privateKey", "{k1}"},
                        {"sshKeyAgent", false},
                        {"kelv", true},
                        {"kelvPort", 60000},
                        {"tcpPort", 874},
                        {"encryption", "plain"},
                        {"congestion", "modest"},
                        {"mssAuto", false},
                        {"mss", 1400},
                        {"sendBuffer", "64M"},
                        {"recvBuffer", "32M"},
                        {"ignoreCertificate", false},
                        {"enableProxy", true},
                        {"useProxyServer", false},
                        {"localRemember", true},
                        {"localInitial", "/srv/local"},
                        {"remoteCache", false},
                        {"remoteRemember", true},
                        {"remoteInitial", "C:\\data"},
                        {"label", "Round A"},
                        {"note", "<b>kept as typed</b>"},
                        {"multiConnDisable", true},
                        {"multiConnCount", 7},
                        {"connectToOldServer", false}});
    // The stored byte count shows, but stays disabled until a click.
    EXPECT_FALSE(child<QWidget>(&back, "mss")->isEnabled());
    EXPECT_TRUE(child<QWidget>(&back, "congestion")->isEnabled());
}

TEST_F(SiteEditor, AWssSiteWithPasswordAndProxyFillsEveryFieldAndReadsItBack) {
    auto* stored = Site::asEmpty(nullptr);
    stored->setId("{w}");
    stored->setAuthenticationMethod(Site::AUTH_METHOD_PW_);
    stored->setWsEnableProxy(true);
    stored->setKeyId("{k1}");
    stored->setSshKeyAgent(true);
    stored->setLocalLastUsedDirectory("/was/here");
    stored->setRemoteLastUsedDirectory("/was/there");
    const QModelIndex index = indexOf(stored);
    VeskEPServerConfigurationDialog dialog(index, true, nullptr);
    dialog.show();
    type(&dialog, "host", "beta.example");
    type(&dialog, "password", "s3cret");
    click(child<QRadioButton>(&dialog, "wss"));
    EXPECT_FALSE(child<QWidget>(&dialog, "encryption")->isVisible());
    EXPECT_TRUE(child<QWidget>(&dialog, "tlsLabel")->isVisible());
    setNumber(&dialog, "wssPort", 8443);
    tab(dialog, 1);
    EXPECT_FALSE(child<QWidget>(&dialog, "congestion")->isEnabled());
    click(child<QCheckBox>(&dialog, "ignoreCertificate"));
    click(child<QCheckBox>(&dialog, "enableProxy"));
    EXPECT_FALSE(child<QWidget>(&dialog, "useProxyServer")->isEnabled());
    click(child<QCheckBox>(&dialog, "enableProxy"));
    click(child<QCheckBox>(&dialog, "useProxyServer"));
    type(&dialog, "proxyAddress", "proxy.example");
    setNumber(&dialog, "proxyPort", 3128);
    type(&dialog, "bypassList", "a.example;b.example");
    expectScreenshot(&dialog, QStringLiteral("editor-protocol-options-wss-proxy"));
    tab(dialog, 3);
    EXPECT_FALSE(child<QWidget>(&dialog, "connectToOldServer")->isEnabled());
    setNumber(&dialog, "multiConnCount", 5);
    tab(dialog, 0);
    expectScreenshot(&dialog, QStringLiteral("editor-fundamental-wss-password"));

    press(dialog.saveButton());
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored->password(), QStringLiteral("s3cret"));
    EXPECT_EQ(stored->authenticationMethod(), Site::AUTH_METHOD_PW_);
    // Password authentication leaves the key settings as they were.
    EXPECT_EQ(stored->keyId(), QStringLiteral("{k1}"));
    EXPECT_TRUE(stored->sshKeyAgent());
    EXPECT_EQ(stored->protocol(), Site::PROTOCOL_WSS_);
    EXPECT_EQ(stored->portNumber(), 8443);
    EXPECT_EQ(stored->encryptionSpec(), Site::ESPEC_ENCRYPTED_);
    EXPECT_TRUE(stored->wssIgnoreServerCertificate());
    EXPECT_TRUE(stored->wsEnableProxy());
    EXPECT_TRUE(stored->wsUseProxyServer());
    EXPECT_EQ(stored->wsProxyServerAddress(), QStringLiteral("proxy.example"));
    EXPECT_EQ(stored->wsProxyServerPortNumber(), 3128);
    EXPECT_EQ(stored->wsProxyServerBypassList(), QStringLiteral("a.example;b.example"));
    EXPECT_TRUE(stored->kelvMssAutoDetection());
    EXPECT_EQ(stored->multiConnMcd(), 5);
    EXPECT_TRUE(stored->multiConnConf().isEmpty());
    // Folders no longer remembered are forgotten.
    EXPECT_TRUE(stored->localLastUsedDirectory().isEmpty());
    EXPECT_TRUE(stored->remoteLastUsedDirectory().isEmpty());

    VeskEPServerConfigurationDialog back(index, true, nullptr);
    back.show();
    expectShown(&back, {{"host", "beta.example"},
                        {"authMethod", "pw_auth"},
                        {"password", "s3cret"},
                        {"wss", true},
                        {"wssPort", 8443},
                        {"ignoreCertificate", true},
                        {"enableProxy", true},
                        {"useProxyServer", true},
                        {"proxyAddress", "proxy.example"},
                        {"proxyPort", 3128},
                        {"bypassList", "a.example;b.example"},
                        {"multiConnCount", 5}});
    EXPECT_TRUE(child<QWidget>(&back, "proxyAddress")->isEnabled());
    EXPECT_TRUE(child<QWidget>(&back, "ignoreCertificate")->isEnabled());
    // Cancel leaves the record as it was.
    type(&back, "host", "changed.example");
    press(back.cancelButton());
    EXPECT_EQ(back.result(), QDialog::Rejected);
    EXPECT_EQ(stored->host(), QStringLiteral("beta.example"));
}

TEST_F(SiteEditor, TheOldServerOptionFallsBackToTcpAndIsSaved) {
    auto* stored = Site::asEmpty(nullptr);
    stored->setId("{o}");
    stored->setHost("old.example");
    stored->setProtocol(Site::PROTOCOL_WS_);
    stored->setPortNumber(8080);
    stored->setConnectToOldServer1_2(true);
    stored->setAuthenticationMethod(Site::AUTH_METHOD_PW_);
    stored->setEncryptionSpec(Site::ESPEC_ENCRYPTED_);
    const QModelIndex index = indexOf(stored);
    VeskEPServerConfigurationDialog dialog(index, true, nullptr);
    dialog.show();
    expectShown(&dialog, {{"tcp", true}, {"tcpPort", 874}, {"connectToOldServer", true}});
    EXPECT_FALSE(child<QWidget>(&dialog, "ws")->isEnabled());
    EXPECT_FALSE(child<QWidget>(&dialog, "multiConnDisable")->isEnabled());
    press(dialog.saveButton());
    EXPECT_EQ(stored->protocol(), Site::PROTOCOL_TCP_);
    EXPECT_EQ(stored->portNumber(), 874);
    EXPECT_TRUE(stored->connectToOldServer1_2());

    VeskEPServerConfigurationDialog again(index, true, nullptr);
    again.show();
    tab(again, 3);
    click(child<QCheckBox>(&again, "connectToOldServer"));
    EXPECT_TRUE(child<QWidget>(&again, "ws")->isEnabled());
    EXPECT_TRUE(child<QWidget>(&again, "wsPort")->isEnabled());
    press(again.saveButton());
    EXPECT_FALSE(stored->connectToOldServer1_2());
}

// The old-server option follows the transport: WS and WSS disable it,
// the others offer it again; checked, it takes the multiple connections
// away.
TEST_F(SiteEditor, TheOldServerOptionIsOfferedOnlyWithoutWebSockets) {
    VeskEPServerConfigurationDialog dialog(QModelIndex(), false, nullptr);
    dialog.show();
    auto* oldServer = child<QCheckBox>(&dialog, "connectToOldServer");
    const struct {
        const char* transport;
        bool offered;
    } steps[] = {{"ws", false}, {"tcp", true}, {"wss", false}, {"kelv", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.transport);
        click(child<QRadioButton>(&dialog, step.transport));
        EXPECT_EQ(oldServer->isEnabled(), step.offered);
        EXPECT_FALSE(oldServer->isChecked());
    }
    tab(dialog, 3);
    click(oldServer);
    EXPECT_FALSE(child<QWidget>(&dialog, "multiConnDisable")->isEnabled());
    EXPECT_FALSE(child<QWidget>(&dialog, "multiConnCount")->isEnabled());
    click(oldServer);
    EXPECT_TRUE(child<QWidget>(&dialog, "multiConnDisable")->isEnabled());
    EXPECT_TRUE(child<QWidget>(&dialog, "multiConnCount")->isEnabled());
}

TEST_F(SiteEditor, SaveFollowsTheHostAndTheDirectoryRules) {
    VeskEPServerConfigurationDialog dialog(QModelIndex(), false, nullptr);
    dialog.show();
    type(&dialog, "host", "h");
    tab(dialog, 2);
    const struct {
        const char* local;
        const char* remote;
        bool saves;
    } cases[] = {
        {"", "", true},         {"documents", "", false}, {"/Users/me", "", true},
        {"", "C:\\data", true}, {"", "c:/data", true},    {"", "data", false},
        {"", "C:", false},      {"", "/srv", true},       {"/a", "D:\\x", true},
    };
    for (const auto& c : cases) {
        type(&dialog, "localInitial", c.local);
        type(&dialog, "remoteInitial", c.remote);
        EXPECT_EQ(dialog.saveButton()->isEnabled(), c.saves) << c.local << " | " << c.remote;
    }
    type(&dialog, "remoteInitial", "");
    tab(dialog, 0);
    child<QLineEdit>(&dialog, "host")->clear();
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
}

TEST_F(SiteEditor, RestoreDefaultsChangesTheControlsOnlyAndSaysSo) {
    auto* stored = Site::asEmpty(nullptr);
    stored->setId("{r}");
    stored->setHost("keep.example");
    stored->setProtocol(Site::PROTOCOL_KELV_);
    stored->setPortNumber(61000);
    stored->setEncryptionSpec(Site::ESPEC_PLAIN_);
    stored->setConnectToOldServer1_2(true);
    stored->setName("keep name");
    stored->setUsername("keeper");
    stored->setAuthenticationMethod(Site::AUTH_METHOD_PUBKEY_);
    stored->setKeyId("{k1}");
    stored->setPassword("kept-secret");
    stored->setLocalInitialDirectory("/srv/kept");
    stored->setKelvMssAutoDetection(false);
    stored->setKelvMssBytes(1400);
    stored->setWsEnableProxy(false);
    const QModelIndex index = indexOf(stored);
    VeskEPServerConfigurationDialog dialog(index, true, nullptr);
    dialog.show();
    QString shownText;
    kobtest::whenModal<QMessageBox>([&](QMessageBox* box) {
        shownText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    press(dialog.restoreDefaultsButton());
    EXPECT_EQ(shownText, QStringLiteral("The default configuration was restored."));
    expectShown(&dialog, {{"tcp", true},
                          {"tcpPort", 874},
                          {"kelvPort", 65520},
                          {"encryption", "encrypted"},
                          {"host", "keep.example"},
                          {"connectToOldServer", false},
                          {"label", "keep name"},
                          {"username", "keeper"},
                          {"authMethod", "pubkey_auth"},
                          {"privateKey", "{k1}"},
                          {"password", "kept-secret"},
                          {"mssAuto", true},
                          {"mss", 8956},
                          {"enableProxy", true},
                          {"localInitial", ""},
                          {"remoteCache", true}});
    EXPECT_EQ(stored->protocol(), Site::PROTOCOL_KELV_);
    EXPECT_EQ(stored->localInitialDirectory(), QStringLiteral("/srv/kept"));
    EXPECT_TRUE(stored->connectToOldServer1_2());
}

}  // namespace

namespace {

// The page's Private Key Manager button runs the key manager; a key deleted
// there leaves no key chosen, the agent option shown but off with its
// reason, and Save stores no key.
TEST_F(SiteEditor, AKeyDeletedInTheKeyManagerLeavesNoKeyChosen) {
    auto* stored = Site::asEmpty(nullptr);
    stored->setId("{d}");
    stored->setHost("d.example");
    stored->setAuthenticationMethod(Site::AUTH_METHOD_PUBKEY_);
    stored->setKeyId("{k1}");
    stored->setSshKeyAgent(true);
    const QModelIndex index = indexOf(stored);
    VeskEPServerConfigurationDialog dialog(index, true, nullptr);
    dialog.show();
    expectShown(&dialog, {{"privateKey", "{k1}"}, {"sshKeyAgent", true}});
    QString managerTitle;
    kobtest::whenModal<VeskEPKeyStoreDialog>([&](VeskEPKeyStoreDialog* manager) {
        managerTitle = manager->windowTitle();
        manager->reject();
        QObject holder;
        std::vector<VeskEPKey*> left{new VeskEPKey("{k2}", "pem key", "rsa", "2048", "", "", "",
                                                   "-----BEGIN RSA PRIVATE KEY-----", false, &holder)};
        ASSERT_TRUE(VeskPersistentUtility::saveKeys(left));
    });
    press(child<QPushButton>(&dialog, "keyManager"));
    EXPECT_EQ(managerTitle, QStringLiteral("Private Key Manager"));
    auto* keys = child<QComboBox>(&dialog, "privateKey");
    EXPECT_EQ(keys->currentIndex(), -1);
    EXPECT_EQ(keys->count(), 2);
    auto* agent = child<QCheckBox>(&dialog, "sshKeyAgent");
    EXPECT_TRUE(agent->isVisible());
    EXPECT_FALSE(agent->isEnabled());
    EXPECT_FALSE(agent->isChecked());
    EXPECT_EQ(agent->toolTip(), VeskUtility::formatConditionAvailableSshKeyAgent());
    press(dialog.saveButton());
    EXPECT_TRUE(stored->keyId().isEmpty());
    EXPECT_FALSE(stored->sshKeyAgent());

    // A site that opens with a key no longer stored shows the same.
    stored->setKeyId("{k1}");
    stored->setSshKeyAgent(true);
    VeskEPServerConfigurationDialog reopened(index, true, nullptr);
    reopened.show();
    EXPECT_EQ(child<QComboBox>(&reopened, "privateKey")->currentIndex(), -1);
    auto* again = child<QCheckBox>(&reopened, "sshKeyAgent");
    EXPECT_TRUE(again->isVisible());
    EXPECT_FALSE(again->isEnabled());
    EXPECT_FALSE(again->isChecked());
}

// Return presses Save once it is enabled, and no other button before.
TEST_F(SiteEditor, ReturnPressesSaveOnlyWhenTheSiteCanBeSaved) {
    VeskEPServerConfigurationDialog dialog(QModelIndex(), false, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* host = child<QLineEdit>(&dialog, "host");
    host->setFocus();
    QSignalSpy restored(dialog.restoreDefaultsButton(), &QPushButton::clicked);
    QSignalSpy cancelled(dialog.cancelButton(), &QPushButton::clicked);
    QTest::keyClick(host, Qt::Key_Return);
    EXPECT_EQ(restored.count(), 0);
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClicks(host, "r.example");
    QTest::keyClick(host, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.toConfiguration()->host(), QStringLiteral("r.example"));
}

// The same picture as the icon file, at the size a line edit shows it.
bool looksLike(const QIcon& icon, const char* file) {
    return icon.pixmap(16).toImage() == QIcon(QLatin1String(file)).pixmap(16).toImage();
}

// The window, the password's eye, the "Use ssh-agent" entry of the key list
// and the encryption row that follows the transport.
TEST_F(SiteEditor, TheEyeTheAgentEntryAndTheEncryptionRowFollowTheChoices) {
    VeskEPServerConfigurationDialog dialog(QModelIndex(), false, nullptr);
    dialog.show();
    EXPECT_TRUE(looksLike(dialog.windowIcon(), ":icons/Site.svg"));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog.tabWidget()->count(), 4);
    EXPECT_EQ(dialog.tabWidget()->tabText(3), QStringLiteral("Misc."));

    // The key list is filled, and usable, before public keys are chosen.
    EXPECT_TRUE(child<QWidget>(&dialog, "privateKey")->isEnabled());
    type(&dialog, "host", "e.example");
    auto* password = child<QLineEdit>(&dialog, "password");
    auto* eye = child<QAction>(&dialog, "passwordEye");
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(looksLike(eye->icon(), ":icons/Eye.svg"));
    eye->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(looksLike(eye->icon(), ":icons/EyeInvisible.svg"));
    eye->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(looksLike(eye->icon(), ":icons/Eye.svg"));

    // On the entry "Use ssh-agent" the check box stays hidden and Save
    // keeps its state, checked for a new site.
    choose(&dialog, "authMethod", Site::AUTH_METHOD_PUBKEY_);
    auto* keys = child<QComboBox>(&dialog, "privateKey");
    EXPECT_EQ(keys->currentIndex(), 0);
    EXPECT_EQ(keys->currentText(), VeskUtility::formatUseSshKeyAgent());
    EXPECT_FALSE(child<QWidget>(&dialog, "sshKeyAgent")->isVisible());
    EXPECT_TRUE(child<QWidget>(&dialog, "keyManager")->isVisible());
    expectScreenshot(&dialog, QStringLiteral("editor-fundamental-agent-entry"));

    click(child<QRadioButton>(&dialog, "wss"));
    auto* encryption = child<QComboBox>(&dialog, "encryption");
    EXPECT_FALSE(encryption->isVisible());
    click(child<QRadioButton>(&dialog, "tcp"));
    EXPECT_TRUE(encryption->isVisible());
    EXPECT_TRUE(encryption->isEnabled());
    EXPECT_EQ(encryption->currentText(), QStringLiteral("Safely encrypted"));
    EXPECT_FALSE(child<QWidget>(&dialog, "tlsLabel")->isVisible());

    press(dialog.saveButton());
    Site* site = dialog.toConfiguration();
    EXPECT_TRUE(site->keyId().isEmpty());
    EXPECT_TRUE(site->sshKeyAgent());
    EXPECT_EQ(site->protocol(), Site::PROTOCOL_TCP_);
    EXPECT_EQ(site->encryptionSpec(), Site::ESPEC_ENCRYPTED_);
}

}  // namespace

namespace {

// Without the optional Kelv rows (the preferences' default) Save stores MSS
// auto detection and the default buffer sizes, leaving the stored byte
// count alone; the WebSocket options follow the transport: the certificate
// option with WSS only, the proxy options with WS and WSS.
TEST_F(SiteEditor, WithoutTheKelvRowsSaveStoresTheirDefaultsAndTheWebSocketOptionsFollowTheTransport) {
    std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_NE(prefs, nullptr);
    prefs->setAdvancedKelvOptionsEnableMssConf(false);
    prefs->setAdvancedKelvOptionsEnableBufferConf(false);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(prefs.get()));
    auto* stored = Site::asEmpty(nullptr);
    stored->setId("{p}");
    stored->setHost("ws.example");
    stored->setProtocol(Site::PROTOCOL_WS_);
    stored->setPortNumber(80);
    stored->setKelvMssAutoDetection(false);
    stored->setKelvMssBytes(1400);
    stored->setKelvSendBufferSize("64M");
    stored->setKelvRecvBufferSize("32M");
    stored->setWsEnableProxy(true);
    stored->setWsUseProxyServer(true);
    const QModelIndex index = indexOf(stored);
    VeskEPServerConfigurationDialog dialog(index, true, nullptr);
    dialog.show();
    tab(dialog, 1);
    for (const char* hidden : {"mssAuto", "mss", "sendBuffer", "recvBuffer"}) {
        EXPECT_FALSE(child<QWidget>(&dialog, hidden)->isVisible()) << hidden;
    }
    const struct {
        const char* transport;
        bool kelv, certificate, proxy, proxyServer;
    } cases[] = {
        {"ws", false, false, true, true},    {"tcp", false, false, false, false}, {"wss", false, true, true, true},
        {"kelv", true, false, false, false}, {"ws", false, false, true, true},
    };
    for (const auto& c : cases) {
        tab(dialog, 0);
        click(child<QRadioButton>(&dialog, c.transport));
        tab(dialog, 1);
        EXPECT_EQ(child<QWidget>(&dialog, "congestion")->isEnabled(), c.kelv) << c.transport;
        EXPECT_EQ(child<QWidget>(&dialog, "ignoreCertificate")->isEnabled(), c.certificate) << c.transport;
        EXPECT_EQ(child<QWidget>(&dialog, "enableProxy")->isEnabled(), c.proxy) << c.transport;
        EXPECT_EQ(child<QWidget>(&dialog, "useProxyServer")->isEnabled(), c.proxyServer) << c.transport;
        EXPECT_EQ(child<QWidget>(&dialog, "proxyAddress")->isEnabled(), c.proxyServer) << c.transport;
    }
    // "Use a proxy server" follows "Enable HTTP proxy", the address its own box.
    click(child<QCheckBox>(&dialog, "enableProxy"));
    EXPECT_FALSE(child<QWidget>(&dialog, "useProxyServer")->isEnabled());
    EXPECT_FALSE(child<QWidget>(&dialog, "proxyAddress")->isEnabled());
    click(child<QCheckBox>(&dialog, "enableProxy"));
    click(child<QCheckBox>(&dialog, "useProxyServer"));
    EXPECT_FALSE(child<QWidget>(&dialog, "proxyAddress")->isEnabled());
    expectScreenshot(&dialog, QStringLiteral("editor-protocol-options-ws-no-kelv-rows"));

    press(dialog.saveButton());
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(stored->kelvMssAutoDetection());
    EXPECT_EQ(stored->kelvMssBytes(), 1400);
    EXPECT_EQ(stored->kelvSendBufferSize(), QStringLiteral("100M"));
    EXPECT_EQ(stored->kelvRecvBufferSize(), QStringLiteral("100M"));
    EXPECT_TRUE(stored->wsEnableProxy());
    EXPECT_FALSE(stored->wsUseProxyServer());
}

}  // namespace

namespace {

// Browse asks for a folder in the home folder; the user types a folder's
// name there and presses Return, and the answer fills the local initial
// directory, which Save stores. Escape in the folder dialog empties the
// field, which passes the rule, so Save stays available.
TEST_F(SiteEditor, BrowsePutsTheChosenFolderAndACancelEmptiesTheField) {
    const QString home = VeskPersistentUtility::homeLocation();
    const QString name = QStringLiteral("Local files");
    ASSERT_TRUE(QDir(home).mkpath(name));
    VeskEPServerConfigurationDialog dialog(QModelIndex(), false, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    type(&dialog, "host", "b.example");
    tab(dialog, 2);
    type(&dialog, "localInitial", "relative");
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    QString caption;
    QString startedIn;
    kobtest::whenModal<QFileDialog>([&](QFileDialog* files) {
        caption = files->windowTitle();
        startedIn = files->directory().absolutePath();
        EXPECT_TRUE(files->testOption(QFileDialog::ShowDirsOnly));
        auto* nameEdit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        QTest::keyClicks(nameEdit, name);
        QTest::keyClick(nameEdit, Qt::Key_Return);
        // A dialog still open fails the test rather than hang it.
        if (files->isVisible()) {
            ADD_FAILURE() << "Return left the folder dialog open";
            files->reject();
        }
    });
    press(child<QPushButton>(&dialog, "browse"));
    EXPECT_EQ(caption, QStringLiteral("Choose local folder to synchronize"));
    EXPECT_EQ(startedIn, QDir(home).absolutePath());
    const QString chosen = QDir(home).absoluteFilePath(name);
    EXPECT_EQ(shownBy(&dialog, "localInitial").toString(), chosen);
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    expectScreenshot(&dialog, QStringLiteral("editor-directories-browsed"));

    kobtest::whenModal<QFileDialog>([](QFileDialog* files) { QTest::keyClick(files, Qt::Key_Escape); });
    press(child<QPushButton>(&dialog, "browse"));
    EXPECT_TRUE(shownBy(&dialog, "localInitial").toString().isEmpty());
    EXPECT_TRUE(dialog.saveButton()->isEnabled());

    // Chosen again, and saved as shown.
    kobtest::whenModal<QFileDialog>([&](QFileDialog* files) {
        auto* nameEdit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        QTest::keyClicks(nameEdit, name);
        QTest::keyClick(nameEdit, Qt::Key_Return);
        if (files->isVisible()) files->reject();
    });
    press(child<QPushButton>(&dialog, "browse"));
    press(dialog.saveButton());
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.toConfiguration()->localInitialDirectory(), chosen);
}

}  // namespace
