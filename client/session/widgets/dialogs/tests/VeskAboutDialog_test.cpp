// The about dialog: the engine's versions read from its version line on a
// thread of its own (the window shows at once, the engine is reaped and no
// pipe stays open), OpenSSL's and libwebsockets' versions as the libraries
// the client runs with report them, and the report on the clipboard.
#include <gtest/gtest.h>
#include <libwebsockets.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

#include "client/session/widgets/dialogs/VeskAboutDialog.h"
#include "client/session/widgets/dialogs/tests/DialogTesting.h"
#include "client/shell/VeskPersistentUtility.h"

namespace about_dialog_test {

using dialogtest::child;

const QString kBundleProgram = QStringLiteral("/Applications/Morvex Selune dialog.app/Contents/MacOS/");

// Runs the dialogs of one test as if the client had been started from the
// bundle under the given prefix (empty: the default application location),
// so that they run the engine program of that bundle.
struct BundleAt {
    explicit BundleAt(const QString& prefix) {
        VeskPersistentUtility::initFromPath(
            (prefix + kBundleProgram + QStringLiteral("Morvex Selune dialog")).toUtf8());
    }
    ~BundleAt() { VeskPersistentUtility::init(); }
};

// A stand-in engine under a prefix of its own that prints the given line
// once the test releases it (until then it waits, as a slow engine would).
struct FakeEngine {
    QTemporaryDir dir;
    explicit FakeEngine(const QString& line) {
        EXPECT_TRUE(dir.isValid());
        const QString folder = dir.path() + kBundleProgram;
        QDir().mkpath(folder);
        QFile script(folder + QStringLiteral("zyr-terminal-proxy"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.02; done\nprintf '%s\\n' '%2'\n")
                         .arg(releaseFile(), line)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString releaseFile() const { return dir.filePath(QStringLiteral("released")); }
    void release() const {
        QFile released(releaseFile());
        EXPECT_TRUE(released.open(QIODevice::WriteOnly));
    }
    void hold() const { QFile::remove(releaseFile()); }
};

QString text(QWidget* dialog, const char* name) {
    return child<QLabel>(dialog, QString::fromLatin1(name))->text();
}

bool waitForEngine(VeskAboutDialog* dialog) {
    return QTest::qWaitFor([&] { return dialog->engineVersionsKnown(); }, 20000);
}

// The pipes this process holds open.
int openPipes() {
    int pipes = 0;
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files)) {
        char target[64] = {};
        const QByteArray path = QStringLiteral("/proc/self/fd/%1").arg(fd).toUtf8();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "pipe:", 5) == 0) {
            ++pipes;
        }
    }
    return pipes;
}

// The processes whose parent is this one, zombies included.
QStringList children() {
    QStringList found;
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QString line = QString::fromUtf8(stat.readAll());
        const QStringList fields = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 1 && fields[1] == self) found << pid + QLatin1Char(' ') + fields[0];
    }
    return found;
}

// What an outside program prints, or an empty text.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(AboutDialog, ParsesTheEngineVersionLine) {
    struct Case {
        const char* banner;
        const char* engine;
        const char* library;
        const char* kelv;
    };
    const Case cases[] = {
        {"zyr-terminal-proxy 0.10.1_5 / Linux (ZYR 4.3.2.1 Kelv2 2.0.7)\n", "0.10.1_5", "4.3.2.1", "2.0.7"},
        {"", "", "", ""},
        {"zyr-terminal-proxy 0.10.1_5 Linux", "", "", ""},
        {"proxy/ Linux (ZYR 1.2.3.4 Kelv2 5)", "", "", ""},
        {"zyr-terminal-proxy 1.0 / Linux (no keywords)", "1.0", "", ""},
        // Two blanks after the keyword: the empty part clears it.
        {"p 1.0 / Linux (ZYR  1.2.3.4 Kelv2 5)", "1.0", "", "5"},
        // A keyword inside a longer part counts, and is never a value.
        {"p 1.0 / L (xZYRx 7 kelvin 8)", "1.0", "7", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        QString engine, library, kelv;
        VeskAboutDialog::_parseBanner(QString::fromLatin1(c.banner), engine, library, kelv);
        EXPECT_EQ(engine, QLatin1String(c.engine));
        EXPECT_EQ(library, QLatin1String(c.library));
        EXPECT_EQ(kelv, QLatin1String(c.kelv));
    }
    EXPECT_EQ(VeskAboutDialog::_parseOpensslBanner(QStringLiteral("OpenSSL 3.1.0 14 Mar 2023")), "3.1.0");
    EXPECT_EQ(VeskAboutDialog::_parseOpensslBanner(QStringLiteral("openSSL 3.0.15 3 Sep 2024")), "3.0.15");
    EXPECT_EQ(VeskAboutDialog::_parseOpensslBanner(QStringLiteral("LibreSSL 3.8.2")), QString());
    EXPECT_EQ(VeskAboutDialog::_parseOpensslBanner(QStringLiteral("OpenSSL  ")), QString());
    // libwebsockets appends "-" and its build's hash, which a build may lack.
    EXPECT_EQ(VeskAboutDialog::_parseLibwebsocketsVersion(QStringLiteral("4.1.6-")), "4.1.6");
    EXPECT_EQ(VeskAboutDialog::_parseLibwebsocketsVersion(QStringLiteral("4.3.2-v4.3.2-12-gabc")),
              "4.3.2-v4.3.2-12-gabc");
    EXPECT_EQ(VeskAboutDialog::_parseLibwebsocketsVersion(QStringLiteral("4.2 ")), "4.2");
    EXPECT_EQ(VeskAboutDialog::_parseLibwebsocketsVersion(QStringLiteral("-")), QString());
}

