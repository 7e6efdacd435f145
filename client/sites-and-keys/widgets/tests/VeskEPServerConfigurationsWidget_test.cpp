// The site manager driven by Qt Test's events: create, edit, copy, delete,
// import (asking about weak settings) and export through its buttons, keys
// and the dialogs it opens, with screenshots of its windows.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QScrollBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QApplication>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationDialog.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationTableView.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationsWidget.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationStoreDialog.h"
#include "client/sites-and-keys/widgets/tests/FakeMainWindow.h"
#include "client/sites-and-keys/widgets/tests/SiteWindowTesting.h"

namespace {

using kobtest::buttonNamed;
using kobtest::child;
using kobtest::expectScreenshot;
using kobtest::press;
using kobtest::whenModal;
using Editor = VeskEPServerConfigurationDialog;

// A distinctive value, so that finding its bytes in an exported file can only mean that the
// password itself was written there.
const QString kSentinelPassword = QStringLiteral("sentinel-pw-51c9");

// Reads the saved sites from disk, not from the panel's model, so a test can tell a change that
// was stored from one that only shows in the list. Content that is no JSON object, or has no
// servers array, gives an empty array.
QJsonArray repositorySites() {
    const QByteArray bytes = VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath());
    return QJsonDocument::fromJson(bytes).object().value("servers").toArray();
}

// An unreadable file gives an empty array, so callers assert the size before they index into it.
QJsonArray fileSites(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QJsonArray();
    return QJsonDocument::fromJson(f.readAll()).object().value("servers").toArray();
}

// Runs the editor that the next action opens: the edit step, then Save (or
// Cancel).
void whenEditor(std::function<void(Editor*)> edit, bool save = true) {
    // The edit step is captured by value because it runs later, when the editor shows, after this
    // helper has returned. Call the helper before the action that opens the editor: a modal editor
    // holds that action until it closes.
    whenModal<Editor>([edit, save](Editor* editor) {
        edit(editor);
        press(save ? editor->saveButton() : editor->cancelButton());
        // A failed step above must not leave the test waiting on the editor.
        if (editor->isVisible()) {
            // This is reached, for example, when Save was still disabled: the press then does
            // nothing and the editor stays up.
            ADD_FAILURE() << "the editor stayed open";
            editor->reject();
        }
    });
}

