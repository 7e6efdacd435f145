// The connect-progress dialog: its progress lines, and the engine's
// questions asked on a thread of their own (as the engine client's event
// dispatcher asks them) while the GUI thread answers.
#include "client/app/VeskConnectDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "testsupport/qt/KobWidgetTesting.h"

using Decision = zyrtpc::ZyrConnectListener::HostKeyDecision;

namespace {

// Runs question on a thread and keeps the GUI thread processing events
// (calling gui on it once the question shows) until it has returned.
template <class T>
T askFromThread(const std::function<T()>& question, const std::function<void()>& gui) {
    auto answer = std::async(std::launch::async, question);
    bool guiDone = false;
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QApplication::processEvents();
        if (!guiDone) {
            gui();
            guiDone = true;
        }
    }
    return answer.get();
}

// Processes events until the input line shows (the question reached the GUI).
void untilAsked(VeskConnectDialog& dialog) {
    for (int i = 0; i < 400 && dialog.inputLine()->isHidden(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(dialog.inputLine()->isHidden());
}

// A dialog that counts the aborts its Cancel, Escape and closing ask for.
struct CountedAborts {
    VeskConnectDialog dialog;
    int aborts = 0;
    CountedAborts() {
        dialog.setConnectAborter([this] { ++aborts; });
    }
};

}  // namespace

TEST(VeskConnectDialog, ProgressLinesFollowTheEventsAndIgnoreThoseOutOfOrder) {
    VeskConnectDialog dialog;
    dialog.onConnectionNegotiated("h", 0, "", "");  // before connecting: nothing
    dialog.onSessionNegotiated(0, "AES", "", "");   // before authentication: nothing
    dialog.onHostnameResolving("example.org");
    dialog.onConnecting("example.org");
    dialog.onConnectionNegotiated("example.org", 0, "TLS_AES_256", "");
    dialog.onConnectionNegotiated("example.org", 1, "", "");  // a failed one is not counted
    dialog.onConnectionNegotiated("example.org", 0, "", "");
    dialog.onAuthenticating();
    dialog.onAuthenticationNegotiated(true, "u", 0);
    dialog.onSessionNegotiated(0, "AES", "", "");
    dialog.onSessionNegotiated(0, "", "", "");  // a second session line: nothing
    QApplication::processEvents();
    EXPECT_EQ(dialog.progressLines(), (QStringList{"Resolving the host name of 'example.org' ...",
                                                   "Connecting to example.org ... connected (secure) 2",
                                                   "Authenticating ... ok", "Session is negotiated (secure)."}));
    EXPECT_TRUE(dialog.sessionNegotiatedNotified());
}

// The window before any event: 300 pixels wide at most, OK hidden,
// disabled and the default button, Cancel shown. A connection without a
// cipher reads "connected"; an authentication that did not complete gets
// no "ok", and then no session line shows.
TEST(VeskConnectDialog, StartsWithCancelOnlyAndShowsAnUnfinishedAuthenticationAsSuch) {
    VeskConnectDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.maximumWidth(), 300);
    EXPECT_EQ(dialog.width(), 300);
    EXPECT_TRUE(dialog.okButton()->isHidden());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.okButton()->isDefault());
    EXPECT_TRUE(dialog.cancelButton()->isVisible());
    EXPECT_TRUE(dialog.inputLine()->isHidden());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    dialog.onConnecting("example.org");
    dialog.onConnectionNegotiated("example.org", 0, "", "");
    dialog.onConnectionNegotiated("example.org", 0, "", "");
    dialog.onAuthenticating();
    dialog.onAuthenticationNegotiated(false, "u", 0x9008);
    dialog.onSessionNegotiated(0, "", "", "");
    QApplication::processEvents();
    EXPECT_EQ(dialog.progressLines(), (QStringList{"Connecting to example.org ... connected 2", "Authenticating ..."}));
    EXPECT_FALSE(dialog.sessionNegotiatedNotified());
}

