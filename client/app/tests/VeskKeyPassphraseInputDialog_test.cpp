// The key passphrase dialog: OK only with text, the eye toggle, a closed
// window as a cancel, and a passphrase that leaves only as the answer.
#include "client/app/VeskKeyPassphraseInputDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

// Runs act on the dialog that s_exec shows, once it shows.
void onDialog(const std::function<void(VeskKeyPassphraseInputDialog*)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<VeskKeyPassphraseInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

}  // namespace

TEST(VeskKeyPassphraseInputDialog, OkNeedsTextAndTheEyeTogglesTheEcho) {
    VeskKeyPassphraseInputDialog dialog;
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.cancelButton()->isDefault());
    QTest::keyClicks(dialog.passphraseLine(), "a");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.okButton()->isDefault());
    QTest::keyClick(dialog.passphraseLine(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.cancelButton()->isDefault());

    EXPECT_EQ(dialog.passphraseLine()->echoMode(), QLineEdit::Password);
    dialog.echoToggle()->trigger();
    EXPECT_EQ(dialog.passphraseLine()->echoMode(), QLineEdit::Normal);
    dialog.echoToggle()->trigger();
    EXPECT_EQ(dialog.passphraseLine()->echoMode(), QLineEdit::Password);
}

TEST(VeskKeyPassphraseInputDialog, TheAnswerIsTheTextUnchangedAndNothingIsLeftBehind) {
    VeskWidgetUtility::saveCtrlKYanked(QStringLiteral("before"));
    QPointer<VeskKeyPassphraseInputDialog> shown;
    onDialog([&](VeskKeyPassphraseInputDialog* dialog) {
        shown = dialog;
        dialog->passphraseLine()->insert(QString::fromUtf8("pässwörd-ключ"));
        // Shown and cut with Control-K: the yank buffer keeps what it had.
        dialog->echoToggle()->trigger();
        dialog->passphraseLine()->setCursorPosition(0);
        QTest::keyClick(dialog->passphraseLine(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), "before");
        dialog->passphraseLine()->insert(QString::fromUtf8("pässwörd-ключ"));
        dialog->okButton()->click();
        EXPECT_TRUE(dialog->passphraseLine()->text().isEmpty()) << "the line is wiped when the dialog closes";
    });
    bool canceled = true;
    EXPECT_EQ(VeskKeyPassphraseInputDialog::s_exec(canceled), QString::fromUtf8("pässwörd-ключ"));
    EXPECT_FALSE(canceled);
    ASSERT_FALSE(shown.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "the dialog is disposed of";
}

TEST(VeskKeyPassphraseInputDialog, ClosingTheWindowCancels) {
    onDialog([](VeskKeyPassphraseInputDialog* dialog) {
        QTest::keyClicks(dialog->passphraseLine(), "typed");
        dialog->close();
    });
    bool canceled = false;
    const QString result = VeskKeyPassphraseInputDialog::s_exec(canceled);
    EXPECT_TRUE(canceled);
    EXPECT_TRUE(result.isNull());
}
