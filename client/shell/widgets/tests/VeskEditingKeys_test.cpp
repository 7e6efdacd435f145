// The editing keys of line and text edits, driven with Qt Test key events,
// and the key tests behind them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>
#include <QTextCursor>
#include <QWidget>

#include <cstdio>
#include <string>

#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "testsupport/RunCommand.h"

namespace {

constexpr Qt::KeyboardModifier kCtrl = Qt::ControlModifier;

struct KeyCase {
    const char* name;
    bool (*test)(int, Qt::KeyboardModifiers);
    int key;
    Qt::KeyboardModifiers modifiers;
    bool expected;
};

TEST(VeskKeyTests, EachShortcutDemandsItsKeyWithExactlyItsModifier) {
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const KeyCase cases[] = {
        {"delete", &VeskWidgetUtility::testKeyShortcutDelete, Qt::Key_Backspace, kCtrl, true},
        {"delete with shift", &VeskWidgetUtility::testKeyShortcutDelete, Qt::Key_Backspace, ctrlShift, false},
        {"delete without control", &VeskWidgetUtility::testKeyShortcutDelete, Qt::Key_Backspace, {}, false},
        {"select all", &VeskWidgetUtility::testKeyShortcutSelectAll, Qt::Key_A, kCtrl, true},
        {"select all, other key", &VeskWidgetUtility::testKeyShortcutSelectAll, Qt::Key_B, kCtrl, false},
        {"cancel", &VeskWidgetUtility::testKeyShortcutCancelSelected, Qt::Key_Escape, {}, true},
        {"cancel with shift", &VeskWidgetUtility::testKeyShortcutCancelSelected, Qt::Key_Escape, Qt::ShiftModifier,
         false},
        // On Linux the Control key is the Control flag: Meta (the Super key)
        // or a second modifier is not Control-K.
        {"ctrl-k", &VeskWidgetUtility::testKeyShortcutCtrlK, Qt::Key_K, kCtrl, true},
        {"ctrl-k as meta", &VeskWidgetUtility::testKeyShortcutCtrlK, Qt::Key_K, Qt::MetaModifier, false},
        {"ctrl-shift-k", &VeskWidgetUtility::testKeyShortcutCtrlK, Qt::Key_K, ctrlShift, false},
        {"ctrl-k on the keypad", &VeskWidgetUtility::testKeyShortcutCtrlK, Qt::Key_K, kCtrl | Qt::KeypadModifier,
         false},
        {"ctrl-h", &VeskWidgetUtility::testKeyShortcutCtrlH, Qt::Key_H, kCtrl, true},
        {"ctrl-h, other key", &VeskWidgetUtility::testKeyShortcutCtrlH, Qt::Key_K, kCtrl, false},
        {"ctrl-y", &VeskWidgetUtility::testKeyShortcutCtrlY, Qt::Key_Y, kCtrl, true},
        {"ctrl-y with alt", &VeskWidgetUtility::testKeyShortcutCtrlY, Qt::Key_Y, kCtrl | Qt::AltModifier, false},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(c.test(c.key, c.modifiers), c.expected) << c.name;
    }
    EXPECT_EQ(VeskWidgetUtility::editingKeyModifier(), Qt::ControlModifier);
}

TEST(VeskKeyTests, ModifierTestsLookAtTheSixFlagsOnly) {
    const auto word = [](unsigned bits) { return Qt::KeyboardModifiers::fromInt(int(bits)); };
    EXPECT_TRUE(VeskWidgetUtility::testKeyboardModifier(word(0), Qt::NoModifier));
    EXPECT_FALSE(VeskWidgetUtility::testKeyboardModifier(Qt::ShiftModifier, Qt::NoModifier));
    EXPECT_TRUE(VeskWidgetUtility::testKeyboardModifier(Qt::AltModifier, Qt::AltModifier));
    EXPECT_FALSE(VeskWidgetUtility::testKeyboardModifier(Qt::ControlModifier, Qt::AltModifier));
    // A bit outside the six does not count.
    EXPECT_TRUE(
        VeskWidgetUtility::testKeyboardModifier(word(unsigned(Qt::AltModifier) | 0x01000000u), Qt::AltModifier));

    const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    EXPECT_TRUE(VeskWidgetUtility::testKeyboardModifiers(shiftCtrl, Qt::ShiftModifier, Qt::ControlModifier));
    EXPECT_FALSE(
        VeskWidgetUtility::testKeyboardModifiers(shiftCtrl | Qt::AltModifier, Qt::ShiftModifier, Qt::ControlModifier));
    EXPECT_FALSE(VeskWidgetUtility::testKeyboardModifiers(Qt::ShiftModifier, Qt::ShiftModifier, Qt::ControlModifier));
    EXPECT_FALSE(VeskWidgetUtility::testKeyboardModifiers(Qt::ShiftModifier, Qt::ShiftModifier, Qt::NoModifier));
}

// Counts the presses of letter keys that reach a widget's parent: the ones
// the edit let go on to its Qt base, which ignored them. (Qt Test presses the
// modifier keys first; they do not count.)
class KeyPressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z) ++presses;
        return false;
    }
};

