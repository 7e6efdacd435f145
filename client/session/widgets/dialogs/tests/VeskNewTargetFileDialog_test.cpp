// The new target dialog: the name checked against the pane's entries (exact,
// case-sensitive), the link types' target field and hard-link box, a move's
// destination that may exist, and the texts handed back as typed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/session/widgets/dialogs/VeskNewTargetFileDialog.h"
#include "client/session/widgets/dialogs/tests/DialogTesting.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"

namespace new_target_file_dialog_test {

using dialogtest::child;

// Name and type are the only things that vary between entries; size, time, permissions, owner and
// group are the same for files and folders. An outcome that differs between two entries can
// therefore only come from these two. The item is returned as a raw pointer and goes straight into
// the list given to the model.
QFileItem* entry(const QString& name, const QString& type) {
    const QDateTime time = QDateTime::fromString(QStringLiteral("2024-01-01T10:00:00"), Qt::ISODate);
    return new QFileItem(true, QStringLiteral("/d"), name, QString(), 1, QStringLiteral("1"), type, type, QString(),
                         QString(), time, time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
                         QStringLiteral("rw-r--r--"), QStringLiteral("u"), QStringLiteral("g"), false, false, false);
}

// The pane is the listing that names are checked against: "..", "docs" and "notes.txt". Dialogs
// get the address of its model, so a test declares the pane before its dialogs and it is destroyed
// after them.
struct Pane {
    VeskFileListModel model{true, false, false, false, false, false};
    Pane() {
        model.setItems({entry(QStringLiteral(".."), QStringLiteral("Directory")),
                        entry(QStringLiteral("docs"), QStringLiteral("Directory")),
                        entry(QStringLiteral("notes.txt"), QStringLiteral("File"))},
                       -1, Qt::AscendingOrder);
    }
    // Returns a dialog that is already on screen, which the visibility checks rely on. It is shown
    // without blocking, starts with an empty name and has no theme filter; only the target can be
    // prefilled.
    std::unique_ptr<VeskNewTargetFileDialog> open(VeskNewTargetFileDialog::Type type, const QString& prompt,
                                                  const QString& title, const QString& target = QString()) {
        auto dialog = std::make_unique<VeskNewTargetFileDialog>(prompt, QString(), target, type, &model, nullptr);
        dialog->setWindowTitle(title);
        dialogtest::showAndWait(dialog.get());
        return dialog;
    }
};

// Replaces the text through key events, as a user would, so the dialog's reactions to editing run.
// The field passes through each partial text on the way, and only the final state is checked. With
// an empty text nothing is typed after the Backspace, which leaves the field empty.
void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QPushButton* ok(QWidget* dialog) {
    return child<QPushButton>(dialog, QStringLiteral("okButton"));
}

// isVisible() is true only when the label and its window are both shown, so the dialog must be on
// screen first. A Destination dialog has no such label and is not asked.
bool existsShown(QWidget* dialog) {
    return child<QLabel>(dialog, QStringLiteral("existsLabel"))->isVisible();
}

TEST(NewTargetFileDialog, ANewNameMustBeGivenAndNotListedInThePane) {
    Pane pane;
    auto dialog = pane.open(VeskNewTargetFileDialog::NewName, QStringLiteral("New directory name"),
                            QStringLiteral("Create Directory"));
    auto* name = child<QLineEdit>(dialog.get(), QStringLiteral("valueEdit"));
    // An empty name keeps OK off without the notice: the two states are separate, as the empty
    // case in the table below shows again.
    EXPECT_FALSE(ok(dialog.get())->isEnabled());
    EXPECT_FALSE(existsShown(dialog.get()));

    struct Case {
        const char* typed;
        bool exists;
        bool okEnabled;
    };
    // One dialog runs through all the cases, so the notice must also go away again, as from ".."
    // to "Notes.txt". A different case, a trailing blank or blanks alone make a new name, since
    // nothing is trimmed or folded. ".." is refused because the pane lists it, while "." is not
    // listed and passes.
    const Case cases[] = {
        {"notes.txt", true, false},  {"docs", true, false}, {"..", true, false},  {"Notes.txt", false, true},
        {"notes.txt ", false, true}, {"", false, false},    {"   ", false, true}, {".", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(name, QString::fromLatin1(c.typed));
        EXPECT_EQ(existsShown(dialog.get()), c.exists);
        EXPECT_EQ(ok(dialog.get())->isEnabled(), c.okEnabled);
        if (c.exists) dialogtest::expectScreenshot(dialog.get(), QStringLiteral("new-target-exists"));
    }

    // A name of blanks is handed back as typed; there is no target nor a
    // hard link.
    retype(name, QStringLiteral("  new  "));
    dialogtest::expectScreenshot(dialog.get(), QStringLiteral("new-target-new-name"));
    // open() returns at once, unlike exec(), so the button can be pressed from the next statement.
    dialog->open();
    dialogtest::press(ok(dialog.get()));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->value(), QStringLiteral("  new  "));
    EXPECT_EQ(dialog->target(), QString());
    EXPECT_FALSE(dialog->hardLink());
    // The controls of a link are not created at all for this type, rather than hidden, so the
    // lookup by name must find nothing.
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("targetEdit")), nullptr);
    EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("hardLinkCheckBox")), nullptr);
}

