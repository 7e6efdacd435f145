// What start-up tells the user: a missing or unrunnable engine in plain
// words, once that site passwords cannot be saved without a keyring, and
// nothing at all about a missing system tray; and what it writes into the
// client log as the preferences ask.
#include "client/app/VeskStartup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "client/app/VeskSystemTrayIcon.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskLocale.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestInFreshProcess.h"
#include "testsupport/qt/KobWidgetTesting.h"

TEST(VeskStartup, AMissingOrUnrunnableEngineIsToldInPlainWords) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("zyr-terminal-proxy");
    EXPECT_TRUE(kob::engineProblem(missing).contains("is missing")) << kob::engineProblem(missing).toStdString();
    QFile plain(missing);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(kob::engineProblem(missing).contains("cannot be run"));
    EXPECT_TRUE(kob::engineProblem(dir.path()).contains("cannot be run")) << "a folder is no program";
    plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(kob::engineProblem(missing).isEmpty());
}

// The tests run without a session bus, so without a keyring: the first
// password kept tells the user, after the call has returned; later ones
// do not. Run in a process of its own by the next test: told once a
// process, the notice may have gone to an earlier test of this one.
TEST(VeskStartupChild, APasswordThatCannotBeSavedIsToldOnce) {
    if (qgetenv("KOB_STARTUP_CHILD") != "keyring")
        GTEST_SKIP() << "run by VeskStartup.APasswordThatCannotBeSavedIsToldOnce";
    kob::installUserNotices();
    QStringList told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->windowTitle() + ": " + box->text();
            if (told.size() == 1) {
                kobtest::expectWindowScreenshot(box, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"),
                                                QStringLiteral("keyring-unavailable"));
            }
            box->accept();
        }
    });
    answer.start(10);
    VeskSitePasswordKeyring::setPassword("{site-a}", "first");
    EXPECT_TRUE(told.isEmpty()) << "told during the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
    VeskSitePasswordKeyring::setPassword("{site-b}", "second");
    ASSERT_TRUE(VeskSitePasswordKeyring::waitForAnswers());
    QTest::qWait(200);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told.front().startsWith("Passwords are not saved: No system keyring is available."))
        << told.front().toStdString();
    VeskSitePasswordKeyring::removePassword("{site-a}");
    VeskSitePasswordKeyring::removePassword("{site-b}");
}

TEST(VeskStartup, APasswordThatCannotBeSavedIsToldOnce) {
    const auto run = zyrtest::runTestInFreshProcess("VeskStartupChild.APasswordThatCannotBeSavedIsToldOnce",
                                                    "KOB_STARTUP_CHILD", "keyring");
    EXPECT_TRUE(run.passed()) << run.output;
}

// An unknown configuration location is news, told in an information box;
// a file that could not be written is a warning.
TEST(VeskStartup, ARepositoryFailureIsToldInABoxOfItsKind) {
    kob::installUserNotices();
    QList<QMessageBox::Icon> icons;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&icons] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            icons << box->icon();
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok) << box->text().toStdString();
            box->accept();
        }
    });
    answer.start(10);
    VeskPersistentUtility::reportLocationUnknown("load_prefs", "Preferences loading failed");
    VeskPersistentUtility::reportSaveFailed("save_prefs", "Preferences saving failed", "/nowhere/preferences.json");
    EXPECT_EQ(icons, QList<QMessageBox::Icon>({QMessageBox::Information, QMessageBox::Warning}));
    VeskPersistentUtility::setMessageNotifier(nullptr);
}

namespace {

// The client log after a start-up in a child process with the given
// preferences file and one warning after it; null when no log was made.
QByteArray logOfStartUp(const QByteArray& preferences) {
    const QString config = VeskPersistentUtility::appConfigurationLocation();
    const QString log = VeskPersistentUtility::appLocalDataLocation() + "/Morvex Selune dialog.log";
    QDir(VeskPersistentUtility::appLocalDataLocation()).removeRecursively();
    QDir().mkpath(config);
    QFile file(config + "/preferences.json");
    if (!file.open(QIODevice::WriteOnly) || file.write(preferences) != preferences.size()) return "not written";
    file.close();
    const int code = zyrtest::inChild([] {
        kob::prepareApplication();
        qWarning("kob::test a warning after start-up");
        return 0;
    });
    if (code != 0) return "the start-up failed";
    QFile written(log);
    if (!written.open(QIODevice::ReadOnly)) return QByteArray();
    return written.readAll();
}

}  // namespace

TEST(VeskStartup, TheLogHoldsTheStartUpLinesOnlyWhenTheLevelIsExactlyDebug) {
    const QByteArray debug = logOfStartUp(R"({"logLevel": "debug"})");
    const QList<QByteArray> lines = debug.split('\n');
    ASSERT_GE(lines.size(), 8) << debug.toStdString();
    EXPECT_EQ(lines[0], "kob::main ...");
    // No language in the file: the program's own on a machine set to none.
    const QLocale locale = VeskLocale::defaultOrProgramLanguage().locale();
    EXPECT_EQ(lines[1], QStringLiteral("kob::main locale_determined QLocale::%1 / QLocale::%2 / \"%3\"")
                            .arg(QMetaEnum::fromType<QLocale::Country>().valueToKey(locale.territory()),
                                 QMetaEnum::fromType<QLocale::Language>().valueToKey(locale.language()), locale.name())
                            .toUtf8());
    for (const char* line :
         {"kob::main home_determined \"", "kob::main app_conf_location_determined \"",
          "kob::main app_local_data_location_determined \"", "kob::main app_data_location_determined \"",
          "kob::main app_location_determined \"", "kob::main icon_theme ", "kob::test a warning after start-up"}) {
        EXPECT_TRUE(debug.contains(line)) << line;
    }
    for (const QByteArray& level : {QByteArray(R"({"logLevel": "Debug"})"), QByteArray(R"({"logLevel": "normal"})")}) {
        const QByteArray normal = logOfStartUp(level);
        EXPECT_EQ(normal, "kob::test a warning after start-up\n") << level.toStdString();
    }
}