class VeskEditingKeysTest : public ::testing::Test {
protected:
    void SetUp() override { VeskWidgetUtility::saveCtrlKYanked(QString()); }
    void TearDown() override { VeskWidgetUtility::saveCtrlKYanked(QString()); }

    static void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = kCtrl) {
        QTest::keyClick(widget, key, modifiers);
    }
};

TEST_F(VeskEditingKeysTest, LineEditCutsToTheEndAndAnotherEditPastesIt) {
    VeskLineEdit first(QStringLiteral("abcdef"));
    first.setCursorPosition(2);
    press(&first, Qt::Key_K);
    EXPECT_EQ(first.text(), QStringLiteral("ab"));
    EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), QStringLiteral("cdef"));

    VeskLineEdit second(QStringLiteral("xy"));
    second.setCursorPosition(1);
    press(&second, Qt::Key_Y);
    EXPECT_EQ(second.text(), QStringLiteral("xcdefy"));

    // At the end of the line the cut is empty and so is the buffer.
    press(&first, Qt::Key_K);
    EXPECT_EQ(first.text(), QStringLiteral("ab"));
    EXPECT_TRUE(VeskWidgetUtility::loadCtrlKYanked().isEmpty());
    press(&second, Qt::Key_Y);
    EXPECT_EQ(second.text(), QStringLiteral("xcdefy"));
}

TEST_F(VeskEditingKeysTest, LineEditCutsOnlyTheSelection) {
    VeskLineEdit edit(QStringLiteral("abcdef"));
    edit.setSelection(1, 2);
    press(&edit, Qt::Key_K);
    EXPECT_EQ(edit.text(), QStringLiteral("adef"));
    EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), QStringLiteral("bc"));
}

TEST_F(VeskEditingKeysTest, LineEditDeletesBackwardsAndPastesOverTheSelection) {
    VeskLineEdit edit(QStringLiteral("abcdef"));
    edit.setCursorPosition(3);
    press(&edit, Qt::Key_H);
    EXPECT_EQ(edit.text(), QStringLiteral("abdef"));

    VeskWidgetUtility::saveCtrlKYanked(QStringLiteral("XY"));
    edit.setSelection(0, 2);
    press(&edit, Qt::Key_Y);
    EXPECT_EQ(edit.text(), QStringLiteral("XYdef"));
}

TEST_F(VeskEditingKeysTest, PasswordFieldsAreCutButNeverYanked) {
    for (const QLineEdit::EchoMode mode : {QLineEdit::Password, QLineEdit::NoEcho, QLineEdit::PasswordEchoOnEdit}) {
        VeskWidgetUtility::saveCtrlKYanked(QStringLiteral("earlier"));
        VeskLineEdit password(QStringLiteral("s3cr3t-pass"));
        password.setEchoMode(mode);
        password.setCursorPosition(2);
        press(&password, Qt::Key_K);
        EXPECT_EQ(password.text(), QStringLiteral("s3")) << mode;
        password.setText(QStringLiteral("s3cr3t-pass"));
        password.setSelection(0, 6);
        press(&password, Qt::Key_K);
        EXPECT_EQ(password.text(), QStringLiteral("-pass")) << mode;

        EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), QStringLiteral("earlier")) << mode;
        VeskLineEdit other;
        press(&other, Qt::Key_Y);
        EXPECT_EQ(other.text(), QStringLiteral("earlier")) << mode;
    }
}

TEST_F(VeskEditingKeysTest, OtherModifiersLeaveTheTextAlone) {
    VeskWidgetUtility::saveCtrlKYanked(QStringLiteral("XY"));
    VeskLineEdit edit(QStringLiteral("abcdef"));
    edit.setCursorPosition(2);
    press(&edit, Qt::Key_K, kCtrl | Qt::ShiftModifier);
    press(&edit, Qt::Key_H, kCtrl | Qt::ShiftModifier);
    press(&edit, Qt::Key_Y, kCtrl | Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("abcdef"));
    EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), QStringLiteral("XY"));
}