TEST(NewTargetFileDialog, ALinkNeedsANewNameAndATarget) {
    Pane pane;
    auto dialog = pane.open(VeskNewTargetFileDialog::FileLink, QStringLiteral("New link name"),
                            QStringLiteral("Create Link"), QStringLiteral("notes.txt"));
    auto* name = child<QLineEdit>(dialog.get(), QStringLiteral("valueEdit"));
    auto* target = child<QLineEdit>(dialog.get(), QStringLiteral("targetEdit"));
    EXPECT_EQ(target->text(), QStringLiteral("notes.txt"));
    // The target is already filled in here, so it is the missing name alone that keeps OK off.
    EXPECT_FALSE(ok(dialog.get())->isEnabled());

    retype(name, QStringLiteral("notes.lnk"));
    EXPECT_TRUE(ok(dialog.get())->isEnabled());
    // The name stays "notes.lnk", which is acceptable, so OK goes off because of the empty target
    // alone.
    retype(target, QString());
    EXPECT_FALSE(ok(dialog.get())->isEnabled());
    // The target names a listed entry, as it usually does: only the name
    // decides the notice.
    retype(target, QStringLiteral("docs"));
    EXPECT_FALSE(existsShown(dialog.get()));
    EXPECT_TRUE(ok(dialog.get())->isEnabled());
    // The reverse of the step before: the target is still "docs" and only the name now matches an
    // entry. The next name, "docs.lnk", clears the notice so that the dialog can be accepted.
    retype(name, QStringLiteral("notes.txt"));
    EXPECT_TRUE(existsShown(dialog.get()));
    EXPECT_FALSE(ok(dialog.get())->isEnabled());
    retype(name, QStringLiteral("docs.lnk"));

    dialogtest::click(child<QCheckBox>(dialog.get(), QStringLiteral("hardLinkCheckBox")));
    dialogtest::expectScreenshot(dialog.get(), QStringLiteral("new-target-file-link"));
    dialog->open();
    dialogtest::press(ok(dialog.get()));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->value(), QStringLiteral("docs.lnk"));
    EXPECT_EQ(dialog->target(), QStringLiteral("docs"));
    EXPECT_TRUE(dialog->hardLink());

    // A link to a folder offers no hard link, so hardLink() must report false without a box to
    // read. This dialog is never accepted: its values can be read while it is still open.
    auto folderLink = pane.open(VeskNewTargetFileDialog::DirectoryLink, QStringLiteral("New link name"),
                                QStringLiteral("Create Symbolic Link"), QStringLiteral("docs"));
    EXPECT_EQ(folderLink->findChild<QCheckBox*>(QStringLiteral("hardLinkCheckBox")), nullptr);
    retype(child<QLineEdit>(folderLink.get(), QStringLiteral("valueEdit")), QStringLiteral("docs.lnk"));
    EXPECT_TRUE(ok(folderLink.get())->isEnabled());
    EXPECT_FALSE(folderLink->hardLink());
    EXPECT_EQ(folderLink->target(), QStringLiteral("docs"));
    dialogtest::expectScreenshot(folderLink.get(), QStringLiteral("new-target-directory-link"));
}

