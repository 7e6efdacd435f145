// The message-box answers of a connect: a question asked from the engine
// client's thread is refused at once when the session is being closed,
// though the GUI thread (the one closing) never shows the box, and a box
// shown closes when the engine client abandons its question.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <future>

#include "client/session/widgets/VeskSessionConnectListener.h"

namespace connect_listener_test {

using Decision = zyrtpc::ZyrConnectListener::HostKeyDecision;

TEST(SessionConnectListener, AnOpenQuestionIsRefusedWhenTheSessionCloses) {
    VeskSessionConnectListener listener(nullptr, "user");
    auto answer = std::async(std::launch::async, [&] {
        return listener.onKnownHostRequested("127.0.0.1", "ssh-ed25519", "SHA256:abc", false);
    });
    // The GUI thread is busy closing and handles no events meanwhile.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    listener.cancel();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(answer.get(), Decision::kRefuse);
    // The box posted for the question is not shown any more.
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr);
    // Later questions are refused without asking.
    EXPECT_EQ(listener.onKnownHostRequested("127.0.0.1", "ssh-ed25519", "SHA256:abc", true), Decision::kRefuse);
    std::string name;
    EXPECT_TRUE(listener.onUsernameRequested("127.0.0.1", name));
    EXPECT_EQ(name, "user");
}

TEST(SessionConnectListener, AnAbandonedQuestionClosesItsBox) {
    VeskSessionConnectListener listener(nullptr, "user");
    auto answer = std::async(std::launch::async, [&] {
        return listener.onKnownHostRequested("127.0.0.1", "ssh-ed25519", "SHA256:abc", false);
    });
    // The engine client abandons the question from its own thread once the
    // box shows.
    std::future<void> abandoned;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible() || abandoned.valid()) continue;
            abandoned = std::async(std::launch::async, [&] { listener.onQuestionAbandoned(); });
        }
    });
    watcher.start(10);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_EQ(answer.get(), Decision::kRefuse);
    ASSERT_TRUE(abandoned.valid()) << "no box was shown";
    abandoned.get();
    EXPECT_TRUE(QTest::qWaitFor([] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) return false;
        }
        return true;
    }));
}

TEST(SessionConnectListener, TheBoxShowsTheKeyAndTheUsersChoiceIsTheAnswer) {
    struct Case {
        bool changed;
        bool accept;
        Decision expected;
    } cases[] = {{false, true, Decision::kTrustNewKey},
                 {false, false, Decision::kRefuse},
                 {true, true, Decision::kReplaceKnownKey},
                 {true, false, Decision::kRefuse}};
    for (const Case& c : cases) {
        VeskSessionConnectListener listener(nullptr, "user");
        auto answer = std::async(std::launch::async, [&] {
            return listener.onKnownHostRequested("127.0.0.1", "ssh-ed25519", "SHA256:fp-42", c.changed);
        });
        // The box runs its own event loop: a timer inside it reads and
        // answers it.
        QString text;
        QTimer clicker;
        clicker.setInterval(20);
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box == nullptr || !box->isVisible()) continue;
                text = box->text();
                for (QAbstractButton* b : box->buttons()) {
                    if ((box->buttonRole(b) == QMessageBox::AcceptRole) == c.accept) {
                        b->click();
                        return;
                    }
                }
            }
        });
        clicker.start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
        EXPECT_EQ(answer.get(), c.expected) << c.changed << c.accept;
        EXPECT_TRUE(text.contains("SHA256:fp-42")) << text.toStdString();
        EXPECT_TRUE(text.contains("ssh-ed25519"));
        EXPECT_EQ(text.contains("CHANGED"), c.changed);
    }
}

}  // namespace connect_listener_test
