// The session window's local commands on the local tree, judged by
// coreutils (ls, stat, find): new folder, permissions, rename in place and
// delete to the trash or for good. Each shows what the file system did and
// tells a failure with its reason.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <cstring>

#include "client/commander/tests/SessionCommandsTesting.h"
#include "client/session/widgets/dialogs/VeskNewTargetFileDialog.h"
#include "client/session/widgets/dialogs/VeskRemoteFilePropertiesDialog.h"
#include "client/shell/VeskUtility.h"

namespace session_local_commands_test {

using namespace kobtest;

class SessionLocalCommands : public Commander {
protected:
    void SetUp() override {
        Commander::SetUp();
        session = openSession();
        ASSERT_NE(session, nullptr);
    }

    void relist() {
        session->refreshLocal();
        waitShown(session->localPane());
    }

    QModelIndex indexOf(const QString& name) {
        return session->localPane()->model()->index(rowOf(session->localPane(), name), 0);
    }

    std::string modeOf(const std::string& name) { return sh(local, "stat -c %a -- '" + name + "'"); }
    // ls -ld's mode text without the type letter.
    QString lsModes(const std::string& name) {
        return QString::fromStdString(sh(local, "ls -ld -- '" + name + "' | cut -c2-10")).trimmed();
    }
    QString paneModes(const QString& name) {
        const int row = rowOf(session->localPane(), name);
        return row < 0 ? QString() : session->localPane()->model()->items()[row]->modes();
    }

    VeskSessionWidget* session = nullptr;
};

TEST_F(SessionLocalCommands, ANewFolderIsMadeOrItsFailureToldWithTheReason) {
    auto none = answerNextBox(window.get(), QMessageBox::Ok);
    EXPECT_TRUE(session->_localCreateFolder(QStringLiteral("made")));
    EXPECT_FALSE(none->seen);
    none->seen = true;  // disarmed: the boxes below are the others'
    EXPECT_EQ(sh(local, "test -d made && echo dir"), "dir\n");
    EXPECT_TRUE(paneNames(session->localPane()).contains("made"));

    const QString tooLong(300, QLatin1Char('n'));
    const struct {
        QString name, reason;
    } failures[] = {
        {"made", QString::fromLocal8Bit(std::strerror(EEXIST))},
        {tooLong, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))},
        // One level only: never a folder inside another.
        {"made/inner", "A name cannot contain '/' or be '.' or '..'."},
    };
    for (const auto& f : failures) {
        auto box = answerNextBox(window.get(), QMessageBox::Ok, QStringLiteral("local-new-folder-failed"));
        EXPECT_FALSE(session->_localCreateFolder(f.name)) << f.name.toStdString();
        ASSERT_TRUE(box->seen) << f.name.toStdString();
        EXPECT_EQ(box->text, QStringLiteral("The folder '%1' could not be created.").arg(f.name));
        EXPECT_EQ(box->informativeText, f.reason);
        EXPECT_EQ(box->icon, QMessageBox::Warning);
    }
    EXPECT_EQ(sh(local, "find made | wc -l"), "1\n");
    EXPECT_EQ(sorted(lsNames(local)), sorted({"..", "made"}));
}