// Types through key events, so the editor's own reactions to typing run, such as enabling Save. A
// missing field ends only this helper; the test that called it goes on.
void setText(QWidget* root, const char* name, const QString& text) {
    auto* edit = child<QLineEdit>(root, name);
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Answers the next message box whose title is given with the button, after
// a screenshot when it is named.
void answerBox(const QString& title, QMessageBox::StandardButton button, QString* text = nullptr,
               const QString& screenshot = QString()) {
    // The title is the filter, so a box with another title is not answered by mistake. This is
    // what lets two answers be armed together for boxes that come one after the other.
    whenModal<QMessageBox>(
        [button, text, screenshot](QMessageBox* box) {
            // Both parts of the message are joined by a line break and taken before the click
            // closes the box, so one search covers the whole wording.
            if (text) *text = box->text() + QLatin1Char('\n') + box->informativeText();
            if (!screenshot.isEmpty()) expectScreenshot(box, screenshot);
            box->button(button)->click();
        },
        [title](QMessageBox* box) { return box->windowTitle() == title; });
}

// Picks the file in the next file dialog.
void pickFile(const QString& path, std::function<void()> then = {}) {
    whenModal<QFileDialog>([path, then](QFileDialog* dialog) {
        // The follow-up runs before the dialog is accepted, because accepting it leads straight to
        // the boxes that the follow-up has to answer.
        if (then) then();
        dialog->selectFile(path);
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
}

class SiteManager : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts without a sites file, whatever an earlier one saved. A test that needs
        // stored sites writes them before it calls open().
        QFile::remove(VeskPersistentUtility::serverConfigurationsPath());
        ASSERT_TRUE(dir_.isValid());
    }
    // Can be called again within a test: the new dialog replaces the old one, and the panel and
    // view pointers are fetched anew. Mode 0 gives the bottom button the text Exit, mode 1 gives
    // it Close.
    void open(QWidget* mainWindow = nullptr, int closeButtonMode = 0) {
        dialog_ = std::make_unique<VeskServerConfigurationStoreDialog>(mainWindow, closeButtonMode, nullptr);
        dialog_->setWindowTitle("Site Manager");
        dialog_->show();
        panel_ = dialog_->serverConfigurationsWidget();
        view_ = panel_->view();
        // A click needs a window that is really on screen, since the row positions come from its
        // layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    // The login window's Export... entry: the panel's export for an outside
    // caller, whatever the buttons' state.
    void exportButtonOfTheMenu() { panel_->exportButtonOnPressed(dialog_.get()); }
    void clickRow(int row) {
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the view around it.
        const QRect rect = view_->visualRect(view_->model()->index(row, 0));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    QPushButton* button(const char* text) { return buttonNamed<QPushButton>(panel_, QLatin1String(text)); }
    // The description is the label inside the panel's group box. Both must exist, as neither
    // lookup is checked.
    QString info() { return panel_->findChild<QGroupBox*>()->findChild<QLabel*>()->text(); }
    // Gives the model's own object, not a copy. The row counts from 0 and is not checked, so
    // assert the row count first.
    VeskEPServerConfiguration* site(int row) { return panel_->model()->sites()[size_t(row)]; }

    QTemporaryDir dir_;
    std::unique_ptr<VeskServerConfigurationStoreDialog> dialog_;
    // Both pointers belong to the current dialog and dangle once dialog_ is reset or replaced.
    VeskEPServerConfigurationsWidget* panel_ = nullptr;
    VeskEPServerConfigurationTableView* view_ = nullptr;
};

TEST_F(SiteManager, CreatesEditsCopiesAndDeletesSites) {
    open();
    // With no sites file the list still has one row, the one that creates a new site.
    ASSERT_EQ(view_->model()->rowCount(), 1);
    EXPECT_NE(buttonNamed<QPushButton>(panel_, "Exit"), nullptr);
    // These five act on a selected site, and nothing is selected yet.
    for (const char* off : {"Clone...", "Edit...", "Delete", "Export...", "Connect"}) {
        EXPECT_FALSE(button(off)->isEnabled()) << off;
    }
    expectScreenshot(dialog_.get(), "site-manager-empty");

    // A click on the new-site row opens the editor for a new site.
    whenEditor([](Editor* editor) {
        // Save starts disabled. The press at the end of whenEditor works only because the typing
        // below has enabled it.
        EXPECT_FALSE(editor->saveButton()->isEnabled());
        setText(editor, "host", "one.example");
        // The label field is on the fourth tab, which is brought to the front before typing. The
        // first tab is restored so that the screenshot shows it.
        editor->tabWidget()->setCurrentIndex(3);
        setText(editor, "label", "first");
        editor->tabWidget()->setCurrentIndex(0);
        expectScreenshot(editor, "site-editor-new");
    });
    clickRow(0);
    ASSERT_EQ(view_->model()->rowCount(), 2);
    EXPECT_TRUE(view_->selectedIndexesEx().isEmpty());
    // One site was created but two entries are stored: the new-site row is saved as entry 0 and
    // the new site follows as entry 1.
    ASSERT_EQ(repositorySites().size(), 2);
    EXPECT_EQ(repositorySites()[1].toObject().value("host").toString(), QStringLiteral("one.example"));

    clickRow(1);
    // The description starts with the label and the host, here "first" and "one.example".
    EXPECT_TRUE(info().contains("first one.example")) << info().toStdString();
    for (const char* on : {"Clone...", "Edit...", "Delete", "Export...", "Connect"}) {
        EXPECT_TRUE(button(on)->isEnabled()) << on;
    }
    // Short outlines fit: no scroll bar under them.
    QApplication::processEvents();
    EXPECT_FALSE(view_->horizontalScrollBar()->isVisible());
    expectScreenshot(dialog_.get(), "site-manager-selected");

    whenEditor([](Editor* editor) {
        EXPECT_EQ(child<QLineEdit>(editor, "host")->text(), QStringLiteral("one.example"));
        setText(editor, "host", "uno.example");
    });
    press(button("Edit..."));
    // The model, the file and the description are checked one by one, since each could keep the
    // old host while the others change.
    EXPECT_EQ(site(1)->host(), QStringLiteral("uno.example"));
    EXPECT_EQ(repositorySites()[1].toObject().value("host").toString(), QStringLiteral("uno.example"));
    EXPECT_TRUE(info().contains("uno.example"));

    // Return edits the selected site; a cancelled editor changes nothing.
    whenEditor([](Editor* editor) { setText(editor, "host", "not.saved"); }, false);
    // The false above makes whenEditor press Cancel, so the typed host has to be dropped with the
    // editor.
    QTest::keyClick(view_, Qt::Key_Return);
    EXPECT_EQ(site(1)->host(), QStringLiteral("uno.example"));

    // Clone opens an editor already filled from the selected site, and it is saved here unchanged.
    whenEditor([](Editor* editor) { EXPECT_EQ(child<QLineEdit>(editor, "label")->text(), QStringLiteral("first")); });
    press(button("Clone..."));
    ASSERT_EQ(view_->model()->rowCount(), 3);
    // Two sites may share a name. The id tells them apart, so the copy needs a new one.
    EXPECT_EQ(site(2)->name(), site(1)->name());
    EXPECT_NE(site(2)->id(), site(1)->id());
    EXPECT_EQ(repositorySites().size(), 3);

    // Select all takes every row but the first.
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_A, Qt::ControlModifier);
    // Of three rows two are selected; the new-site row stays out and so cannot be deleted along
    // with the others.
    EXPECT_EQ(view_->selectedIndexesEx().size(), 2);
    QString asked;
    answerBox("Confirmation", QMessageBox::Cancel, &asked, "site-delete-confirmation");
    // The key only asks. After Cancel all three rows remain, and so does the selection that the
    // Delete button uses next.
    QTest::keyClick(view_, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_TRUE(asked.contains("Do you want to delete the selected 2 sites ?")) << asked.toStdString();
    EXPECT_EQ(view_->model()->rowCount(), 3);
    answerBox("Confirmation", QMessageBox::Ok);
    press(button("Delete"));
    ASSERT_EQ(view_->model()->rowCount(), 1);
    EXPECT_EQ(repositorySites().size(), 1);
    // Deleting the selected rows leaves nothing selected, which disables the button again and
    // brings back the placeholder text.
    EXPECT_FALSE(button("Delete")->isEnabled());
    EXPECT_EQ(info(), VeskEPServerConfigurationsWidget::placeholderText());
}

TEST_F(SiteManager, ImportAsksAboutWeakSettingsAndExportLeavesPasswordsOut) {
    {
        // The block ends before the dialog opens, so the panel gets the site from the saved file
        // and not from this object.
        QObject holder;
        auto* stored = VeskEPServerConfiguration::asEmpty(&holder);
        stored->setId("{p}");
        stored->setName("with password");
        stored->setHost("p.example");
        stored->setPassword(kSentinelPassword);
        stored->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations({stored}));
    }
    const QString weak = dir_.filePath("weak.json");
    {
        // The last entry is the weak setting that the import has to ask about; the question must
        // name both the site and the certificate.
        QJsonObject site{{"id", "{i}"},       {"name", "lax"},     {"host", "lax.example"},
                         {"protocol", "wss"}, {"portNumber", 443}, {"wssIgnoreServerCertificate", true}};
        QFile f(weak);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"servers", QJsonArray{site}}}).toJson());
    }
    open();
    QString question;
    // Three windows follow each other from one press: the file dialog, the question and the result
    // box. Each answer is armed before its window can appear. Capturing by reference works because
    // press returns only when the import is over.
    pickFile(weak, [&] {
        answerBox("Weak site settings", QMessageBox::No, &question, "site-import-weak-settings");
        answerBox("Imported", QMessageBox::Ok);
    });
    press(button("Import..."));
    EXPECT_TRUE(question.contains("lax") && question.contains("certificate")) << question.toStdString();
    // The list holds just the stored site and the imported one. A saved file without a new-site
    // entry gets none, so row 0 is an ordinary site here.
    ASSERT_EQ(view_->model()->rowCount(), 2);
    EXPECT_EQ(site(1)->name(), QStringLiteral("lax"));
    // No still imports the site, but with the weak setting turned off, both in the model and in
    // the saved file.
    EXPECT_FALSE(site(1)->wssIgnoreServerCertificate());
    EXPECT_FALSE(repositorySites()[1].toObject().value("wssIgnoreServerCertificate").toBool());

    // A cancelled question imports nothing and shows no result box.
    pickFile(weak, [&] { answerBox("Weak site settings", QMessageBox::Cancel); });
    press(button("Import..."));
    EXPECT_EQ(view_->model()->rowCount(), 2);

    clickRow(0);
    const QString out = dir_.filePath("export.json");
    pickFile(out, [] { answerBox("Exported", QMessageBox::Ok); });
    press(button("Export..."));
    // Only the selected site is exported, although the list has two.
    ASSERT_EQ(fileSites(out).size(), 1);
    EXPECT_EQ(fileSites(out)[0].toObject().value("id").toString(), QStringLiteral("{p}"));
    const QByteArray exported = VeskPersistentUtility::loadByteArray(out);
    // The raw bytes are searched, so the password would be found under any key. The next check
    // does the same for the form in which the sites file stores it.
    EXPECT_FALSE(exported.contains(kSentinelPassword.toUtf8()));
    EXPECT_FALSE(exported.contains(repositorySites()[0].toObject().value("password").toString().toUtf8()));
    std::vector<VeskEPServerConfiguration*> back;
    // Loading the export back shows that it is still a valid sites file, one whose password is
    // simply empty.
    ASSERT_TRUE(VeskPersistentUtility::loadServerConfigurations(back, out, nullptr, true));
    EXPECT_TRUE(back[0]->password().isEmpty());
    // The sites were loaded without a parent, so the test has to release them itself.
    VeskPersistentUtility::deleteServerConfigurations(back);
    // The export must leave the password out of the file without clearing it in the site that the
    // list still uses.
    EXPECT_EQ(site(0)->password(), kSentinelPassword);
    expectScreenshot(dialog_.get(), "site-manager-imported");
}

