/*
 * Gives each test its own server and window. The fixture makes a key, a certificate, a users file
 * and two folders, starts the server, reads its port from the first line it announces and only
 * then shows a window whose hooks answer a session's questions without a dialog. A test goes
 * through openSession, which connects with newSite and runs the event loop in waitListed, then
 * changes a folder with sh and compares paneNames with lsNames. The port, the paths and the window
 * are shared fixture state, valid only after SetUp has passed. The screenshot and header checks
 * are free functions that need only a widget.
 */
#pragma once
// A commander window against the real engine program and the test server
// (TCP, a document root of its own, a local folder beside it), the server
// key trusted; helpers to wait for a pane, to read a pane's names, to judge
// them by ls and to keep screenshots under the build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/main-window/QFileItem.h"
#include "client/main-window/VeskFileListModel.h"
#include "client/main-window/commander/VeskCommanderWindow.h"
#include "client/main-window/widgets/VeskFileListView.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace kobtest {

// Answers what a connection may ask in code, so that a test never stops at a question nobody is
// there to answer.
class TrustingListener : public zyrtpc::ZyrConnectListener {
public:
    // The name must be the one SetUp writes into the users file.
    bool onUsernameRequested(const std::string&, std::string& answer) override {
        answer = "cmdr-user";
        return true;
    }
    // Declines and leaves the answer untouched; newSite logs in with a password, so no passphrase
    // is needed.
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    // SetUp makes a new key for every test, so no earlier run can have made it known.
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kTrustNewKey;
    }
};

inline std::string enginePath() {
    return std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
}

// The names of a pane's rows in row order.
inline QStringList paneNames(const VeskFilePane* pane) {
    QStringList names;
    for (const QFileItem* item : pane->model()->items()) names << item->filename();
    return names;
}

