// The properties dialog: the mode boxes read from the permission text, the
// boxes and the octal field kept in step both ways, the OK rule, the
// recursive changes of a folder and the masks it hands the caller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <memory>

#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/session/widgets/dialogs/VeskRemoteFilePropertiesDialog.h"
#include "client/session/widgets/dialogs/tests/DialogTesting.h"
#include "client/shell/VeskPersistentUtility.h"

namespace remote_file_properties_dialog_test {

using dialogtest::child;

// The twelve bits in box order: owner R W X Set UID, group R W X Set GID,
// others R W X Sticky bit.
constexpr uint16_t kBits[12] = {0400, 0200, 0100, 04000, 040, 020, 010, 02000, 04, 02, 01, 01000};

// Builds a dialog without a parent, so the returned pointer is its only owner, and shows it before
// handing it back. Size, owner, the "shown" name and the directory are the same for each caller;
// the defaults describe a plain file with a group.
std::unique_ptr<VeskRemoteFilePropertiesDialog> make(const QString& permissions, bool folder = false,
                                                     const QString& name = QStringLiteral("notes.txt"),
                                                     const QString& group = QStringLiteral("staff")) {
    const QIcon icon = QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    auto dialog = std::make_unique<VeskRemoteFilePropertiesDialog>(name, folder, 1234567, QStringLiteral("alice"),
                                                                   group, permissions, QStringLiteral("shown"),
                                                                   QStringLiteral("/srv/data"), icon, nullptr);
    dialogtest::showAndWait(dialog.get());
    return dialog;
}

// Finds a box by its object name, "mode_" and the four octal digits of its bit: 0200 gives
// "mode_0200". The bit has to be one of the twelve in kBits.
QCheckBox* box(QWidget* dialog, uint16_t bit) {
    return child<QCheckBox>(dialog, QStringLiteral("mode_") + VeskRemoteFilePropertiesDialog::_octalValueString(bit));
}

// The bits of the boxes that are checked.
uint16_t checkedBits(QWidget* dialog) {
    uint16_t bits = 0;
    for (uint16_t bit : kBits) {
        if (box(dialog, bit)->isChecked()) bits |= bit;
    }
    return bits;
}

// Replaces the field's text by key events, as a user would. The dialog sees the emptied field
// first and then each partial text, so "755" passes through "7" and "75" before it is complete. An
// empty text leaves the field cleared.
void typeOctal(QWidget* dialog, const QString& text) {
    auto* edit = child<QLineEdit>(dialog, QStringLiteral("octalEdit"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

TEST(RemoteFilePropertiesDialog, ReadsTheBoxesAndTheOctalTextFromThePermissionText) {
    struct Case {
        const char* permissions;
        uint16_t bits;
        const char* octal;
    };
    // A lower-case s or t means the special bit together with execute, an upper-case one the
    // special bit alone. So "rwsr-S--T" is 04000 + 0700 for the owner, 02000 + 040 for the group
    // and 01000 for others, 07740 in all. A tenth character adds nothing, and upper-case R, W and
    // X do not count as permissions.
    const Case cases[] = {
        {"rwsr-S--T", 07740, "7740"},
        {"rwxr-xr-x", 0755, "0755"},
        {"r-Sr-sr-t", 07455, "7455"},
        {"---------", 0, "0000"},
        {"rwxrwxrwx+", 0777, "0777"},
        {"RWXrwx---", 070, "0070"},
        // A text shorter than nine characters lacks the permissions it does
        // not name.
        {"rw", 0600, "0600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permissions);
        auto dialog = make(QString::fromLatin1(c.permissions));
        EXPECT_EQ(checkedBits(dialog.get()), c.bits);
        EXPECT_EQ(child<QLineEdit>(dialog.get(), QStringLiteral("octalEdit"))->text(), QLatin1String(c.octal));
        // Reading the permissions must not count as a change: OK stays off and both masks stay
        // empty until the user edits something.
        EXPECT_FALSE(child<QPushButton>(dialog.get(), QStringLiteral("okButton"))->isEnabled());
        EXPECT_FALSE(dialog->modesSet() || dialog->modesUnset());
    }
}

TEST(RemoteFilePropertiesDialog, AFolderAndAFileShowTheirOwnRows) {
    // The separators in the expected size text depend on the locale, so it is fixed before the
    // dialog is built.
    VeskPersistentUtility::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto file = make(QStringLiteral("rw-r--r--"));
    EXPECT_EQ(file->windowTitle(), QStringLiteral("notes.txt Properties"));
    EXPECT_EQ(child<QLabel>(file.get(), QStringLiteral("sizeLabel"))->text(), QStringLiteral("1,234,567B"));
    EXPECT_EQ(file->findChild<QCheckBox*>(QStringLiteral("recursiveCheckBox")), nullptr);
    EXPECT_NE(file->findChild<QLabel*>(QStringLiteral("groupCaption")), nullptr);
    dialogtest::expectScreenshot(file.get(), QStringLiteral("remote-file-properties-file"));

    // For the name "." the title falls back to the separate display name, "shown".
    auto folder = make(QStringLiteral("rwxr-x---"), true, QStringLiteral("."));
    EXPECT_EQ(folder->windowTitle(), QStringLiteral("shown Properties"));
    // A folder shows a dash although make passes the same size for it as for a file.
    EXPECT_EQ(child<QLabel>(folder.get(), QStringLiteral("sizeLabel"))->text(), QStringLiteral("-"));
    EXPECT_NE(child<QCheckBox>(folder.get(), QStringLiteral("recursiveCheckBox")), nullptr);
    EXPECT_FALSE(child<QLabel>(folder.get(), QStringLiteral("changesCaption"))->isEnabled());

    // No group: no group row; no permissions: no permission section, and a
    // dialog of at least 320 by 320 in which nothing can change.
    auto bare = make(QString(), false, QStringLiteral("report.pdf"), QString());
    EXPECT_EQ(bare->findChild<QLabel*>(QStringLiteral("groupCaption")), nullptr);
    EXPECT_EQ(bare->findChild<QLineEdit*>(QStringLiteral("octalEdit")), nullptr);
    EXPECT_EQ(bare->findChildren<QCheckBox*>().size(), 0);
    EXPECT_EQ(bare->minimumSize(), QSize(320, 320));
    EXPECT_FALSE(child<QPushButton>(bare.get(), QStringLiteral("okButton"))->isEnabled());
    dialogtest::expectScreenshot(bare.get(), QStringLiteral("remote-file-properties-no-permissions"));
}

TEST(RemoteFilePropertiesDialog, ABoxRewritesTheOctalTextAndDecidesOk) {
    // Has to be a folder, since a file's dialog has no recursive box.
    auto dialog = make(QStringLiteral("r--r--r--"), true);
    auto* ok = child<QPushButton>(dialog.get(), QStringLiteral("okButton"));
    auto* cancel = child<QPushButton>(dialog.get(), QStringLiteral("cancelButton"));
    auto* octal = child<QLineEdit>(dialog.get(), QStringLiteral("octalEdit"));
    auto* changes = child<QLabel>(dialog.get(), QStringLiteral("changesLabel"));
    // With nothing to apply Cancel is the default button; the default moves to OK once a bit
    // differs and back when none does.
    EXPECT_TRUE(cancel->isDefault());

    dialogtest::click(child<QCheckBox>(dialog.get(), QStringLiteral("recursiveCheckBox")));
    // The label shows the bits to set after the plus and the bits to clear after the minus, four
    // octal digits each.
    EXPECT_EQ(changes->text(), QStringLiteral("+0000 -0000"));
    EXPECT_TRUE(changes->isEnabled());
    EXPECT_TRUE(child<QLabel>(dialog.get(), QStringLiteral("changesCaption"))->isEnabled());

    // Adds owner write to 0444, which makes 0644 and leaves 0200 as the only bit to set.
    dialogtest::click(box(dialog.get(), 0200));
    EXPECT_EQ(octal->text(), QStringLiteral("0644"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(changes->text(), QStringLiteral("+0200 -0000"));
    dialogtest::expectScreenshot(dialog.get(), QStringLiteral("remote-file-properties-folder-recursive"));

    // The second click restores the original mode. Changes are measured against the permissions
    // the dialog opened with, not counted by clicks, so OK goes off again.
    dialogtest::click(box(dialog.get(), 0200));
    EXPECT_EQ(octal->text(), QStringLiteral("0444"));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(cancel->isDefault());

    dialogtest::click(child<QCheckBox>(dialog.get(), QStringLiteral("recursiveCheckBox")));
    EXPECT_EQ(changes->text(), QStringLiteral("-"));
    EXPECT_FALSE(changes->isEnabled());
    EXPECT_FALSE(dialog->recursive());
}

TEST(RemoteFilePropertiesDialog, TheOctalTextSetsTheBoxesWhenItConverts) {
    auto dialog = make(QStringLiteral("rw-r--r--"));
    auto* octal = child<QLineEdit>(dialog.get(), QStringLiteral("octalEdit"));
    auto* ok = child<QPushButton>(dialog.get(), QStringLiteral("okButton"));

    // Not octal, or empty: nothing changes, the text stays as typed.
    typeOctal(dialog.get(), QStringLiteral("8"));
    EXPECT_EQ(octal->text(), QStringLiteral("8"));
    EXPECT_EQ(checkedBits(dialog.get()), 0644);
    EXPECT_FALSE(ok->isEnabled());
    typeOctal(dialog.get(), QString());
    EXPECT_EQ(checkedBits(dialog.get()), 0644);
    EXPECT_FALSE(ok->isEnabled());

    // A single digit is a complete mode: 1 means 0001. Against the original 0644 that sets 01 and
    // clears all of 0644, so both masks are in use.
    typeOctal(dialog.get(), QStringLiteral("1"));
    EXPECT_EQ(checkedBits(dialog.get()), 01);
    EXPECT_EQ(octal->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog->modesSet() && dialog->modesUnset());
    EXPECT_EQ(dialog->modesSetNumber(), 01);
    EXPECT_EQ(dialog->modesUnsetNumber(), 0644);

    // Each digit typed converts and sets the boxes, and the boxes do not
    // write the field back: 755 stays unpadded.
    typeOctal(dialog.get(), QStringLiteral("755"));
    EXPECT_EQ(octal->text(), QStringLiteral("755"));
    EXPECT_EQ(checkedBits(dialog.get()), 0755);
    // The set mask holds the new bits absent from the original, 0755 without 0644, which is 0111.
    // The unset mask holds original bits absent from the new mode, and here there are none.
    EXPECT_EQ(dialog->modesSetNumber(), 0111);
    EXPECT_EQ(dialog->modesUnsetNumber(), 0);

    // A negative value keeps its low 16 bits, above the boxes' twelve too.
    typeOctal(dialog.get(), QStringLiteral("-1"));
    EXPECT_EQ(checkedBits(dialog.get()), 07777);
    // The value is 0177777, and without the original 0644 it leaves 0177133. The caller therefore
    // gets bits for which there is no box.
    EXPECT_EQ(dialog->modesSetNumber(), 0xffff & ~0644);
    EXPECT_EQ(dialog->modesUnsetNumber(), 0);

    // Back to the original bits: nothing to apply.
    typeOctal(dialog.get(), QStringLiteral("644"));
    EXPECT_FALSE(dialog->modesSet() || dialog->modesUnset());
    EXPECT_FALSE(ok->isEnabled());
}

TEST(RemoteFilePropertiesDialog, OkHandsTheMasksAndTheRecursiveChoiceToTheCaller) {
    struct Case {
        bool folder;
        bool recursive;
    };
    // A file with the recursive choice is left out because its dialog has no such box.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "folder " << c.folder << " recursive " << c.recursive);
        auto dialog = make(QStringLiteral("rwxr-xr-x"), c.folder);
        // Shows the dialog as modal but returns at once, so the test can go on to click in it.
        dialog->open();
        if (c.recursive) dialogtest::click(child<QCheckBox>(dialog.get(), QStringLiteral("recursiveCheckBox")));
        // From 0755 the three clicks set 02, clear 0100 and set 01000. The masks are then 01002 to
        // set and 0100 to clear.
        dialogtest::click(box(dialog.get(), 02));
        dialogtest::click(box(dialog.get(), 0100));
        dialogtest::click(box(dialog.get(), 01000));
        dialogtest::press(child<QPushButton>(dialog.get(), QStringLiteral("okButton")));
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        // The masks and the recursive choice stay readable after the dialog has closed, which is
        // when a caller needs them.
        EXPECT_EQ(dialog->modesSetNumber(), 01002);
        EXPECT_EQ(dialog->modesUnsetNumber(), 0100);
        EXPECT_EQ(dialog->recursive(), c.recursive);
    }
    auto dialog = make(QStringLiteral("rwxr-xr-x"), true);
    dialog->open();
    dialogtest::press(child<QPushButton>(dialog.get(), QStringLiteral("cancelButton")));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST(RemoteFilePropertiesDialog, TakesItsValuesFromARemoteListingEntry) {
    VeskPersistentUtility::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    fs::KobZyrRemoteFile entry;
    // The leading d makes the entry a folder and is not part of the nine permission characters.
    // The rest, "rwxr-s--T", gives 0700 + 040 + 010 + 02000 + 01000, that is 03750.
    entry.setText("drwxr-s--T   2 alice staff 4096 2024-01-02 03:04:05.5 +0100 projects", false);
    VeskRemoteFilePropertiesDialog dialog(entry, QStringLiteral("projects"), QStringLiteral("/home/alice"),
                                          QApplication::style()->standardIcon(QStyle::SP_DirIcon), nullptr);
    dialogtest::showAndWait(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("projects Properties"));
    // The listing's 4096 is not shown, as the entry is a folder.
    EXPECT_EQ(child<QLabel>(&dialog, QStringLiteral("sizeLabel"))->text(), QStringLiteral("-"));
    EXPECT_EQ(checkedBits(&dialog), 03750);
    EXPECT_NE(dialog.findChild<QCheckBox*>(QStringLiteral("recursiveCheckBox")), nullptr);
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("groupCaption")), nullptr);
}

TEST(RemoteFilePropertiesDialog, TheOctalTextHasFourDigits) {
    EXPECT_EQ(VeskRemoteFilePropertiesDialog::_octalValueString(0), QStringLiteral("0000"));
    EXPECT_EQ(VeskRemoteFilePropertiesDialog::_octalValueString(0755), QStringLiteral("0755"));
    EXPECT_EQ(VeskRemoteFilePropertiesDialog::_octalValueString(04755), QStringLiteral("4755"));
    // Only the low twelve bits are written, so the text keeps its four digits even for a value
    // with all sixteen bits set. The names of the mode boxes are looked up with this same text.
    EXPECT_EQ(VeskRemoteFilePropertiesDialog::_octalValueString(0177777), QStringLiteral("7777"));
}

}  // namespace remote_file_properties_dialog_test