// The class name of a message box or editor that an action opened, closed
// as soon as it shows; empty when the action opened none. File dialogs are
// left to their own helper.
template <class Action>
QString modalOpenedBy(Action action) {
    QString opened;
    // A modal window keeps action() from returning, so only a timer that fires inside the window's
    // own event loop can notice and close it. The timer is declared after the string it writes to
    // and is therefore destroyed before it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || qobject_cast<QFileDialog*>(modal)) return;
        // The name is read before the close. If the action opens several windows in turn, the last
        // one is reported.
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    watch.start(5);
    action();
    QCoreApplication::processEvents();
    return opened;
}

TEST_F(SiteManager, ListKeysFailedImportAndAnExportOfNothing) {
    {
        QObject holder;
        std::vector<VeskEPServerConfiguration*> stored;
        // The letter inside the braces also makes the host: "{a}" gives id[1] = 'a' and the host
        // "a.example".
        for (const char* id : {"{a}", "{b}"}) {
            stored.push_back(VeskEPServerConfiguration::asEmpty(&holder));
            stored.back()->setId(id);
            stored.back()->setHost(QStringLiteral("%1.example").arg(id[1]));
        }
        ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(stored));
    }
    open();
    // Both rows are stored sites, so row 0 can be selected and moved away from like any other.
    ASSERT_EQ(view_->model()->rowCount(), 2);
    clickRow(0);
    view_->setFocus();
    // The keypad's Enter opens no editor; Down reports the site selected
    // before the key moves the selection.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(view_, Qt::Key_Enter, Qt::KeypadModifier); }), QString());
    QModelIndex reported;
    QObject::connect(view_, &VeskEPServerConfigurationTableView::pressedByKeyUpDown,
                     [&](const QModelIndex& index) { reported = index; });
    QTest::keyClick(view_, Qt::Key_Down);
    EXPECT_EQ(reported.row(), 0);
    // The signal carried row 0 while the selection has moved on to row 1, so a receiver must not
    // take the reported index for the new selection.
    EXPECT_EQ(view_->selectedIndex().row(), 1);
    // Escape with Shift is no cancel; Escape alone clears the selection.
    QTest::keyClick(view_, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(view_->selectedIndexesEx().size(), 1);
    QTest::keyClick(view_, Qt::Key_Escape);
    EXPECT_TRUE(view_->selectedIndexesEx().isEmpty());
    // The button is disabled without a selection, so the next step calls the panel's export
    // directly.
    EXPECT_FALSE(button("Export...")->isEnabled());

    // An export with nothing selected writes nothing and says nothing.
    const QString out = dir_.filePath("nothing.json");
    // Should the export get as far as a file dialog, it receives a usable path; a missing file
    // then means that nothing was written, not that the dialog was cancelled.
    pickFile(out);
    EXPECT_EQ(modalOpenedBy([&] { exportButtonOfTheMenu(); }), QString());
    EXPECT_FALSE(QFile::exists(out));

    const QString broken = dir_.filePath("broken.json");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This is well-formed JSON with the wrong shape: servers is an object where the import
        // expects an array.
        f.write(R"({"servers": {"id": "{x}"}})");
    }
    QString text;
    pickFile(broken, [&] { answerBox("Import failed.", QMessageBox::Ok, &text); });
    press(button("Import..."));
    EXPECT_TRUE(text.startsWith("Importing site configurations was failed.")) << text.toStdString();
    // A failed import leaves the two sites in the list as they were.
    EXPECT_EQ(view_->model()->rowCount(), 2);
}

