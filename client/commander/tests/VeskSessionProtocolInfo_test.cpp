// The protocol information of a real session against the test server,
// opened from the tab menu: the session's transport, security, server key,
// cipher and authentication as the engine negotiated them, and the report
// on the clipboard.
#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "client/commander/tests/CommanderTesting.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"
#include "client/session/widgets/dialogs/VeskAboutDialog.h"
#include "client/session/widgets/dialogs/VeskProtocolInfoDialog.h"
#include "client/session/widgets/VeskTabWidget.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace session_protocol_info_test {

using kobtest::Commander;

QString text(QWidget* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
    if (label == nullptr) {
        ADD_FAILURE() << "no label " << name;
        return QString();
    }
    return label->text();
}

// What the dialog showed and copied.
struct Shown {
    QMap<QString, QString> rows;
    QString report, confirmation;
};

// Opens the protocol information from the tab menu of the session, as a
// user does (a right-button press on its tab, a click on the entry), reads
// the dialog, copies its report and closes it.
Shown showFromTabMenu(VeskTabWidget* tabs, VeskSessionWidget* session) {
    Shown shown;
    const QPoint tab = tabs->tabBar()->tabRect(tabs->indexOf(session)).center();
    QTest::mousePress(tabs->tabBar(), Qt::RightButton, Qt::NoModifier, tab);
    QTest::mouseRelease(tabs->tabBar(), Qt::RightButton, Qt::NoModifier, tab);
    QMenu* menu = tabs->tabMenu();
    if (menu == nullptr) {
        ADD_FAILURE() << "no tab menu";
        return shown;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    kobtest::expectWindowScreenshot(menu, QStringLiteral(ZYR_BUILD_DIR "/screenshots/dialogs"),
                                    QStringLiteral("session-tab-menu"));
    QAction* info = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Server Protocol Info.")) info = action;
    }
    if (info == nullptr) {
        ADD_FAILURE() << "no protocol information entry";
        return shown;
    }
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<VeskProtocolInfoDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        shown.rows[QStringLiteral("title")] = dialog->windowTitle();
        for (const char* name : {"fileTransferProtocol", "securityProtocol", "transportProtocol", "serverKeyAlgorithm",
                                 "serverKeyFingerPrint", "encryptionCipher", "authenticationScheme"}) {
            shown.rows[QLatin1String(name)] = text(dialog, name);
        }
        kobtest::expectWindowScreenshot(dialog, QStringLiteral(ZYR_BUILD_DIR "/screenshots/dialogs"),
                                        QStringLiteral("protocol-info-session"));
        QApplication::clipboard()->clear();
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown.confirmation = box->text();
            box->accept();
        });
        auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("copyButton"));
        ASSERT_NE(copy, nullptr);
        QTest::mouseClick(copy, Qt::LeftButton);
        shown.report = QApplication::clipboard()->text();
        EXPECT_EQ(shown.report, dialog->clipboardText());
        dialog->accept();
    });
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(info).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 10000));
    return shown;
}