// What ls -a says of a folder, "." left out, in ls's own order.
inline QStringList lsNames(const std::string& folder) {
    // The folder goes in as $1 (the second "sh" is $0), so blanks and quotes in it need no
    // escaping, and "--" keeps a leading dash from being read as an option. LC_ALL=C makes the
    // order bytewise whatever the user's locale.
    const auto run = zyrtest::runCommand({"sh", "-c", "LC_ALL=C ls -a1 -- \"$1\"", "sh", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    QStringList names = QString::fromStdString(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // ".." stays in the list, so a pane compared with it must have its parent row.
    names.removeAll(QStringLiteral("."));
    return names;
}

// Works on a copy, so the caller's list keeps its row order. Needed on both sides of a comparison
// with ls, which does not put folders first.
inline QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

constexpr int kMaxWidth = 1366;
constexpr int kMaxHeight = 768;

// Saves the widget as <build>/screenshots/<area>/<name>.png; fails when it
// is blank or larger than the screen.
inline void expectScreenshotIn(QWidget* window, const QString& area, const QString& name) {
    // Lets pending layout and show events run, so that the grab does not catch a half-arranged
    // window.
    QApplication::processEvents();
    const QPixmap pixmap = window->grab();
    const QString dir = QStringLiteral(ZYR_BUILD_DIR "/screenshots/") + area;
    QDir().mkpath(dir);
    EXPECT_TRUE(pixmap.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    // Takes the larger width and the larger height of the two: a frame of 1200x700 and a pixmap of
    // 1000x780 are judged as 1200x780, which fails on height. The frame counts the title bar; the
    // pixmap's size is in device pixels, so a display scaled by 2 doubles it.
    const QSize frame = window->frameGeometry().size().expandedTo(pixmap.size());
    EXPECT_LE(frame.width(), kMaxWidth) << name.toStdString();
    EXPECT_LE(frame.height(), kMaxHeight) << name.toStdString();
    const QImage image = pixmap.toImage();
    ASSERT_FALSE(image.isNull());
    // Blank is judged by the most frequent colour, whichever it is. An image of 1000x500 has
    // 500000 pixels, so at least 5001 must differ from that colour.
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    }
    qint64 most = 0;
    for (qint64 c : counts) most = std::max(most, c);
    const qint64 all = qint64(image.width()) * image.height();
    EXPECT_GT(all - most, all / 100) << name.toStdString() << " is blank";
}

inline void expectScreenshot(QWidget* window, const QString& name) {
    expectScreenshotIn(window, QStringLiteral("commander"), name);
}

// Fails when a header's text does not fit its section.
inline void expectHeadersFit(const VeskFileListView* view) {
    const QHeaderView* header = view->horizontalHeader();
    const QFontMetrics metrics(header->font());
    for (int i = 0; i < header->count(); ++i) {
        const QString text = view->model()->headerData(i, Qt::Horizontal).toString();
        // Strictly less, so a text 60 wide needs a section of at least 61. A hidden section has
        // size 0 and fails here.
        EXPECT_LT(metrics.horizontalAdvance(text), header->sectionSize(i)) << text.toStdString();
        // Wholly inside the pane, not behind its edge.
        EXPECT_GE(header->sectionViewportPosition(i), 0) << text.toStdString();
        // Positions are relative to the viewport and move with horizontal scrolling, so the view
        // must be wide enough for all its columns at once.
        EXPECT_LE(header->sectionViewportPosition(i) + header->sectionSize(i), header->viewport()->width())
            << text.toStdString();
    }
}

class Commander : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this function, so a derived SetUp must check HasFatalFailure()
    // before it uses the window.
    void SetUp() override {
        using namespace std::chrono_literals;
        ASSERT_TRUE(QFile::exists(QString::fromStdString(enginePath())));
        const std::string key = dir.file("key.pem"), cert = dir.file("cert.pem");
        // -nodes leaves the key without a passphrase, so the server can read it unattended. The
        // certificate names the IP address newSite connects to.
        ASSERT_EQ(zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                       "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                       "subjectAltName=IP:127.0.0.1"})
                      .status,
                  0);
        const std::string users = dir.write("users", "cmdr-user:cmdr-pw-77c2\n");
        root = dir.file("root");
        local = dir.file("local");
        QDir().mkpath(QString::fromStdString(root));
        QDir().mkpath(QString::fromStdString(local));
        // Port 0 has the system pick a free one, so that test programs running side by side do not
        // collide.
        server = std::make_unique<zyrtest::SpawnedProgram>(
            std::vector<std::string>{ZYR_TEST_SERVER, "127.0.0.1", "0", key, cert, users, "root=" + root, "terminal",
                                     "sessions=8"},
            dir.file("server.err"));
        const auto line = server->waitForLine("listening ", 30s);
        ASSERT_TRUE(line) << server->errorOutput();
        // From "listening 50123" the blank is found at 9, and the text from 10 on gives port
        // 50123.
        port = std::stoi(line->substr(line->find(' ') + 1));
        window = std::make_unique<VeskCommanderWindow>();
        window->setListenerFactory([](QWidget*) -> std::unique_ptr<zyrtpc::ZyrConnectListener> {
            return std::make_unique<TrustingListener>();
        });
        // The certificate is self-signed, so no known authority vouches for it. Set before the
        // first openSession, as the listener factory is.
        window->setSessionSetup([](VeskSessionWidget* widget) {
            widget->session()->setEnginePath(enginePath());
            widget->session()->setIgnoreUnknownCa(true);
        });
        window->show();
    }

    void TearDown() override {
        // The window goes first, so its sessions end while the server still runs. Also reached
        // after a failed SetUp, where resetting an empty pointer does nothing.
        window.reset();
        server.reset();
    }

    VeskEPServerConfiguration* newSite() {
        auto* site = new VeskEPServerConfiguration;
        site->setName(QStringLiteral("test server"));
        site->setHost(QStringLiteral("127.0.0.1"));
        site->setPortNumber(static_cast<quint16>(port));
        site->setUsername(QStringLiteral("cmdr-user"));
        site->setPassword(QStringLiteral("cmdr-pw-77c2"));
        site->setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
        site->setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        site->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        site->setLocalInitialDirectory(QString::fromStdString(local));
        return site;
    }

    // Opens a session tab and waits until its remote pane is listed.
    VeskSessionWidget* openSession() {
        VeskSessionWidget* opened = nullptr;
        // The signal has to come during doConnect, as opened is read right after it. The
        // connection is cut before returning because the lambda writes to a local variable.
        auto c = QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened,
                                  [&](VeskSessionWidget* w) { opened = w; });
        window->doConnect(newSite(), nullptr);
        QObject::disconnect(c);
        // Does not stop the test: the caller gets null when no tab opened, and the widget even
        // when its listing failed, so it must check for itself.
        EXPECT_NE(opened, nullptr);
        if (opened != nullptr) {
            EXPECT_TRUE(waitListed(opened)) << opened->remotePane()->findChild<QLabel*>("status")->text().toStdString();
        }
        return opened;
    }

    // Runs the event loop until the next remote listing of the widget has
    // arrived; true when it succeeded.
    static bool waitListed(VeskSessionWidget* widget, int ms = 20000) {
        bool done = false, ok = false;
        auto c1 = QObject::connect(widget, &VeskSessionWidget::remoteListed, [&](VeskSessionWidget*, bool good) {
            done = true;
            ok = good;
        });
        // A connection that failed brings no listing; this ends the wait at once with ok still
        // false.
        auto c2 = QObject::connect(widget, &VeskSessionWidget::connectFinished,
                                   [&](VeskSessionWidget*, bool connected, const QString&) {
                                       if (!connected) done = true;
                                   });
        // The result is not needed, since ok stays false on a timeout. Only signals sent after the
        // call count: a listing that arrived before it is not seen, so call this right after
        // asking for one.
        QTest::qWaitFor([&] { return done; }, ms);
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        return ok;
    }

    // The script is shell text, so pipes and redirections work in it, while the folder is passed
    // as an argument. A nonzero exit is recorded as a failure, but the test goes on with the
    // output.
    std::string sh(const std::string& folder, const std::string& script) {
        const auto run = zyrtest::runCommand({"sh", "-c", "cd \"$1\" && " + script, "sh", folder});
        EXPECT_EQ(run.status, 0) << script << "\n" << run.err;
        return run.out;
    }

    // Declared first and so destroyed last, after the server and the window that use files in it.
    zyrtest::TempDir dir;
    std::string root, local;
    int port = 0;
    std::unique_ptr<zyrtest::SpawnedProgram> server;
    std::unique_ptr<VeskCommanderWindow> window;
};

}  // namespace kobtest