TEST(NewTargetFileDialog, AMoveDestinationMayBeAListedFolder) {
    Pane pane;
    auto dialog = pane.open(VeskNewTargetFileDialog::Destination, QStringLiteral("Move destination file/dir name"),
                            QStringLiteral("Move files"));
    // With no notice to show, the listed name "docs" is taken below. The name must still not be
    // empty.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("existsLabel")), nullptr);
    auto* name = child<QLineEdit>(dialog.get(), QStringLiteral("valueEdit"));
    retype(name, QStringLiteral("docs"));
    EXPECT_TRUE(ok(dialog.get())->isEnabled());
    dialogtest::expectScreenshot(dialog.get(), QStringLiteral("new-target-destination"));
    retype(name, QString());
    EXPECT_FALSE(ok(dialog.get())->isEnabled());
    retype(name, QStringLiteral("../elsewhere"));
    dialog->open();
    dialogtest::press(child<QPushButton>(dialog.get(), QStringLiteral("cancelButton")));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->target(), QString());
    EXPECT_FALSE(dialog->hardLink());
}

TEST(NewTargetFileDialog, OkStaysOffUntilTheFirstEditAndTheThemeReachesThePrompt) {
    Pane pane;
    VeskSessionThemeFilter dark(true);
    // Built directly because Pane::open() passes neither an initial name nor a theme filter. The
    // filter is declared first and so outlives the dialog.
    VeskNewTargetFileDialog dialog(QStringLiteral("New file name"), QStringLiteral("copy.txt"), QString(),
                                   VeskNewTargetFileDialog::NewName, &pane.model, &dark);
    dialog.setWindowTitle(QStringLiteral("Duplicate file"));
    dialogtest::showAndWait(&dialog);
    // "copy.txt" is neither empty nor listed, so OK is off only because nothing has been edited
    // yet.
    EXPECT_FALSE(ok(&dialog)->isEnabled());
    auto* name = child<QLineEdit>(&dialog, QStringLiteral("valueEdit"));
    EXPECT_EQ(name->text(), QStringLiteral("copy.txt"));
    // End drops any selection and puts the cursor last, so the "2" is appended instead of
    // replacing the name.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("2"));
    EXPECT_TRUE(ok(&dialog)->isEnabled());
    EXPECT_EQ(dialog.value(), QStringLiteral("copy.txt2"));
    // The prompt is drawn on the dialog's own dark window, so it reads.
    const QColor window = dialog.palette().color(QPalette::Window);
    const QColor prompt = child<QLabel>(&dialog, QStringLiteral("promptLabel"))->palette().color(QPalette::WindowText);
    EXPECT_EQ(window, QColor(53, 53, 53));
    // Lightness runs from 0 to 255 and the window's is 53, so the prompt must reach at least 182.
    EXPECT_GT(prompt.lightness() - window.lightness(), 128);
    dialogtest::expectScreenshot(&dialog, QStringLiteral("new-target-dark"));
}

TEST(NewTargetFileDialog, EnterInAFieldConfirmsOnlyWhatOkWouldTake) {
    Pane pane;
    struct Case {
        VeskNewTargetFileDialog::Type type;
        const char* name;
        const char* target;
        const char* field;
        bool accepted;
    };
    // "docs" is refused as a new name but accepted as a destination. "n.link" is refused without a
    // target and accepted with one, there with Enter pressed in the target field.
    const Case cases[] = {
        {VeskNewTargetFileDialog::NewName, "made", "", "valueEdit", true},
        {VeskNewTargetFileDialog::NewName, "docs", "", "valueEdit", false},
        {VeskNewTargetFileDialog::NewName, "", "", "valueEdit", false},
        {VeskNewTargetFileDialog::FileLink, "n.link", "", "valueEdit", false},
        {VeskNewTargetFileDialog::FileLink, "n.link", "notes.txt", "targetEdit", true},
        {VeskNewTargetFileDialog::Destination, "docs", "", "valueEdit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.target);
        auto dialog = pane.open(c.type, QStringLiteral("Name"), QStringLiteral("Enter"));
        retype(child<QLineEdit>(dialog.get(), QStringLiteral("valueEdit")), QString::fromUtf8(c.name));
        // Only the link cases have this field; for the other types the lookup gives null and the
        // step is skipped.
        if (auto* target = dialog->findChild<QLineEdit*>(QStringLiteral("targetEdit"))) {
            retype(target, QString::fromUtf8(c.target));
        }
        QTest::keyClick(child<QLineEdit>(dialog.get(), QString::fromUtf8(c.field)), Qt::Key_Return);
        EXPECT_EQ(dialog->isVisible(), !c.accepted);
        // A dialog that refused Enter is still open and its result is still the initial 0, which
        // equals QDialog::Rejected. The visibility check above is what tells it from one that was
        // closed by a rejection.
        EXPECT_EQ(dialog->result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog->value(), QString::fromUtf8(c.name));
    }
}

}  // namespace new_target_file_dialog_test