TEST_F(SessionLocalCommands, TheNewFolderAndPropertiesDialogsDriveTheirCommands) {
    sh(local, "mkdir -p tree/sub && printf a > tree/sub/f && chmod 0644 tree/sub/f && chmod 0755 tree tree/sub");
    relist();

    auto named = onNextDialog<VeskNewTargetFileDialog>(window.get(), [](VeskNewTargetFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Create Directory");
        // A name the pane lists keeps OK disabled.
        auto* edit = dialog->findChild<QLineEdit*>("valueEdit");
        auto* ok = dialog->findChild<QPushButton*>("okButton");
        QTest::keyClicks(edit, "tree");
        EXPECT_FALSE(ok->isEnabled());
        edit->clear();
        QTest::keyClicks(edit, "fresh folder");
        expectScreenshot(dialog, QStringLiteral("local-new-folder"), QStringLiteral("session"));
        ASSERT_TRUE(ok->isEnabled());
        ok->click();
    });
    session->_localNew();
    ASSERT_TRUE(*named);
    EXPECT_EQ(sh(local, "test -d 'fresh folder' && echo dir"), "dir\n");

    // Properties: 0770 on the folder, the bits it adds (0020) and clears
    // (0005) on everything below it.
    selectNames(session->localPane(), {"tree"});
    const VeskFileListModel* model = session->localPane()->model();
    const QImage treeIcon = model->icon(model->item(indexOf("tree").row())).pixmap(32, 32).toImage();
    auto changed = onNextDialog<VeskRemoteFilePropertiesDialog>(window.get(), [&](VeskRemoteFilePropertiesDialog* d) {
        // The entry's own icon, as its row shows it.
        EXPECT_EQ(d->findChild<QLabel*>("iconLabel")->pixmap().toImage(), treeIcon);
        auto* octal = d->findChild<QLineEdit*>("octalEdit");
        ASSERT_NE(octal, nullptr);
        EXPECT_EQ(octal->text(), "0755");
        octal->setText("0770");
        d->findChild<QCheckBox*>("recursiveCheckBox")->setChecked(true);
        expectScreenshot(d, QStringLiteral("local-properties"), QStringLiteral("session"));
        d->findChild<QPushButton*>("okButton")->click();
    });
    session->_localProps(indexOf("tree"));
    ASSERT_TRUE(*changed);
    EXPECT_EQ(sh(local, "stat -c '%a %n' tree tree/sub tree/sub/f"), "770 tree\n770 tree/sub\n660 tree/sub/f\n");
    EXPECT_EQ(paneModes("tree"), lsModes("tree"));

    // Properties of the parent entry, or of two entries, show nothing.
    auto none = onNextDialog<VeskRemoteFilePropertiesDialog>(window.get(),
                                                             [](VeskRemoteFilePropertiesDialog* d) { d->reject(); });
    selectNames(session->localPane(), {"..", "tree"});
    session->_localProps(indexOf(".."));
    selectNames(session->localPane(), {"tree", "fresh folder"});
    session->_localProps(indexOf("tree"));
    QTest::qWait(100);
    EXPECT_FALSE(*none);
    *none = true;
}