TEST_F(SiteManager, ConnectHandsTheMainWindowItsOwnCopyOfTheSite) {
    {
        QObject holder;
        auto* stored = VeskEPServerConfiguration::asEmpty(&holder);
        stored->setId("{c}");
        stored->setHost("c.example");
        ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations({stored}));
    }
    // Without a main window Connect does nothing and the dialog stays.
    open();
    clickRow(0);
    press(button("Connect"));
    EXPECT_TRUE(dialog_->isVisible());

    FakeMainWindow main;
    // Replaces the first dialog with one that knows a main window; the same click and press now
    // have an effect.
    open(&main);
    clickRow(0);
    press(button("Connect"));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    ASSERT_NE(main.connected, nullptr);
    EXPECT_EQ(main.connected->id(), QStringLiteral("{c}"));
    // The main window must not hold the model's object, which goes away with the dialog. Resetting
    // the dialog and then reading the host proves that the copy lives on.
    EXPECT_NE(main.connected.get(), site(0));
    dialog_.reset();
    EXPECT_EQ(main.connected->host(), QStringLiteral("c.example"));
}

// Opened from a main window that has sessions, the bottom button reads
// Close; the description names the site's key and its transport options.
TEST_F(SiteManager, DescribesTheSelectedSiteAndClosesFromAMainWindow) {
    {
        QObject holder;
        // The site refers to its key by id only. The key has to be stored as well for the
        // description to show its name, "deploy key".
        ASSERT_TRUE(VeskPersistentUtility::saveKeys({new VeskEPKey("{k}", "deploy key", "ed25519", "", "", "", "",
                                                                   VeskEPKey::OPENSSH_BEGIN_LINE_, false, &holder)}));
        auto* kelv = VeskEPServerConfiguration::asEmpty(&holder);
        kelv->setId("{kv}");
        kelv->setName("kelv site");
        kelv->setHost("k.example");
        kelv->setUsername("kim");
        kelv->setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_);
        kelv->setKeyId("{k}");
        kelv->setProtocol(VeskEPServerConfiguration::PROTOCOL_KELV_);
        kelv->setPortNumber(65520);
        kelv->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_PLAIN_);
        kelv->setKelvCongestionControlMode(VeskEPServerConfiguration::KELV_CC_FAIR_FAST_);
        auto* wss = VeskEPServerConfiguration::asEmpty(&holder);
        wss->setId("{ws}");
        // The long name makes the outline wider than the list, which the scroll bar checks further
        // down depend on.
        wss->setName("a site whose name is long enough to reach the edge of the list");
        wss->setHost("w.example");
        wss->setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        wss->setProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_);
        wss->setPortNumber(443);
        wss->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        // Each of these options adds text to the description: the certificate line, the proxy
        // state, its address with the port, and the bypass list.
        wss->setWssIgnoreServerCertificate(true);
        wss->setWsEnableProxy(true);
        wss->setWsUseProxyServer(true);
        wss->setWsProxyServerAddress("proxy.example");
        wss->setWsProxyServerPortNumber(3128);
        wss->setWsProxyServerBypassList("a.example;b.example");
        ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations({kelv, wss}));
    }
    open(nullptr, 1);
    auto* close = buttonNamed<QPushButton>(panel_, "Close");
    ASSERT_NE(close, nullptr);
    // QIcon has no equality operator, so the icons are compared as images drawn at the same size.
    EXPECT_EQ(close->icon().pixmap(16).toImage(), QIcon(":icons/Close.svg").pixmap(16).toImage());
    EXPECT_EQ(dialog_->windowIcon().pixmap(16).toImage(), QIcon(":icons/SiteManager.svg").pixmap(16).toImage());

    clickRow(0);
    // The text reads name, user@host, login method with the key's name, then protocol/port and
    // encryption. The options after the blank line come from the site itself, so the check below
    // looks for the congestion mode's name separately.
    EXPECT_EQ(info(), QStringLiteral("kelv site kim@k.example\npublic key auth (deploy key)\nkelv/65520 plain\n\n") +
                          site(0)->toProtocolOptions())
        << info().toStdString();
    EXPECT_TRUE(info().endsWith("fair_fast") || info().contains("fair_fast, ")) << info().toStdString();
    clickRow(1);
    // Without a user name the host stands alone, with no "@" before it.
    EXPECT_EQ(info(), QStringLiteral("a site whose name is long enough to reach the edge of the list w.example\n"
                                     "password auth\nwss/443 encrypted\n\nIgnore server certificates.\n"
                                     "Proxy ON\nproxy.example:3128\nbypass list a.example;b.example"))
        << info().toStdString();
    // Neither the long outline nor the wrapped description is cut off: the
    // list scrolls to the outline's end, the label is as tall as its lines.
    QApplication::processEvents();
    EXPECT_GT(view_->columnWidth(0), view_->viewport()->width());
    EXPECT_TRUE(view_->horizontalScrollBar()->isVisible());
    // The scroll range is exactly the part that does not fit: a column of 520 pixels in a viewport
    // of 380 would give a maximum of 140.
    EXPECT_EQ(view_->horizontalScrollBar()->maximum(), view_->columnWidth(0) - view_->viewport()->width());
    auto* label = panel_->findChild<QGroupBox*>()->findChild<QLabel*>();
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    expectScreenshot(dialog_.get(), "site-manager-described");

    // A double click edits the site under the mouse.
    QString edited;
    // Row 1 is still selected from above, so reading the host of row 0 shows that the double click
    // follows the mouse and not the earlier selection.
    whenEditor([&](Editor* editor) { edited = child<QLineEdit>(editor, "host")->text(); }, false);
    const QRect first = view_->visualRect(view_->model()->index(0, 0));
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseDClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_EQ(edited, QStringLiteral("k.example"));

    press(close);
    EXPECT_FALSE(dialog_->isVisible());
}