// The engine checks a server's bare key against the account's known hosts
// (in the home directory of the account, not $HOME): the test runs again in
// a child of a mount namespace of its own, with a private folder mounted
// over that home, so that the key it trusts is never recorded in the real
// one.
TEST_F(Commander, TheTabMenuShowsTheSessionsNegotiatedKeyCipherAndTransportAndCopiesThem) {
    const char* const name = "Commander.TheTabMenuShowsTheSessionsNegotiatedKeyCipherAndTransportAndCopiesThem";
    if (qEnvironmentVariableIsEmpty("KOB_PROTOCOL_INFO_CHILD")) {
        if (::geteuid() != 0 || !zyrtest::haveProgram("unshare")) GTEST_SKIP() << "needs root and unshare";
        const passwd* account = ::getpwuid(::geteuid());
        ASSERT_NE(account, nullptr);
        QDir().mkpath(QString::fromStdString(dir.file("account-home")));
        const auto child = zyrtest::runCommand(
            {"unshare", "-m", "--propagation", "private", "--", "sh", "-c",
             "mount --bind \"$1\" \"$2\" && exec env KOB_PROTOCOL_INFO_CHILD=1 \"$3\" --gtest_filter=\"$4\"", "sh",
             dir.file("account-home"), account->pw_dir, "/proc/" + std::to_string(::getpid()) + "/exe", name});
        EXPECT_EQ(child.status, 0) << child.out.substr(child.out.size() > 6000 ? child.out.size() - 6000 : 0)
                                   << child.err;
        EXPECT_NE(child.out.find("[       OK ] Commander.TheTabMenuShows"), std::string::npos);
        return;
    }
    // A server with a bare RSA key of its own (no certificate), so that the
    // session learns the key's fingerprint.
    const std::string key = dir.file("bare-key.pem");
    ASSERT_EQ(zyrtest::runCommand(
                  {"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key})
                  .status,
              0);
    // The server reads the public half beside the key.
    ASSERT_EQ(zyrtest::runCommand({"openssl", "pkey", "-in", key, "-pubout", "-out", key + ".pub"}).status, 0);
    const auto digest = zyrtest::runCommand(
        {"sh", "-c", "openssl pkey -in \"$1\" -pubout -outform DER | openssl dgst -sha256 -binary | base64", "sh",
         key});
    ASSERT_EQ(digest.status, 0) << digest.err;
    const QString fingerprint = QStringLiteral("SHA256:") + QString::fromStdString(digest.out).trimmed();
    auto bare = std::make_unique<zyrtest::SpawnedProgram>(
        std::vector<std::string>{ZYR_TEST_SERVER, "127.0.0.1", "0", key, "", dir.file("users"), "root=" + root,
                                 "terminal", "sessions=4"},
        dir.file("bare-server.err"));
    const auto line = bare->waitForLine("listening ", std::chrono::seconds(30));
    ASSERT_TRUE(line) << bare->errorOutput();
    port = std::stoi(line->substr(line->find(' ') + 1));

    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    const Shown shown = showFromTabMenu(window->tabWidget(), session);
    EXPECT_EQ(shown.rows.value(QStringLiteral("title")), QStringLiteral("Server and Protocol Information"));
    EXPECT_EQ(shown.rows.value(QStringLiteral("fileTransferProtocol")), QStringLiteral("ZYR"));
    EXPECT_EQ(shown.rows.value(QStringLiteral("transportProtocol")), QStringLiteral("TCP"));
    EXPECT_EQ(shown.rows.value(QStringLiteral("securityProtocol")), QStringLiteral("Session layer security by ZYR"));
    EXPECT_EQ(shown.rows.value(QStringLiteral("serverKeyAlgorithm")), QStringLiteral("RSA 2048"));
    EXPECT_EQ(shown.rows.value(QStringLiteral("serverKeyFingerPrint")), fingerprint);
    // The site offers AES-256 GCM first and the server takes it: the cipher
    // the session runs with, the padding part of the engine's text left out.
    EXPECT_EQ(shown.rows.value(QStringLiteral("encryptionCipher")), QStringLiteral("AES/GCM/AEAD"));
    EXPECT_EQ(shown.rows.value(QStringLiteral("authenticationScheme")), QStringLiteral("Password authentication"));
    EXPECT_EQ(shown.confirmation, QStringLiteral("The information was copied into the clipboard."));
    for (const QString& expected :
         {QStringLiteral("\nTransport protocol: TCP\n"), QStringLiteral("\nAlgorithm: RSA 2048\n"),
          QStringLiteral("\nFingerprints: ") + fingerprint + QLatin1Char('\n'),
          QStringLiteral("\nEncryption cipher: AES/GCM/AEAD\n")}) {
        EXPECT_TRUE(shown.report.contains(expected)) << expected.toStdString() << "\n" << shown.report.toStdString();
    }
    // Disconnected, the session has no security, key or cipher to show,
    // and its icon is the plain one.
    emit session->disconnectRequested(session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->session()->isConnected(); }, 30000));
    const Shown after = showFromTabMenu(window->tabWidget(), session);
    EXPECT_EQ(after.rows.value(QStringLiteral("securityProtocol")), QStringLiteral("None"));
    EXPECT_EQ(after.rows.value(QStringLiteral("serverKeyAlgorithm")), QString());
    EXPECT_EQ(after.rows.value(QStringLiteral("serverKeyFingerPrint")), QString());
    EXPECT_EQ(after.rows.value(QStringLiteral("encryptionCipher")), QStringLiteral("None or not detected (TLS)"));
    EXPECT_FALSE(session->isSecure());
    window->close();
}