TEST_F(SessionLocalCommands, APermissionChangeShowsTheBitsTheFileSystemApplied) {
    sh(local,
       "printf x > f && chmod 0644 f && mkdir -p d && printf y > d/inner && printf z > d/.hidden && "
       "chmod 0755 d && chmod 0644 d/inner d/.hidden && mkdir target && ln -s target link && printf g > gone");
    relist();

    // Set and clear on a file; a recursive change of a folder leaves its
    // hidden entries out while hidden files are not shown.
    session->_localUpdateProps(indexOf("f"), 0111, 0004, false);
    EXPECT_EQ(modeOf("f"), "751\n");
    EXPECT_EQ(paneModes("f"), lsModes("f"));
    session->_localUpdateProps(indexOf("d"), 0020, 0, true);
    EXPECT_EQ(modeOf("d"), "775\n");
    EXPECT_EQ(modeOf("d/inner"), "664\n");
    EXPECT_EQ(modeOf("d/.hidden"), "644\n");
    EXPECT_EQ(paneModes("d"), lsModes("d"));

    // A link is never changed: the pane keeps what the link shows and the
    // user is told.
    auto linkBox = answerNextBox(window.get(), QMessageBox::Ok, QStringLiteral("local-permissions-link"));
    session->_localUpdateProps(indexOf("link"), 0002, 0, false);
    ASSERT_TRUE(linkBox->seen);
    EXPECT_TRUE(linkBox->text.contains("symbolic link"));
    EXPECT_EQ(modeOf("target"), "755\n");
    EXPECT_EQ(paneModes("link"), VeskUtility::permissionsString(QFileInfo(QString::fromStdString(local + "/link"))));

    // A file gone since the listing: the failure and its reason.
    sh(local, "rm gone");
    auto goneBox = answerNextBox(window.get(), QMessageBox::Ok, QStringLiteral("local-permissions-failed"));
    session->_localUpdateProps(indexOf("gone"), 0100, 0, false);
    ASSERT_TRUE(goneBox->seen);
    EXPECT_EQ(goneBox->text, "The permissions of 'gone' could not be changed.");
    EXPECT_EQ(goneBox->informativeText, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

TEST_F(SessionLocalCommands, ARenameInPlaceRenamesTheFileOrTellsWhyNot) {
    sh(local, "printf a > old && printf b > taken");
    relist();
    selectNames(session->localPane(), {"old"});
    VeskFileListModel* model = session->localPane()->model();
    ASSERT_TRUE(model->setData(indexOf("old"), QStringLiteral("new")));
    EXPECT_EQ(sorted(lsNames(local)), sorted({"..", "new", "taken"}));
    EXPECT_TRUE(paneNames(session->localPane()).contains("new"));

    // Onto a name that exists: nothing changes, the reason is shown and
    // the typed name stays pending.
    selectNames(session->localPane(), {"new"});
    auto box = answerNextBox(window.get(), QMessageBox::Ok, QStringLiteral("local-rename-failed"));
    ASSERT_TRUE(model->setData(indexOf("new"), QStringLiteral("taken")));
    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->text, "'new' could not be renamed to 'taken'.");
    EXPECT_FALSE(box->informativeText.isEmpty());
    EXPECT_EQ(sh(local, "cat taken new"), "ba");
    EXPECT_EQ(model->items()[rowOf(session->localPane(), "new")]->filenameToRename(), "taken");
}

TEST_F(SessionLocalCommands, DeleteAsksThenTrashesOrRemovesAndALinkToAFolderGoesAlone) {
    sh(local,
       "printf t > trashed && mkdir -p tree/a/b && printf 1 > tree/a/b/f && printf 2 > plain && "
       "mkdir -p ../full/sub && printf 3 > ../full/one && printf 4 > ../full/sub/two && ln -s ../full link");
    const std::string fullBefore = treeOf(dir.file("full"));
    relist();

    // Nothing selected: no question.
    session->localPane()->view()->clearSelection();
    auto none = answerNextBox(window.get(), QMessageBox::Cancel);
    session->_localDelete();
    QTest::qWait(100);
    EXPECT_FALSE(none->seen);
    none->seen = true;  // the helper's timer ends with the window

    // The Delete key asks; Cancel deletes nothing.
    selectNames(session->localPane(), {"plain"});
    changePreferences([](VeskPreferences& p) { p.setFileViewerUseTrashOnLocal(false); });
    auto cancelled = answerNextBox(window.get(), QMessageBox::Cancel, QStringLiteral("local-delete-question"));
    QTest::keyClick(session->localPane()->view(), Qt::Key_Delete);
    ASSERT_TRUE(cancelled->seen);
    EXPECT_EQ(cancelled->text, "Are you sure you want to delete the file 'plain'?");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(local + "/plain")));

    // To the freedesktop trash.
    changePreferences([](VeskPreferences& p) { p.setFileViewerUseTrashOnLocal(true); });
    selectNames(session->localPane(), {"trashed"});
    auto trash = answerNextBox(window.get(), QMessageBox::Ok, QStringLiteral("local-delete-trash-question"));
    session->_localDelete();
    ASSERT_TRUE(trash->seen);
    EXPECT_EQ(trash->text, "Are you sure you want to move the file 'trashed' to the trash (recycle bin)?");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(local + "/trashed")));
    const QString trashFiles = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    EXPECT_EQ(sh(trashFiles.toStdString(), "cat trashed"), "t");

    // A file gone before the answer cannot be removed: the failure is told
    // with the warning icon, as every local failure is.
    changePreferences([](VeskPreferences& p) { p.setFileViewerUseTrashOnLocal(false); });
    sh(local, "printf g > gone");
    relist();
    selectNames(session->localPane(), {"gone"});
    QObject scope;
    QStringList icons;
    auto* watch = new QTimer(&scope);
    QObject::connect(watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->property("seen").toBool()) return;
        box->setProperty("seen", true);
        icons << (box->icon() == QMessageBox::Warning ? "warning" : "other");
        if (icons.size() == 1) QFile::remove(QString::fromStdString(local + "/gone"));
        box->button(QMessageBox::Ok)->click();
    });
    watch->start(20);
    session->_localDelete();
    EXPECT_EQ(icons.size(), 2);
    EXPECT_EQ(icons.value(1), QStringLiteral("warning"));
    delete watch;

    // For good: a folder with everything below it, a file, and a link to
    // a folder full of files, which goes alone.
    changePreferences([](VeskPreferences& p) { p.setFileViewerUseTrashOnLocal(false); });
    selectNames(session->localPane(), {"tree", "plain", "link"});
    auto forGood = answerEveryBox(window.get(), QMessageBox::Ok);
    session->_localDelete();
    // The question, and no failure.
    EXPECT_EQ(*forGood, QStringList{"Are you sure you want to delete 3 selected files?"});
    EXPECT_EQ(sorted(lsNames(local)), sorted({".."}));
    EXPECT_EQ(treeOf(dir.file("full")), fullBefore);
    EXPECT_EQ(paneNames(session->localPane()), QStringList{".."});
}

}  // namespace session_local_commands_test