// The site manager dialog as the menus and the tray open it; the panel's
// buttons act at the press of the mouse, before its release.
TEST_F(SiteManager, TheDialogIsTitledAndBoundedAndItsButtonsActAtThePress) {
    QString title;
    Qt::WindowFlags flags;
    QSize maximum, size;
    bool editorAtPress = false;
    // s_exec blocks until the dialog closes, so the dialog is examined from inside this callback
    // and the values are kept for the checks afterwards.
    whenModal<VeskServerConfigurationStoreDialog>([&](VeskServerConfigurationStoreDialog* dialog) {
        title = dialog->windowTitle();
        flags = dialog->windowFlags();
        maximum = dialog->maximumSize();
        size = dialog->size();
        QPushButton* create = buttonNamed<QPushButton>(dialog->serverConfigurationsWidget(), "New...");
        // Armed before the mouse goes down, because the editor opens within the press event. A
        // button that waited for the release would no longer be down when the editor shows.
        whenModal<Editor>([&](Editor* editor) {
            editorAtPress = create->isDown();
            editor->reject();
        });
        // Returns only after the editor was rejected; the release then ends the click.
        QTest::mousePress(create, Qt::LeftButton);
        QTest::mouseRelease(create, Qt::LeftButton);
        // Ends s_exec, whose result below is therefore Rejected.
        dialog->reject();
    });
    EXPECT_EQ(VeskServerConfigurationStoreDialog::s_exec(nullptr, 0, nullptr), QDialog::Rejected);
    EXPECT_EQ(title, QStringLiteral("Site Manager"));
    // Qt adds the system menu that a close button needs.
    EXPECT_EQ(flags & ~Qt::WindowSystemMenuHint,
              Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    EXPECT_EQ(maximum, QSize(400, 500));
    // The dialog opens at its maximum size, so it can be made smaller but not larger.
    EXPECT_EQ(size, QSize(400, 500));
    EXPECT_TRUE(editorAtPress);
}

// A login window as the panel sees it: the panel's host, which asks it to
// reload the sites.
class FakeLoginWindow : public QWidget {
    Q_OBJECT

signals:
    // Emitting this is all the test does to trigger a reload. Q_OBJECT inside a .cpp file is the
    // reason for the .moc include at the end.
    void reloadServerConfigurationsRequested();
};

// In the login window the panel reloads the list when asked, and Exit
// closes the window.
TEST_F(SiteManager, InTheLoginWindowItReloadsWhenAskedAndExitClosesTheWindow) {
    FakeLoginWindow login;
    // The login window is the parent, so it deletes the panel when the test ends.
    auto* panel = new VeskEPServerConfigurationsWidget(&login, &login, 0);
    panel->setup();
    auto* layout = new QVBoxLayout(&login);
    layout->addWidget(panel);
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    ASSERT_EQ(panel->model()->rowCount(), 1);
    {
        QObject holder;
        auto* stored = VeskEPServerConfiguration::asEmpty(&holder);
        stored->setId("{r}");
        stored->setHost("r.example");
        ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations({stored}));
    }
    emit login.reloadServerConfigurationsRequested();
    ASSERT_EQ(panel->model()->rowCount(), 1);
    // The row count is 1 before and after the reload, so only the host shows that the stored site
    // has replaced the new-site row.
    EXPECT_EQ(panel->model()->sites()[0]->host(), QStringLiteral("r.example"));
    EXPECT_EQ(panel->findChild<QGroupBox*>()->findChild<QLabel*>()->text(),
              VeskEPServerConfigurationsWidget::placeholderText());
    press(buttonNamed<QPushButton>(panel, "Exit"));
    EXPECT_FALSE(login.isVisible());
}

}  // namespace

#include "VeskEPServerConfigurationsWidget_test.moc"