// The outcome is told once: a cancelled connect in its information box,
// and a second outcome shows nothing more.
TEST(VeskConnectDialog, TheOutcomeIsToldOnce) {
    VeskConnectDialog dialog;
    dialog.open();
    kobtest::BoxAnswers boxes;
    dialog.onFinished(false, true, false, 0x9FFD);
    dialog.onFinished(false, false, true, 0x9008);
    QApplication::processEvents();
    EXPECT_EQ(boxes.titles, QStringList{"Connection canceled"});
    EXPECT_EQ(boxes.texts, QStringList{"Connecting to the server is canceled by user operation."});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    VeskConnectDialog connected;
    connected.open();
    kobtest::BoxAnswers none;
    connected.onFinished(true, false, false, 0);
    connected.onFinished(false, false, false, 0x9001);
    QApplication::processEvents();
    EXPECT_TRUE(none.titles.isEmpty());
    EXPECT_TRUE(connected.isConnected());
    EXPECT_TRUE(connected.isVisible());
}

TEST(VeskConnectDialog, AnsweredQuestionsReturnTheTextAndACancelledOneCancels) {
    VeskConnectDialog dialog;
    dialog.show();
    std::string username;
    const bool answered = askFromThread<bool>([&] { return dialog.onUsernameRequested("h", username); },
                                              [&] {
                                                  untilAsked(dialog);
                                                  EXPECT_EQ(dialog.promptLabel()->text(), "Username:");
                                                  EXPECT_FALSE(dialog.okButton()->isEnabled());
                                                  dialog.inputLine()->insert(QString::fromUtf8("jörg"));
                                                  EXPECT_TRUE(dialog.okButton()->isEnabled());
                                                  QTest::keyClick(dialog.inputLine(), Qt::Key_Return);
                                              });
    EXPECT_TRUE(answered);
    EXPECT_EQ(username, "jörg");

    // A password question shows its prompt, masks the text, and Escape
    // cancels it: the caller is told, and the dialog counts the connect as
    // cancelled.
    std::string password = "untouched";
    const bool given = askFromThread<bool>([&] { return dialog.onPassphraseRequested("h", "jörg", "", password); },
                                           [&] {
                                               untilAsked(dialog);
                                               EXPECT_EQ(dialog.promptLabel()->text(), "Password:");
                                               EXPECT_EQ(dialog.inputLine()->echoMode(), QLineEdit::Password);
                                               QTest::keyClicks(dialog.inputLine(), "sentinel-secret");
                                               QTest::keyClick(&dialog, Qt::Key_Escape);
                                           });
    EXPECT_FALSE(given);
    EXPECT_TRUE(dialog.wasCanceled());
    EXPECT_TRUE(dialog.inputLine()->text().isEmpty());
}

// A password asked again follows a refused one, and says so; a failed
// connect says what the engine said, and a server not reached is named.
TEST(VeskConnectDialog, ARefusedPasswordAndAFailedConnectAreToldInTheEnginesWords) {
    VeskConnectDialog asking;
    asking.show();
    QStringList prompts;
    for (int round = 0; round < 2; ++round) {
        std::string password;
        ASSERT_TRUE(askFromThread<bool>([&] { return asking.onPassphraseRequested("h", "u", "", password); },
                                        [&] {
                                            untilAsked(asking);
                                            prompts << asking.promptLabel()->text();
                                            QTest::keyClicks(asking.inputLine(), "pw");
                                            QTest::keyClick(asking.inputLine(), Qt::Key_Return);
                                        }));
    }
    EXPECT_EQ(prompts, (QStringList{"Password:", "Permission denied, please try again.\nPassword:"}));

    struct Case {
        bool authFailed;
        quint16 reason;
        QStringList said;
        QString shot;
    };
    for (const Case& c :
         {Case{true, 0x9008, {"authentication failure", "Authentication was failed."}, "connect-failed-authentication"},
          Case{false, 0xB002, {"Connecting was failed.", "127.0.0.1:9"}, "connect-failed"},
          // The server gave up on a login whose question was still open.
          Case{false,
               0x9FFB,
               {"The server stopped waiting for the login", "Please connect again."},
               "connect-failed-server-stopped-waiting"}}) {
        VeskConnectDialog dialog;
        dialog.setServer("127.0.0.1", 9);
        dialog.show();
        QString text;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&text, &c] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                kobtest::expectWindowScreenshot(box, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"), c.shot);
                box->accept();
            }
        });
        poll.start(10);
        dialog.onFinished(false, false, c.authFailed, c.reason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 10000));
        for (const QString& part : c.said) EXPECT_TRUE(text.contains(part)) << text.toStdString();
        EXPECT_EQ(text.contains("127.0.0.1:9"), !c.authFailed) << text.toStdString();
    }
}