TEST(AboutDialog, ShowsTheVersionsOfTheRunningEngineAndOfTheLinkedLibraries) {
    const QString engine = QStringLiteral(ZYR_BUILD_DIR) + kBundleProgram + QStringLiteral("zyr-terminal-proxy");
    ASSERT_TRUE(QFile::exists(engine));
    const QString line = run(engine, {QStringLiteral("--version")});
    const QRegularExpressionMatch parts =
        QRegularExpression(QStringLiteral("^.* (\\S+) / \\S+ \\(ZYR (\\S+) Kelv2 (\\S+)\\)$")).match(line);
    ASSERT_TRUE(parts.hasMatch()) << line.toStdString();

    // OpenSSL's command names the library it runs with after "Library:"
    // when that differs from the one it was built with.
    QString openssl = run(QStringLiteral("openssl"), {QStringLiteral("version")});
    ASSERT_FALSE(openssl.isEmpty()) << "openssl is missing";
    if (openssl.contains(QLatin1String("(Library: "))) openssl = openssl.section(QStringLiteral("(Library: "), 1);
    const QString lws =
        run(QStringLiteral("pkg-config"), {QStringLiteral("--modversion"), QStringLiteral("libwebsockets")});
    ASSERT_FALSE(lws.isEmpty()) << "pkg-config knows no libwebsockets";

    BundleAt bundle(QStringLiteral(ZYR_BUILD_DIR));
    VeskAboutDialog dialog;
    dialogtest::showAndWait(&dialog);
    ASSERT_TRUE(waitForEngine(&dialog));
    EXPECT_EQ(text(&dialog, "engineVersion"), parts.captured(1));
    EXPECT_EQ(text(&dialog, "zyrLibraryVersion"), parts.captured(2));
    EXPECT_EQ(text(&dialog, "kelvVersion"), parts.captured(3));
    EXPECT_EQ(text(&dialog, "opensslVersion"), openssl.section(QLatin1Char(' '), 1, 1));
    EXPECT_EQ(text(&dialog, "opensslVersion"),
              QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)).section(QLatin1Char(' '), 1, 1));
    const QString linked = VeskAboutDialog::_parseLibwebsocketsVersion(QString::fromLatin1(lws_get_library_version()));
    EXPECT_EQ(text(&dialog, "libwebsocketsVersion"), linked);
    EXPECT_FALSE(linked.endsWith(QLatin1Char('-'))) << linked.toStdString();
    // pkg-config tells the version as the library does, dash and all.
    EXPECT_TRUE(text(&dialog, "libwebsocketsVersion").startsWith(VeskAboutDialog::_parseLibwebsocketsVersion(lws)))
        << lws.toStdString();
    for (const char* fixed : {"3.1.0", "modified by us"}) {
        EXPECT_FALSE(dialog.clipboardText().contains(QLatin1String(fixed))) << fixed;
    }
    // Outside the default location the command row is shown, with its
    // prefix.
    EXPECT_TRUE(text(&dialog, "applicationCommand").endsWith(QStringLiteral(" (prefix ") + ZYR_BUILD_DIR + ")"));
    dialogtest::expectScreenshot(&dialog, QStringLiteral("about"));

    QApplication::clipboard()->clear();
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("The information was copied into the clipboard."));
        box->accept();
    });
    dialogtest::press(child<QPushButton>(&dialog, QStringLiteral("copyButton")));
    const QString report = QApplication::clipboard()->text();
    EXPECT_EQ(report, dialog.clipboardText());
    EXPECT_TRUE(report.endsWith(QStringLiteral("\nZYR client proxy: ") + parts.captured(1))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\nopenssl: ") + text(&dialog, "opensslVersion") + QLatin1Char('\n')));
    EXPECT_TRUE(report.contains(QStringLiteral("\nlibwebsockets: ") + linked + QLatin1Char('\n')));
}