namespace session_local_commands_test {

// The footer tells the size and the kinds of what is selected against the
// size and the count of what the folder holds; a press, or any other change
// of the selection while it tells one, brings it up to date.
TEST_F(SessionLocalCommands, TheFooterCountsTheSelectionAgainstTheFolder) {
    sh(local, "mkdir -p d && head -c 1024 /dev/zero > a && head -c 2048 /dev/zero > b && ln -s d to-d");
    relist();
    VeskFilePane* pane = session->localPane();
    const QString total = VeskUtility::formattedDataSize(pane->model()->totalSizeOfFiles());
    const auto status = [pane] { return pane->findChild<QLabel*>("status")->text(); };
    EXPECT_EQ(status(),
              VeskUtility::formatFileFolderSelectionStatus(VeskUtility::formattedDataSize(0), total, 0, 0, 4));
    selectNames(pane, {"a", "to-d"});
    QTest::mousePress(pane->view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      pane->view()->visualRect(indexOf(QStringLiteral("b"))).center());
    int64_t selected = 0;
    for (const QFileItem* item : pane->view()->querySelectedPaths()) selected += item->size();
    EXPECT_GE(selected, 3072);
    EXPECT_EQ(status(),
              VeskUtility::formatFileFolderSelectionStatus(VeskUtility::formattedDataSize(selected), total, 2, 1, 4));
    expectScreenshot(session, QStringLiteral("local-footer-selection"), QStringLiteral("session"));

    // A selection made without a press (the program's, the keyboard's) is
    // told as soon as the event loop turns; a message in the footer stays.
    const auto sizeSelected = [pane] {
        int64_t size = 0;
        for (const QFileItem* item : pane->view()->querySelectedPaths()) size += item->size();
        return VeskUtility::formattedDataSize(size);
    };
    selectNames(pane, {"a"});
    QCoreApplication::processEvents();
    EXPECT_EQ(status(), VeskUtility::formatFileFolderSelectionStatus(sizeSelected(), total, 1, 0, 4));
    pane->view()->setFocus();
    QTest::keyClick(pane->view(), Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(status(), VeskUtility::formatFileFolderSelectionStatus(sizeSelected(), total, 2, 2, 4));
    const QString message = QStringLiteral("The folder cannot be opened: /nowhere");
    pane->updateStatus(message);
    selectNames(pane, {"a"});
    QCoreApplication::processEvents();
    EXPECT_EQ(status(), message);
}

}  // namespace session_local_commands_test

namespace session_local_commands_test {

// A folder that is not there, or a file, is refused with a box that says
// which, with the warning icon of every local failure; the pane stays where
// it was.
TEST_F(SessionLocalCommands, AChangeToAMissingFolderOrToAFileIsRefusedInABox) {
    sh(local, "printf x > plain");
    const QString before = session->localPane()->model()->getWorkingDirectory();
    for (const auto& [name, text] : {std::pair{QStringLiteral("missing"), &VeskUtility::formatLocalCwdDirNotFound},
                                     std::pair{QStringLiteral("plain"), &VeskUtility::formatLocalCwdIsNotDir}}) {
        SCOPED_TRACE(name.toStdString());
        session->navigateLocal(name);
        auto* box = session->findChild<QMessageBox*>(QStringLiteral("localChangeFolderFailed"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), VeskUtility::formatLocalCwdFailed());
        EXPECT_EQ(box->text(), text(QDir(before).filePath(name)));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        if (name == QStringLiteral("plain")) {
            expectScreenshot(box, QStringLiteral("local-change-folder-failed"), QStringLiteral("session"));
        }
        box->button(QMessageBox::Ok)->click();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return session->findChild<QMessageBox*>(QStringLiteral("localChangeFolderFailed")) == nullptr; },
            5000));
        EXPECT_EQ(session->localPane()->model()->getWorkingDirectory(), before);
    }
}

}  // namespace session_local_commands_test