// The text of the box a failed connect shows (saved as shot), once the
// dialog is told the outcome.
QString failureBoxText(VeskConnectDialog& dialog, quint16 reason, const QString& shot) {
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&text, &shot] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            kobtest::expectWindowScreenshot(box, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"), shot);
            box->accept();
        }
    });
    poll.start(10);
    dialog.onFinished(false, false, false, reason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 10000));
    return text;
}

// An HTTP proxy's question asks the user name, then the password (hidden),
// under the engine's words for the proxy; typed credentials are kept in the
// site's keyring item once the connect succeeds and answer the next
// connect's question unasked; kept ones the proxy refused are removed, and
// the box says the proxy refused them instead of guessing at the server.
TEST(VeskConnectDialog, AProxysCredentialsAreAskedKeptAndForgottenWhenRefused) {
    const QString id = VeskSitePasswordKeyring::proxyCredentialsId(QStringLiteral("{proxy-site}"));
    const std::string question = "Login as for an HTTP proxy (127.0.0.1:3128) of office:";
    auto ask = [&](VeskConnectDialog& dialog, std::string& user, std::string& password,
                   const std::function<void()>& gui) {
        return askFromThread<bool>(
            [&] { return dialog.onProxyCredentialsRequested("127.0.0.1:3128", question, user, password); }, gui);
    };
    {
        VeskConnectDialog typed;
        typed.setProxyCredentialsId(id);
        typed.show();
        std::string user, password;
        QStringList prompts;
        QList<QLineEdit::EchoMode> echoes;
        ASSERT_TRUE(ask(typed, user, password, [&] {
            for (const char* text : {"carol", "sentinel-proxy-pw"}) {
                untilAsked(typed);
                prompts << typed.promptLabel()->text();
                echoes << typed.inputLine()->echoMode();
                if (echoes.size() == 2) {
                    kobtest::expectWindowScreenshot(&typed, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"),
                                                    QStringLiteral("connect-proxy-password"));
                }
                QTest::keyClicks(typed.inputLine(), text);
                QTest::keyClick(typed.inputLine(), Qt::Key_Return);
            }
        }));
        EXPECT_EQ(user, "carol");
        EXPECT_EQ(password, "sentinel-proxy-pw");
        EXPECT_EQ(prompts, (QStringList{QString::fromStdString(question) + "\nUser name:", "Password for the proxy:"}));
        EXPECT_EQ(echoes, (QList<QLineEdit::EchoMode>{QLineEdit::Normal, QLineEdit::Password}));
        EXPECT_FALSE(VeskSitePasswordKeyring::known(id).has_value());
        typed.onFinished(true, false, false, 0);
        ASSERT_TRUE(VeskSitePasswordKeyring::waitForAnswers());
    }
    EXPECT_EQ(VeskSitePasswordKeyring::known(id).value_or(QString()), "carol:sentinel-proxy-pw");

    VeskConnectDialog kept;
    kept.setProxyCredentialsId(id);
    kept.setServer("127.0.0.1", 9);
    kept.show();
    // Answered with nobody typing.
    std::string user, password;
    ASSERT_TRUE(ask(kept, user, password, [] {}));
    EXPECT_EQ(user, "carol");
    EXPECT_EQ(password, "sentinel-proxy-pw");
    kept.onConnectionNegotiated("127.0.0.1", EINVAL, "",
                                "The WebSocket connection failed: The proxy refused the credentials (status 407, "
                                "realm \"office\").");
    const QString text = failureBoxText(kept, 0xB002, QStringLiteral("connect-failed-proxy-refused"));
    EXPECT_TRUE(text.contains("The proxy refused the credentials (status 407, realm \"office\")."))
        << text.toStdString();
    EXPECT_FALSE(text.contains("FQDN")) << text.toStdString();
    ASSERT_TRUE(VeskSitePasswordKeyring::waitForAnswers());
    EXPECT_EQ(VeskSitePasswordKeyring::known(id).value_or(QString()), QString());
}