// The window's menus hold their entries in order with their icons, none
// with a shortcut; Help > About opens the about dialog over the window.
TEST_F(Commander, TheMenusHoldTheirEntriesAndHelpOpensTheAboutDialog) {
    const QString sync = VeskUtility::formatSyncFolder(true);
    const QMap<QString, QStringList> expected{
        {"File", {"Start...", "", sync, "", "Exit"}},
        {"Settings", {"Site Manager...", "Private Key Manager...", "", "Preferences..."}},
        {"Help", {"Application Diagnostic", "", "Documentation", "Support", "", "Check for Updates", "", "About"}}};
    QStringList titles;
    QMenu* help = nullptr;
    for (QAction* entry : window->menuBar()->actions()) {
        titles << entry->text();
        QStringList texts;
        for (QAction* action : entry->menu()->actions()) {
            texts << (action->isSeparator() ? QString() : action->text());
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
            // Every entry has its icon but the diagnostic.
            if (!action->isSeparator()) {
                EXPECT_EQ(action->icon().isNull(), action->text() == QStringLiteral("Application Diagnostic"))
                    << action->text().toStdString();
            }
            if (action->text() == QStringLiteral("Check for Updates")) {
                EXPECT_FALSE(action->isEnabled());
            }
        }
        EXPECT_EQ(texts, expected.value(entry->text())) << entry->text().toStdString();
        if (entry->text() == QStringLiteral("Help")) help = entry->menu();
        entry->menu()->popup(window->mapToGlobal(QPoint(0, 0)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(entry->menu()));
        kobtest::expectScreenshot(entry->menu(), QStringLiteral("menu-") + entry->text().toLower());
        entry->menu()->hide();
    }
    EXPECT_EQ(titles, (QStringList{"File", "Settings", "Help"}));
    ASSERT_NE(help, nullptr);
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<VeskAboutDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->parentWidget(), window.get());
        kobtest::expectScreenshot(dialog, QStringLiteral("about-dialog"), QStringLiteral("dialogs"));
        dialog->accept();
    });
    help->actions().last()->trigger();
    EXPECT_EQ(title, QStringLiteral("About Morvex Selune dialog"));
}

// Settings > Preferences... and the tool bar's button open the preferences
// over the window, on its first category; Cancel writes nothing, and the
// dialog goes once the window's events run again.
TEST_F(Commander, SettingsPreferencesOpensTheDialogOverTheWindow) {
    const QString path = VeskPersistentUtility::preferencesPath();
    const QByteArray before = VeskPersistentUtility::loadByteArray(path);
    QAction* entry = nullptr;
    for (QAction* menu : window->menuBar()->actions()) {
        if (menu->text() != QStringLiteral("Settings")) continue;
        for (QAction* action : menu->menu()->actions()) {
            if (action->text() == QStringLiteral("Preferences...")) entry = action;
        }
    }
    ASSERT_NE(entry, nullptr);
    QToolButton* button = nullptr;
    for (QToolButton* candidate : window->findChildren<QToolButton*>()) {
        if (candidate->defaultAction() != nullptr && candidate->defaultAction()->text() == "Preferences...")
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"menu entry", [entry] { entry->trigger(); }},
        {"tool button", [button] { QTest::mouseClick(button, Qt::LeftButton); }}};
    for (const auto& [name, open] : openers) {
        QPointer<VeskPreferencesDialog> opened;
        QStringList categories;
        QString current;
        QTimer::singleShot(0, [&] {
            opened = qobject_cast<VeskPreferencesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->parentWidget(), window.get());
            EXPECT_EQ(opened->windowTitle(), QStringLiteral("Preferences"));
            const Qt::WindowFlags flags = opened->windowFlags();
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                  Qt::WindowContextHelpButtonHint));
            auto* list = opened->findChild<QTreeWidget*>(QStringLiteral("categories"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i) categories << list->topLevelItem(i)->text(0);
            current = list->currentItem() != nullptr ? list->currentItem()->text(0) : QString();
            kobtest::expectScreenshot(opened, QStringLiteral("commander-preferences"));
            QTest::mousePress(opened->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        });
        open();
        EXPECT_EQ(categories, (QStringList{"Languages", "Logging", "Transfer Control", "File Copy", "File Viewer",
                                           "Sync Folder", "Advanced"}))
            << name;
        EXPECT_EQ(current, QStringLiteral("Languages")) << name;
        EXPECT_EQ(VeskPersistentUtility::loadByteArray(path), before) << name << ": Cancel wrote the file";
        EXPECT_FALSE(opened.isNull()) << name << ": a dialog over a window is deleted later, not at once";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.isNull()) << name;
    }
}

}  // namespace session_protocol_info_test