// Control-Y never reaches the Qt base. Control-K and Control-H go on to it
// unless the platform's key bindings give the base the same edit, which it
// would then do a second time.
TEST_F(VeskEditingKeysTest, ControlYStopsAtTheEditAndTheOtherKeysGoOnUnlessTheBaseRepeatsThem) {
    QWidget parent;
    KeyPressCounter counter;
    parent.installEventFilter(&counter);
    auto* line = new VeskLineEdit(QStringLiteral("abcdef"), &parent);
    auto* text = new VeskTextEdit(&parent);
    text->setAcceptRichText(false);
    text->setPlainText(QStringLiteral("abcdef"));
    for (QWidget* edit : std::initializer_list<QWidget*>{line, text}) {
        const QKeyEvent ctrlK(QEvent::KeyPress, Qt::Key_K, kCtrl);
        const QKeyEvent ctrlH(QEvent::KeyPress, Qt::Key_H, kCtrl);
        const int kGoesOn = ctrlK.matches(QKeySequence::DeleteEndOfLine) ? 0 : 1;
        const int hGoesOn = ctrlH.matches(QKeySequence::Backspace) ? 0 : 1;
        counter.presses = 0;
        press(edit, Qt::Key_Y);
        EXPECT_EQ(counter.presses, 0);
        press(edit, Qt::Key_K);
        EXPECT_EQ(counter.presses, kGoesOn);
        press(edit, Qt::Key_H);
        EXPECT_EQ(counter.presses, kGoesOn + hGoesOn);
    }
}

TEST_F(VeskEditingKeysTest, TextEditCutsUpToTheLineFeed) {
    VeskTextEdit edit;
    edit.setAcceptRichText(false);
    edit.setPlainText(QStringLiteral("first line\nsecond"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(5);
    edit.setTextCursor(cursor);
    press(&edit, Qt::Key_K);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("first\nsecond"));
    EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), QStringLiteral(" line"));

    // Before the line feed the cut is empty and the lines stay apart.
    press(&edit, Qt::Key_K);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("first\nsecond"));
    EXPECT_TRUE(VeskWidgetUtility::loadCtrlKYanked().isEmpty());

    press(&edit, Qt::Key_H);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("firs\nsecond"));
}

TEST_F(VeskEditingKeysTest, TextEditYanksASelectionOverLinesWithLineFeeds) {
    VeskTextEdit edit;
    edit.setAcceptRichText(false);
    edit.setPlainText(QStringLiteral("ab\ncd\nef"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    press(&edit, Qt::Key_K);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ad\nef"));
    EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), QStringLiteral("b\nc"));

    VeskLineEdit line;
    press(&line, Qt::Key_Y);
    EXPECT_EQ(line.text().size(), 3);
    EXPECT_FALSE(line.text().contains(QChar(QChar::ParagraphSeparator)));
}

TEST_F(VeskEditingKeysTest, RichTextEditCutsOnlyASelectionAndPastesNothing) {
    VeskTextEdit edit;
    ASSERT_TRUE(edit.acceptRichText());
    edit.setPlainText(QStringLiteral("abcdef"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(2);
    edit.setTextCursor(cursor);
    VeskWidgetUtility::saveCtrlKYanked(QStringLiteral("XY"));
    press(&edit, Qt::Key_K);
    press(&edit, Qt::Key_Y);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("abcdef"));
    EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), QStringLiteral("XY"));

    cursor.setPosition(4, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    press(&edit, Qt::Key_K);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("abef"));
    EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), QStringLiteral("cd"));
}

}  // namespace

namespace {

// Desktop platforms bind Control-K in Qt's own edits (delete to the end of
// the line and copy to the clipboard); the offscreen platform binds nothing.
// The editing-key tests run again on a real X server, where the base would
// repeat the edit if it saw the key. The probe runs only there.
TEST(VeskEditingKeysOnX11, DISABLED_ProbeSeesTheDesktopKeyBindings) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QKeyEvent ctrlK(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(ctrlK.matches(QKeySequence::DeleteEndOfLine));
    std::printf("x11 probe ran\n");
}

TEST(VeskEditingKeysOnX11, EditingKeysHoldWhereTheBaseBindsThemToo) {
    if (!zyrtest::haveProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toStdString();
    const zyrtest::CommandResult run =
        zyrtest::runCommand({"xvfb-run", "-a", self, "-platform", "xcb", "--gtest_also_run_disabled_tests",
                             "--gtest_filter=VeskEditingKeysTest.*:VeskEditingKeysOnX11.DISABLED_Probe*"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("x11 probe ran"), std::string::npos) << run.out << run.err;
}

}  // namespace