// A certificate the TLS check refused is named in the box with the check's
// own words.
TEST(VeskConnectDialog, ARefusedCertificateIsNamedInTheBox) {
    VeskConnectDialog dialog;
    dialog.setServer("127.0.0.1", 9);
    dialog.show();
    dialog.onConnectionNegotiated("127.0.0.1", EINVAL, "",
                                  "The WebSocket connection failed: The server's certificate was refused: "
                                  "self-signed certificate (depth 0).");
    const QString text = failureBoxText(dialog, 0xB002, QStringLiteral("connect-failed-certificate-refused"));
    EXPECT_TRUE(text.contains("self-signed certificate (depth 0).")) << text.toStdString();
    EXPECT_TRUE(text.contains("127.0.0.1:9")) << text.toStdString();
}

// Questions in a row, each answered as the user types it: every question
// returns its own answer, none an earlier one. (How soon an answer wakes
// its question is a figure of bench/client/connect_dialog_bench.cpp.)
TEST(VeskConnectDialog, EachOfSeveralAnswersInARowReachesItsOwnQuestion) {
    VeskConnectDialog dialog;
    dialog.show();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        std::string username;
        const QString typed = QStringLiteral("user%1").arg(i);
        const bool answered = askFromThread<bool>([&] { return dialog.onUsernameRequested("h", username); },
                                                  [&] {
                                                      untilAsked(dialog);
                                                      EXPECT_TRUE(dialog.inputLine()->text().isEmpty());
                                                      QTest::keyClicks(dialog.inputLine(), typed);
                                                      QTest::keyClick(dialog.inputLine(), Qt::Key_Return);
                                                  });
        ASSERT_TRUE(answered);
        EXPECT_EQ(username, typed.toStdString());
        EXPECT_TRUE(dialog.inputLine()->isHidden());
    }
}

TEST(VeskConnectDialog, AGivenPasswordIsHandedOverOnceAndNeverReachesTheYankBuffer) {
    VeskConnectDialog dialog;
    dialog.show();
    VeskWidgetUtility::saveCtrlKYanked(QStringLiteral("before"));
    std::string password;
    const bool given = askFromThread<bool>([&] { return dialog.onPassphraseRequested("h", "u", "Key:", password); },
                                           [&] {
                                               untilAsked(dialog);
                                               EXPECT_EQ(dialog.promptLabel()->text(), "Key:");
                                               QTest::keyClicks(dialog.inputLine(), "sentinel-pw");
                                               // Shown, then cut with Control-K.
                                               dialog.inputLine()->actions().first()->trigger();
                                               EXPECT_EQ(dialog.inputLine()->echoMode(), QLineEdit::Normal);
                                               dialog.inputLine()->setSelection(0, 3);
                                               QTest::keyClick(dialog.inputLine(), Qt::Key_K, Qt::ControlModifier);
                                               EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), "before");
                                               QTest::keyClicks(dialog.inputLine(), "sen");
                                               dialog.okButton()->click();
                                           });
    EXPECT_TRUE(given);
    // The text went in whatever order the line holds it; what matters is
    // that it was handed over and nothing of it is left in the dialog.
    EXPECT_EQ(password.size(), std::string("sentinel-pw").size());
    EXPECT_TRUE(dialog.inputLine()->text().isEmpty());
    EXPECT_TRUE(dialog.inputLine()->isHidden());
}