TEST(VeskStartup, WithTheApplicationLogOffNoLogIsMade) {
    EXPECT_TRUE(logOfStartUp(R"({"logLevel": "debug", "applicationLog": false})").isNull());
    EXPECT_FALSE(QFile::exists(VeskPersistentUtility::appLocalDataLocation() + "/Morvex Selune dialog.log"));
}

namespace {
QStringList warnings;
void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg) warnings << text;
}
}  // namespace

// The offscreen platform has no system tray, as Xvfb has none: the icon is
// made all the same, keeps the start time for the diagnostic and carries
// its menu, and nothing warns of the missing tray.
TEST(VeskStartup, WithoutASystemTrayTheIconKeepsItsStartTimeWithoutAWarning) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(VeskSystemTrayIcon::applicationStarted().isValid()) << "before setup";
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    const QDateTime before = QDateTime::currentDateTime();
    VeskSystemTrayIcon::setup();
    ASSERT_NE(VeskSystemTrayIcon::instance(), nullptr);
    const QDateTime started = VeskSystemTrayIcon::applicationStarted();
    EXPECT_TRUE(started.isValid());
    EXPECT_GE(started, before);
    EXPECT_LE(started, QDateTime::currentDateTime());
    EXPECT_EQ(VeskSystemTrayIcon::instance()->toolTip(), "Morvex Selune dialog");
    ASSERT_NE(VeskSystemTrayIcon::instance()->contextMenu(), nullptr);
    EXPECT_EQ(VeskSystemTrayIcon::instance()->contextMenu()->actions().size(), 5);
    VeskSystemTrayIcon::doShowMessage("title", "text");
    VeskSystemTrayIcon::bindLoginWindow(nullptr);
    VeskSystemTrayIcon::teardown();
    EXPECT_EQ(VeskSystemTrayIcon::instance(), nullptr);
    EXPECT_FALSE(VeskSystemTrayIcon::applicationStarted().isValid()) << "after teardown";
    VeskSystemTrayIcon::doShowMessage("title", "text");
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The translation is looked up in the bundle's resources beside the
// program: a Japanese locale, with or without its territory, finds
// kob_ja.qm there; a locale without a file keeps the source texts.
TEST(VeskStartup, TheTranslationComesFromTheBundleForTheLocale) {
    VeskPersistentUtility::initFromPath(QByteArray(ZYR_BUILD_DIR) +
                                        "/Applications/Morvex Selune dialog.app/Contents/MacOS/Morvex Selune dialog");
    const struct {
        const char* locale;
        QString sites;
    } cases[] = {{"ja_JP", QStringLiteral("サイト")}, {"ja", QStringLiteral("サイト")}, {"de_DE", "Sites"}};
    for (const auto& c : cases) {
        QTranslator* translator = kob::installTranslation(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(QCoreApplication::translate("LoginWindow", "Sites"), c.sites) << c.locale;
        EXPECT_TRUE(QCoreApplication::removeTranslator(translator)) << "installed also without a file";
        delete translator;
    }
    VeskPersistentUtility::init();
}

// A box's standard buttons speak the language the client's own translation
// was found for (Qt's translation of it beside the client's), and stay in
// the source language with the rest when none was.
TEST(VeskStartup, StandardButtonsSpeakTheLanguageOfTheClientsTranslation) {
    VeskPersistentUtility::initFromPath(QByteArray(ZYR_BUILD_DIR) +
                                        "/Applications/Morvex Selune dialog.app/Contents/MacOS/Morvex Selune dialog");
    const struct {
        const char* locale;
        QString yes, cancel;
    } cases[] = {{"ja_JP", QStringLiteral("はい(&Y)"), QStringLiteral("キャンセル")},
                 {"ja", QStringLiteral("はい(&Y)"), QStringLiteral("キャンセル")},
                 {"de_DE", "&Yes", "Cancel"},
                 {"en_US", "&Yes", "Cancel"}};
    for (const auto& c : cases) {
        QTranslator* own = kob::installTranslation(QLocale(QString::fromLatin1(c.locale)));
        QTranslator* qt = kob::installQtTranslation(*own);
        QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), c.yes) << c.locale;
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), c.cancel) << c.locale;
        if (qt != nullptr) EXPECT_TRUE(QCoreApplication::removeTranslator(qt));
        delete qt;
        QCoreApplication::removeTranslator(own);
        delete own;
    }
    VeskPersistentUtility::init();
}

// Writing to a pipe whose reader has gone fails with an error once the
// start-up has run, instead of ending the program.
TEST(VeskStartup, AClosedPipeIsAnErrorNotTheEndOfTheProgram) {
    const int code = zyrtest::inChild([] {
        ::signal(SIGPIPE, SIG_DFL);
        kob::prepareApplication();
        int ends[2];
        if (::pipe(ends) != 0) return 2;
        ::close(ends[0]);
        const ssize_t written = ::write(ends[1], "x", 1);
        return written < 0 && errno == EPIPE ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << "a child killed by SIGPIPE gives -101";
}