TEST(AboutDialog, TheWindowDoesNotWaitForTheEngineWhichIsReapedWithItsPipe) {
    const FakeEngine fake(QStringLiteral("zyr-terminal-proxy 9.8.7 / Linux (ZYR 1.2.3.4 Kelv2 5.6)"));
    BundleAt bundle(fake.dir.path());
    const int pipesBefore = openPipes();
    ASSERT_TRUE(children().isEmpty()) << children().join(QLatin1Char(',')).toStdString();

    // The engine answers nothing until it is released: the window shows
    // and says so meanwhile.
    auto dialog = std::make_unique<VeskAboutDialog>();
    dialogtest::showAndWait(dialog.get());
    EXPECT_EQ(text(dialog.get(), "engineVersion"), QStringLiteral("..."));
    EXPECT_FALSE(child<QPushButton>(dialog.get(), QStringLiteral("copyButton"))->isEnabled());
    dialogtest::expectScreenshot(dialog.get(), QStringLiteral("about-engine-pending"));
    EXPECT_FALSE(dialog->engineVersionsKnown());

    fake.release();
    ASSERT_TRUE(waitForEngine(dialog.get()));
    EXPECT_EQ(text(dialog.get(), "engineVersion"), QStringLiteral("9.8.7"));
    EXPECT_EQ(text(dialog.get(), "zyrLibraryVersion"), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(text(dialog.get(), "kelvVersion"), QStringLiteral("5.6"));
    EXPECT_TRUE(child<QPushButton>(dialog.get(), QStringLiteral("copyButton"))->isEnabled());
    dialog.reset();

    // A dialog closed while its engine still runs: the engine is waited
    // for and reaped all the same, and its answer goes nowhere.
    fake.hold();
    auto early = std::make_unique<VeskAboutDialog>();
    ASSERT_TRUE(QTest::qWaitFor([] { return !children().isEmpty(); }, 60000));
    early.reset();
    fake.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return children().isEmpty() && openPipes() == pipesBefore; }, 20000))
        << children().join(QLatin1Char(',')).toStdString() << " " << openPipes() << " pipes";
}

TEST(AboutDialog, AtTheDefaultLocationWithoutAnEngineTheRowsShowDashes) {
    BundleAt bundle{QString()};
    ASSERT_TRUE(VeskPersistentUtility::isDefaultAppLocation()) << VeskPersistentUtility::actualAppPath().toStdString();
    VeskAboutDialog dialog;
    dialogtest::showAndWait(&dialog);
    ASSERT_TRUE(waitForEngine(&dialog));
    for (const char* name : {"engineVersion", "zyrLibraryVersion", "kelvVersion"}) {
        EXPECT_EQ(text(&dialog, name), QStringLiteral("-")) << name;
    }
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("applicationCommand")), nullptr);
    const QString report = dialog.clipboardText();
    EXPECT_TRUE(report.contains(QStringLiteral("\nApplication command: ") + kBundleProgram +
                                QStringLiteral("Morvex Selune dialog\n\n-- Linked libraries and softwares -----")));
    EXPECT_TRUE(report.startsWith(QStringLiteral("[About Morvex Selune dialog]\nVersion ")));
    EXPECT_TRUE(
        report.contains(QStringLiteral(")\n\n-- Help information -------------------------------------------\n")));
    EXPECT_TRUE(
        report.contains(QStringLiteral("\n\n-- System information -----------------------------------------\n")));
    EXPECT_TRUE(report.endsWith(QStringLiteral("\nZYR client proxy: -")));
}

}  // namespace about_dialog_test