TEST(VeskConnectDialog, AChangedHostKeyIsAcceptedOnlyByReplacingTheKnownEntry) {
    const QString unknown = QStringLiteral(
        "The server's host key was not found in the local cache. So a secure connection for the host cannot be "
        "established.\n\n");
    const QString changed = QStringLiteral(
        "The server's host key might be changed or unexpected key might be requested.\nIf you are not sure about "
        "that change, please contact your system administrator. Or continue if you are sure.\n\n");
    const QString ends = QStringLiteral(
        "host : example.org\nThe server RSA key fingerprint :\nSHA256 AbCd+/=\n\nAre you sure you want to "
        "continue connecting ?");
    struct Case {
        const char* name;
        bool changed;
        const char* press;  // the button's text, or nullptr for the default (Return)
        Decision expected;
    };
    const Case cases[] = {
        {"unknown, OK", false, "OK", Decision::kTrustNewKey},
        {"unknown, cancel", false, "Cancel", Decision::kRefuse},
        {"changed, default button", true, nullptr, Decision::kRefuse},
        {"changed, replace", true, "Replace the known key", Decision::kReplaceKnownKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            title = box->windowTitle();
            kobtest::expectWindowScreenshot(
                box, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"),
                c.changed ? QStringLiteral("host-key-changed") : QStringLiteral("host-key-unknown"));
            if (c.press == nullptr) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (QString(button->text()).remove(QLatin1Char('&')) == QLatin1String(c.press)) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << c.press;
            box->reject();
        });
        EXPECT_EQ(VeskConnectDialog::askAboutHostKey(nullptr, "example.org", "SHA256", "AbCd+/=", c.changed),
                  c.expected);
        // The key's type (a server's host key is always RSA), then its
        // fingerprint after the fingerprint's hash name.
        EXPECT_EQ(text, (c.changed ? changed : unknown) + ends);
        EXPECT_EQ(title, c.changed ? QStringLiteral("Continue connecting to an alternative server ?")
                                   : QStringLiteral("Continue connecting to an unknown server ?"));
    }
}

TEST(VeskConnectDialog, ARefusedHostKeyCancelsTheConnect) {
    VeskConnectDialog::setHostKeyAsker(
        [](QWidget*, const QString&, const QString&, const QString&, bool) { return Decision::kRefuse; });
    VeskConnectDialog dialog;
    const Decision decision =
        askFromThread<Decision>([&] { return dialog.onKnownHostRequested("h", "SHA256", "x", false); }, [] {});
    VeskConnectDialog::setHostKeyAsker(nullptr);
    EXPECT_EQ(decision, Decision::kRefuse);
    EXPECT_TRUE(dialog.wasCanceled());
}

TEST(VeskConnectDialog, AfterTheConnectQuestionsAreRefusedAtOnce) {
    VeskConnectDialog dialog;
    dialog.refuseQuestions();
    std::string text;
    EXPECT_FALSE(dialog.onUsernameRequested("h", text));
    EXPECT_FALSE(dialog.onPassphraseRequested("h", "u", "", text));
    EXPECT_EQ(dialog.onKnownHostRequested("h", "SHA256", "x", false), Decision::kRefuse);
}

// Escape and the window's close button abort a connect that is still
// running; Escape leaves the dialog open until the outcome (QDialog's
// own Escape would close it). Closing after a successful outcome aborts
// nothing.
TEST(VeskConnectDialog, EscapeAndClosingAbortARunningConnectButNotAFinishedOne) {
    struct Case {
        const char* name;
        bool connectedFirst;
        std::function<void(VeskConnectDialog&)> act;
        int aborts;
        bool stillOpen;
    };
    const std::vector<Case> cases = {
        {"Escape while connecting", false, [](VeskConnectDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 1, true},
        {"closed while connecting", false, [](VeskConnectDialog& d) { d.close(); }, 1, false},
        {"closed after connecting", true, [](VeskConnectDialog& d) { d.close(); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedAborts counted;
        VeskConnectDialog& dialog = counted.dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (c.connectedFirst) dialog.onFinished(true, false, false, 0);
        c.act(dialog);
        EXPECT_EQ(counted.aborts, c.aborts);
        EXPECT_EQ(dialog.isVisible(), c.stillOpen);
    }
}

// The session's failure after what the engine told of the connect: told
// once, in one box, and a cancelled connect says that it was cancelled.
TEST(VeskConnectDialog, TheSessionsFailureIsToldOnceWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(VeskConnectDialog&)> before;
        QStringList titles;
    };
    const std::vector<Case> cases = {
        {"nothing told (the engine did not start)", [](VeskConnectDialog&) {}, {"Connect error"}},
        // The connect succeeded, and the first listing failed.
        {"told connected", [](VeskConnectDialog& d) { d.onFinished(true, false, false, 0); }, {"Connect error"}},
        {"told failed", [](VeskConnectDialog& d) { d.onFinished(false, false, false, 0x9001); }, {"Connect failed"}},
        {"cancelled before the engine started",
         [](VeskConnectDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); },
         {"Connection canceled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedAborts counted;
        VeskConnectDialog& dialog = counted.dialog;
        dialog.open();
        kobtest::BoxAnswers boxes;
        c.before(dialog);
        QApplication::processEvents();
        dialog.failWith(QStringLiteral("The folder could not be listed."));
        EXPECT_EQ(boxes.titles, c.titles);
        if (c.titles.front() == "Connect error") {
            EXPECT_EQ(boxes.texts.front(), QStringLiteral("The folder could not be listed."));
        }
        EXPECT_FALSE(dialog.isConnected());
        EXPECT_TRUE(dialog.isOutcomeDone());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(counted.aborts, c.titles.front() == "Connection canceled" ? 1 : 0);
    }
}

// The engine client abandons the open question (its engine ended): the
// waiting thread returns unanswered at once, the prompt or the host-key box
// closes, and no later question is asked.
TEST(VeskConnectDialog, AnAbandonedQuestionEndsAtOnceAndClosesItsPrompt) {
    VeskConnectDialog dialog;
    dialog.show();
    std::string passphrase;
    const bool answered = askFromThread<bool>([&] { return dialog.onPassphraseRequested("h", "u", "", passphrase); },
                                              [&] {
                                                  untilAsked(dialog);
                                                  dialog.onQuestionAbandoned();
                                              });
    EXPECT_FALSE(answered);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.inputLine()->isHidden());
    EXPECT_FALSE(dialog.onUsernameRequested("h", passphrase));

    // The host-key box, asked in the GUI thread's own loop, closes too.
    VeskConnectDialog asking;
    asking.show();
    QTimer abandon;
    QObject::connect(&abandon, &QTimer::timeout, [&] {
        auto* box = asking.findChild<QMessageBox*>(QStringLiteral("hostKeyQuestion"));
        if (box != nullptr && box->isVisible()) asking.onQuestionAbandoned();
    });
    abandon.start(10);
    const Decision decision =
        askFromThread<Decision>([&] { return asking.onKnownHostRequested("h", "SHA256", "x", false); }, [] {});
    EXPECT_EQ(decision, Decision::kRefuse);
    QApplication::processEvents();
    EXPECT_EQ(asking.findChild<QMessageBox*>(QStringLiteral("hostKeyQuestion")), nullptr);
}
