// The session window's command toolbars and context menus against the real
// engine program and the test server: every remote command chosen from a
// context menu changes the server's tree as the matching coreutils command
// changes a twin of it, failures and refusals are told with their reason,
// and the toolbars follow the selection.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include <functional>

#include "client/commander/tests/CommanderTesting.h"
#include "client/commander/tests/SessionCommandsTesting.h"
#include "client/session/widgets/dialogs/VeskNewTargetFileDialog.h"
#include "client/session/widgets/dialogs/VeskRemoteFilePropertiesDialog.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "testsupport/qt/KobCapturedLog.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace session_commands_test {

using namespace kobtest;

// A command runs on the session's queue thread through the engine: on a
// loaded two-core machine its answer can take longer than Qt Test's five
// seconds.
constexpr int kCommandWaitMs = 30000;

// Fixes the third argument of expectScreenshot to "session", so that the tests here give just a
// widget and a picture name.
void sessionScreenshot(QWidget* widget, const QString& name) {
    expectScreenshot(widget, name, QStringLiteral("session"));
}

// The index is built from the position of the name in paneNames(), so that list has to follow the
// model's row order. A name that is not listed gives row -1: the failure is recorded and the
// function still returns, because gtest's ASSERT macros cannot be used where a value is returned.
// The caller then goes on with whatever index() gives for row -1.
QModelIndex rowOf(VeskFilePane* pane, const QString& name) {
    const int row = static_cast<int>(paneNames(pane).indexOf(name));
    EXPECT_GE(row, 0) << name.toStdString();
    return pane->model()->index(row, 0);
}

// Drives the selection model directly, without mouse events. The old selection is dropped first,
// so the result is exactly the given names, each as a whole row. An empty list leaves nothing
// selected, but the current index stays where it was, since clearSelection() does not touch it.
void select(VeskFilePane* pane, const QStringList& names) {
    QItemSelectionModel* selection = pane->view()->selectionModel();
    selection->clearSelection();
    for (const QString& name : names) {
        selection->select(rowOf(pane, name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!names.isEmpty()) {
        // The first name becomes the current row, with NoUpdate so that the move leaves the
        // selection just built as it is.
        selection->setCurrentIndex(rowOf(pane, names.front()), QItemSelectionModel::NoUpdate);
    }
}

// Opens the view's context menu as a right click does: on the item, or
// below the last row for the empty area.
QMenu* openMenu(VeskFilePane* pane, const QString& name = QString()) {
    VeskFileListView* view = pane->view();
    // Near the bottom edge of the viewport. This is empty area only as long as the rows do not
    // reach down to it, so a test that opens this menu needs a short listing.
    QPoint at(10, view->viewport()->height() - 5);
    if (!name.isEmpty()) {
        at = view->visualRect(rowOf(pane, name)).center();
    }
    // Kept to show that neither the press nor the context menu event changes the view's menu:
    // popupMenu() must still be the same afterwards, and the menu is expected to come with the
    // release. QTest's press sends no context menu event of its own, so one is sent by hand
    // between the two.
    const QMenu* shown = view->popupMenu();
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_EQ(view->popupMenu(), shown);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    // Null when the release brought up no menu, which is what the test of the ".." entry looks
    // for. choose() checks for null itself, so the result can be handed straight to it.
    return view->popupMenu();
}

// Entries are told apart by the id in their data, not by their visible text. Null when no entry
// carries the id; the comparison is case sensitive.
QAction* actionOf(QMenu* menu, const QString& id) {
    for (QAction* action : menu->actions()) {
        if (action->data().toString() == id) return action;
    }
    return nullptr;
}

// Keeps the order of the menu, so comparing the result with a list checks the order of the entries
// as well as which ones are there. Separators are left out; an entry without an id would show up
// as an empty string.
QStringList idsOf(QMenu* menu) {
    QStringList ids;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) ids << action->data().toString();
    }
    return ids;
}

// Chooses an entry as the keyboard does: the menu closes, then the command
// runs.
void choose(QMenu* menu, const QString& id) {
    // A failed ASSERT returns from this function only. The test that called it goes on, and
    // usually stops at its next wait for a result.
    ASSERT_NE(menu, nullptr);
    QAction* action = actionOf(menu, id);
    ASSERT_NE(action, nullptr) << id.toStdString();
    ASSERT_TRUE(action->isEnabled()) << id.toStdString();
    // The Return key acts on the active entry of a menu, so the entry has to be made active first.
    // A test whose command opens a dialog needs its ModalAnswers set up before this point, because
    // nothing here answers one.
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
}

// Answers every modal window as it shows, with the handler of the test;
// what it saw stays for the test to look at.
class ModalAnswers {
public:
    // Polls for the active modal window every 10 ms. The timer also fires inside the event loop
    // that a modal dialog runs, which is how a dialog gets its answer while the call that opened
    // it has not yet returned to the test.
    ModalAnswers() {
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == _last || !modal->isVisible()) return;
            // Remembered before the handler runs, so a window that stays up for several ticks gets
            // one answer and one entry in boxes. The next window is a different pointer and is
            // answered in its turn.
            _last = modal;
            // The text is noted before the handler can close the box, as "title: text". Only
            // message boxes are noted; name and properties dialogs leave no entry, which the
            // counts and lists the tests expect of boxes depend on.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            }
            // With no handler set the window is left standing.
            if (handler) handler(modal);
        });
        _timer.start(10);
    }
    // Replaced by the tests from step to step. Handlers often capture locals of a block by
    // reference, so a new one has to be set before another modal window can show once that block
    // has ended.
    std::function<void(QWidget*)> handler;
    QStringList boxes;

private:
    // The lambda connected to it captures this. The connection ends with its sender, and the timer
    // is a member, so no tick can reach the object after it is gone.
    QTimer _timer;
    // Guarded: the next dialog may be made where the last one was.
    QPointer<QWidget> _last;
};

// Finds the button by its object name anywhere below root. A missing or disabled button fails here
// with its name, where a click on a disabled one would do nothing and show up later as a timeout.
void pressButton(QWidget* root, const QString& name) {
    auto* button = root->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

// Fills the name dialog and confirms it.
std::function<void(QWidget*)> nameDialog(const QString& name, const QString& screenshot = QString()) {
    // Both strings are captured by value, as the returned function is called long after the
    // arguments are gone. The picture is taken after the name is filled in and before OK, which
    // ends the dialog.
    return [name, screenshot](QWidget* modal) {
        auto* dialog = qobject_cast<VeskNewTargetFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("valueEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        if (!screenshot.isEmpty()) sessionScreenshot(dialog, screenshot);
        pressButton(dialog, QStringLiteral("okButton"));
    };
}

void answerBox(QWidget* modal, QMessageBox::StandardButton answer) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    // The box must have the button asked for: button() gives null for one it lacks. A handler that
    // meets different kinds of boxes has to look first, as the test of cancelled input does.
    QTest::mouseClick(box->button(answer), Qt::LeftButton);
}

// Fixture for tests that compare two trees: the server's under root, changed through the session,
// and a twin changed by coreutils commands. A step passes when both give the same treeOf() text,
// so the expected result comes from coreutils instead of being spelled out in the test. Tests that
// need no twin use the fixture without calling makeTrees().
class SessionCommands : public Commander {
protected:
    // The server's tree and its twin, which coreutils change.
    void makeTrees() {
        // The contents all differ, so a digest tells which file ended up where. The modes below
        // dir3 are set outright because the umask would otherwise decide them, and the permissions
        // step starts from 755 and 644. One link leads to a folder and one to nothing.
        sh(root,
           "mkdir -p sub dir1/inner dir2/deep dir3/inner && printf alpha > a.txt && printf bravo > b.txt && "
           "printf charlie > c.txt && printf delta > d.txt && printf echo > e.txt && printf one > dir1/one && "
           "printf two > dir1/inner/two && printf x > dir2/deep/x && printf three > dir3/inner/three && "
           "chmod 755 dir3 dir3/inner && chmod 644 dir3/inner/three && ln -s dir1 tolink && ln -s nowhere dead");
        // Copied once the tree is complete. cp -a keeps modes and copies links as links, so both
        // trees start out with the same treeOf() text.
        twin = dir.file("twin");
        sh(root, "cp -a . \"" + twin + "\"");
    }

    // Every entry's path, type, mode, size (not of folders) and link
    // target, and every file's digest, as find and sha256sum tell them.
    std::string treeOf(const std::string& folder) {
        // A folder line reads "dir3 d 755", a file line "dir3/inner/three f 644 5 ". Paths are
        // relative to the folder, so trees in different places compare equal, and sorting in the C
        // locale removes the arbitrary order of find. Folder sizes are left out because they
        // depend on the file system and its history. Owners and times are not compared.
        return sh(folder,
                  "find . -mindepth 1 \\( -type d -printf '%P %y %m\\n' \\) -o -printf '%P %y %m %s %l\\n' | "
                  "LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort -k2");
    }

    bool treesAgree() { return treeOf(root) == treeOf(twin); }

    // Waits until the server's tree is the twin's.
    void expectTreesAgree(const std::string& what) {
        // Commands finish on another thread, so the trees are read again and again for up to ten
        // seconds. The first agreement ends the wait, so the twin has to be changed before the
        // call: otherwise the trees could agree before the command has done anything. After a
        // timeout both are read once more, so that a failure prints the two texts.
        if (QTest::qWaitFor([&] { return treesAgree(); }, 10000)) return;
        EXPECT_EQ(treeOf(root), treeOf(twin)) << what;
    }

    std::string twin;
};

// The server's tree and its twin made, and a session open on them.
class SessionCommandsOnTrees : public SessionCommands {
protected:
    void SetUp() override {
        SessionCommands::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so its failure has to
        // be asked for here before anything is built on it.
        if (HasFatalFailure()) return;
        // Made before the session opens, so the session's first listing already shows these
        // entries and the tests need no refresh.
        makeTrees();
        session = openSession();
        ASSERT_NE(session, nullptr);
        remote = session->remotePane();
    }

    // Set by SetUp for each test, as gtest makes a new fixture object every time. The remote pane
    // belongs to this session and is of no use once the session is closed.
    VeskSessionWidget* session = nullptr;
    VeskFilePane* remote = nullptr;
};

// The steps run one after another on the same two trees, so each starts from what the earlier ones
// left: b.txt and c.txt are gone after the move, d.txt and dir2 after the delete. A new step has
// to choose entries that are still there, and every change has to be made in the twin as well.
TEST_F(SessionCommandsOnTrees, EveryRemoteCommandChangesTheTreeAsCoreutilsChangeItsTwin) {
    ModalAnswers modal;

    {
        SCOPED_TRACE("rename in place");
        select(remote, {QStringLiteral("a.txt")});
        choose(openMenu(remote, QStringLiteral("a.txt")), VeskSessionWidget::S_ACTION_R_RENAME_);
        // Rename opens no dialog but an editor inside the view's viewport, so it is found there
        // and not through ModalAnswers. Return commits the new text, and that is what starts the
        // command.
        auto* editor = remote->view()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("renamed.txt"));
        QTest::keyClick(editor, Qt::Key_Return);
        sh(twin, "mv a.txt renamed.txt");
        expectTreesAgree("rename");
        // The server's tree can change before the pane shows it, so the row is waited for
        // separately. The old name is checked only after the new one has appeared.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return paneNames(remote).contains(QStringLiteral("renamed.txt")); }, kCommandWaitMs));
        EXPECT_FALSE(paneNames(remote).contains(QStringLiteral("a.txt")));
    }
    {
        SCOPED_TRACE("move two entries");
        select(remote, {QStringLiteral("b.txt"), QStringLiteral("c.txt")});
        modal.handler = nameDialog(QStringLiteral("sub"), QStringLiteral("move-dialog"));
        choose(openMenu(remote, QStringLiteral("b.txt")), VeskSessionWidget::S_ACTION_R_MOVE_);
        // The listing that follows the command has to be in before the next step looks up rows by
        // name.
        ASSERT_TRUE(waitListed(session));
        sh(twin, "mv b.txt c.txt sub/");
        expectTreesAgree("move");
        EXPECT_EQ(sorted(paneNames(remote)), sorted(lsNames(root)));
    }
    {
        SCOPED_TRACE("duplicate a folder");
        select(remote, {QStringLiteral("dir1")});
        modal.handler = nameDialog(QStringLiteral("dir1 copy"));
        choose(openMenu(remote, QStringLiteral("dir1")), VeskSessionWidget::S_ACTION_R_DUP_);
        ASSERT_TRUE(waitListed(session));
        // The folder has another folder below it, so the copy has to go deeper than one level, and
        // the new name holds a space. The modes must come out as cp -p keeps them, since treeOf()
        // compares them.
        sh(twin, "cp -rp dir1 'dir1 copy'");
        expectTreesAgree("duplicate");
    }
    {
        SCOPED_TRACE("delete a folder tree and a file");
        select(remote, {QStringLiteral("dir2"), QStringLiteral("d.txt")});
        QString question;
        modal.handler = [&](QWidget* w) {
            // Read while the box is up, since the test can look at it only after it has been
            // answered. Anything other than a message box leaves the question empty and fails the
            // comparison below.
            question = qobject_cast<QMessageBox*>(w) ? static_cast<QMessageBox*>(w)->text() : QString();
            answerBox(w, QMessageBox::Ok);
        };
        choose(openMenu(remote, QStringLiteral("dir2")), VeskSessionWidget::S_ACTION_R_DEL_);
        ASSERT_TRUE(waitListed(session));
        // Counts the chosen entries, dir2 and d.txt, and not what lies below dir2.
        EXPECT_EQ(question, QStringLiteral("Are you sure you want to delete 2 selected files?"));
        sh(twin, "rm -r dir2 d.txt");
        expectTreesAgree("delete");
    }
    {
        SCOPED_TRACE("new folder from the empty area");
        remote->view()->clearSelection();
        modal.handler = nameDialog(QStringLiteral("new dir"), QStringLiteral("new-folder-dialog"));
        choose(openMenu(remote), VeskSessionWidget::S_ACTION_R_NEW_);
        ASSERT_TRUE(waitListed(session));
        sh(twin, "mkdir 'new dir'");
        expectTreesAgree("new folder");
    }
    {
        SCOPED_TRACE("symbolic link to a file");
        select(remote, {QStringLiteral("e.txt")});
        QString target;
        modal.handler = [&](QWidget* w) {
            // The prefilled target is read first, because nameDialog() ends by pressing OK. It
            // must be the name of the selected entry without any folder in front.
            if (auto* edit = w->findChild<QLineEdit*>(QStringLiteral("targetEdit"))) target = edit->text();
            nameDialog(QStringLiteral("e.link"), QStringLiteral("create-link-dialog"))(w);
        };
        choose(openMenu(remote, QStringLiteral("e.txt")), VeskSessionWidget::S_ACTION_R_CREATE_LINK_);
        ASSERT_TRUE(waitListed(session));
        EXPECT_EQ(target, QStringLiteral("e.txt"));
        sh(twin, "ln -s e.txt e.link");
        expectTreesAgree("link");
    }
    // A link to a folder is linked as a file is, a real folder only
    // symbolically.
    struct LinkCase {
        // The member twin is the coreutils command for the twin tree and hides the fixture's path
        // of the same name only inside this struct, hence sh(twin, c.twin) below. hardBox tells
        // whether the dialog must offer the hard link check box.
        const char *entry, *name, *title, *twin;
        bool hardBox;
    };
    // With -P, ln makes a hard link to the link itself and not to the folder behind it. treeOf()
    // tells the two kinds apart by the target: a hard link of tolink still leads to "dir1", a
    // symbolic link to it would lead to "tolink".
    for (const LinkCase& c : {LinkCase{"tolink", "tolink.hard", "Create Link", "ln -P tolink tolink.hard", true},
                              LinkCase{"dir1", "dir1.link", "Create Symbolic Link", "ln -s dir1 dir1.link", false}}) {
        SCOPED_TRACE(c.entry);
        select(remote, {QString::fromUtf8(c.entry)});
        QString title;
        // Starts as the opposite of what is expected, so the check fails if the handler did not
        // run.
        bool hardBox = !c.hardBox;
        modal.handler = [&](QWidget* w) {
            title = w->windowTitle();
            auto* hard = w->findChild<QCheckBox*>(QStringLiteral("hardLinkCheckBox"));
            hardBox = hard != nullptr;
            // Ticked wherever it is offered, so the first case really makes a hard link. The
            // second has no such box and makes a symbolic one.
            if (hard != nullptr) hard->setChecked(true);
            nameDialog(QString::fromUtf8(c.name))(w);
        };
        choose(openMenu(remote, QString::fromUtf8(c.entry)), VeskSessionWidget::S_ACTION_R_CREATE_LINK_);
        ASSERT_TRUE(waitListed(session));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(hardBox, c.hardBox);
        sh(twin, c.twin);
        expectTreesAgree(c.twin);
    }
    {
        SCOPED_TRACE("permissions of a folder and everything in it");
        select(remote, {QStringLiteral("dir3")});
        modal.handler = [&](QWidget* w) {
            auto* dialog = qobject_cast<VeskRemoteFilePropertiesDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            // The entry's own icon, as its row shows it.
            const QFileItem* shown = remote->model()->item(rowOf(remote, QStringLiteral("dir3")).row());
            // Compared as images, because QPixmap has no comparison of contents. The model's icon
            // is drawn at 32 by 32, and the label's picture has to match it in size too.
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("iconLabel"))->pixmap().toImage(),
                      remote->model()->icon(shown).pixmap(32, 32).toImage());
            dialog->findChild<QLineEdit*>(QStringLiteral("octalEdit"))->setText(QStringLiteral("771"));
            // Clicked near the top left corner, at the box itself. A check box can be laid out
            // wider than its text, and a click past the text, where the centre may lie, does not
            // toggle it.
            QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("recursiveCheckBox")), Qt::LeftButton,
                              Qt::NoModifier, QPoint(6, 6));
            sessionScreenshot(dialog, QStringLiteral("properties-dialog"));
            pressButton(dialog, QStringLiteral("okButton"));
        };
        choose(openMenu(remote, QStringLiteral("dir3")), VeskSessionWidget::S_ACTION_R_PROPS_);
        // The dialog turns 755 into 771, which adds write for the group and takes read from
        // others. Recursively this change is expected of each entry, not the number itself: dir3
        // and inner go from 755 to 771, but the file three goes from 644 to 660 and must not
        // become executable.
        sh(twin, "chmod -R g+w,o-r dir3");
        expectTreesAgree("permissions");
        // The same index is read until the row shows the new mode: 771 is rwx for the owner, rwx
        // for the group and --x for others.
        const QModelIndex cell = rowOf(remote, QStringLiteral("dir3")).siblingAtColumn(VeskFileListModel::COL_MODES);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return cell.data().toString() == QStringLiteral("rwxrwx--x"); }, kCommandWaitMs))
            << cell.data().toString().toStdString();
    }
    // The one box was the delete's question: no command failed.
    EXPECT_EQ(modal.boxes.size(), 1) << modal.boxes.join('\n').toStdString();
}

TEST_F(SessionCommandsOnTrees, AQuestionOutlivingANewListingOfThePaneStillNamesTheChosenEntries) {
    ModalAnswers modal;
    // While the question is open the pane is listed again, which replaces
    // every item it showed; then the question is answered.
    auto afterNewListing = [&](std::function<void(QWidget*)> answer) {
        // The answer is captured by value because it is a parameter of the wrapping lambda, which
        // has returned by the time the handler runs. The refresh and the wait for its listing both
        // happen while the question is still open.
        return [&, answer](QWidget* w) {
            session->refreshRemote();
            ASSERT_TRUE(waitListed(session));
            answer(w);
        };
    };
    struct Case {
        const char* what;
        QStringList chosen;
        QString id;
        std::function<void(QWidget*)> answer;
        const char* coreutils;
    };
    // The cases work on different entries, so each finds its own untouched by those before it. The
    // move relies on the folder sub, which none of them removes.
    const Case cases[] = {
        {"delete",
         {QStringLiteral("d.txt")},
         VeskSessionWidget::S_ACTION_R_DEL_,
         [](QWidget* w) { answerBox(w, QMessageBox::Ok); },
         "rm d.txt"},
        {"move",
         {QStringLiteral("b.txt"), QStringLiteral("c.txt")},
         VeskSessionWidget::S_ACTION_R_MOVE_,
         nameDialog(QStringLiteral("sub")),
         "mv b.txt c.txt sub/"},
        {"duplicate",
         {QStringLiteral("e.txt")},
         VeskSessionWidget::S_ACTION_R_DUP_,
         nameDialog(QStringLiteral("e2")),
         "cp -p e.txt e2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(remote, c.chosen);
        modal.handler = afterNewListing(c.answer);
        // The menu is opened on the first chosen entry, with the whole selection already made.
        choose(openMenu(remote, c.chosen.front()), c.id);
        ASSERT_TRUE(waitListed(session));
        sh(twin, c.coreutils);
        expectTreesAgree(c.what);
    }
    // The one box is the delete's confirmation. Move and duplicate ask through the name dialog,
    // which is not noted, so a second entry would be an error box.
    EXPECT_EQ(modal.boxes.size(), 1) << modal.boxes.join('\n').toStdString();
}

// The server's names are relative to its working directory, which a change
// of folder moves before the pane shows the new rows: a command chosen on
// the old rows whose question is answered after the pane went into a
// folder holding entries of the same names fails with nothing done, where
// it deleted, moved or copied those entries.
TEST_F(SessionCommandsOnTrees, ACommandAnsweredAfterThePaneWentToAnotherFolderLeavesThatFoldersEntriesAlone) {
    // The entries in other share their names with those at the top but not their contents. Had a
    // command hit the wrong folder, a name or a digest there would differ from the twin.
    sh(root,
       "mkdir other && printf other-b > other/b.txt && printf other-d > other/d.txt && printf other-e > "
       "other/e.txt");
    sh(twin, "cp -a \"" + root + "/other\" .");
    // The session opened before other was made, and the twin has its copy by now. The refresh
    // brings the folder into the pane.
    session->refreshRemote();
    ASSERT_TRUE(waitListed(session));
    // Taken before any case leaves the folder. The message has to name the folder where the
    // command was chosen, not the one the pane shows when the answer comes.
    const QString askedIn = remote->model()->getWorkingDirectory();
    const QString told = QStringLiteral(
                             "Session error: The remote pane went to another folder before the command ran; nothing "
                             "was done in '%1'.")
                             .arg(askedIn);
    ModalAnswers modal;
    struct Case {
        const char* what;
        QString chosen, id;
        std::function<void(QWidget*)> answer;
    };
    const Case cases[] = {
        {"delete", QStringLiteral("d.txt"), VeskSessionWidget::S_ACTION_R_DEL_,
         [](QWidget* w) { answerBox(w, QMessageBox::Ok); }},
        {"move", QStringLiteral("b.txt"), VeskSessionWidget::S_ACTION_R_MOVE_, nameDialog(QStringLiteral("sub"))},
        {"duplicate", QStringLiteral("e.txt"), VeskSessionWidget::S_ACTION_R_DUP_, nameDialog(QStringLiteral("e2"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(remote, {c.chosen});
        bool asked = false;
        // The question's answer waits until the pane shows the other folder;
        // the error box that follows is closed.
        modal.handler = [&](QWidget* w) {
            // exchange() gives the old value and sets the new one: the first window of a case gets
            // false and is the question, the next gets true and is the error box, which is only
            // closed.
            if (std::exchange(asked, true)) {
                answerBox(w, QMessageBox::Ok);
                return;
            }
            // Going to the other folder and waiting for its rows happens with the question still
            // open, so the answer is given when the pane already shows entries of the same names.
            session->navigateRemote(QStringLiteral("other"));
            ASSERT_TRUE(waitListed(session));
            c.answer(w);
        };
        const qsizetype before = modal.boxes.size();
        choose(openMenu(remote, c.chosen), c.id);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The delete's own question is noted too, so a longer list is not enough. There
                // the list grows from 0 to 1 with the confirmation, which is passed over, and to 2
                // with the error. For the move it goes from 2 to 3, as its name dialog is not
                // noted.
                return modal.boxes.size() > before && !modal.boxes.back().startsWith(QStringLiteral("Confirmation"));
            },
            kCommandWaitMs))
            << modal.boxes.join('\n').toStdString();
        EXPECT_EQ(modal.boxes.back(), told);
        // The twin was not changed in this case, so agreement means that the command did nothing
        // in either folder. It is checked after the error box has come, when the command has
        // already given up.
        expectTreesAgree(c.what);
        EXPECT_EQ(sorted(paneNames(remote)), sorted(lsNames(root + "/other")));
        // Back to the starting folder, so that the next case is chosen there as well.
        session->navigateRemote(QStringLiteral(".."));
        ASSERT_TRUE(waitListed(session));
    }
}

namespace {
// Listings leave the links to the user while it lives; the test's home is
// the whole run's, so the next test finds the default again.
struct LinksLeftUnresolved {
    static void leave(bool on) {
        changePreferences(
            [on](VeskPreferences& p) { p.setAdvancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote(on); });
    }
    // Has to be made before the session is opened, so that the first listing already leaves the
    // links. The destructor puts the setting back also when a failed ASSERT leaves the test early.
    LinksLeftUnresolved() { leave(true); }
    ~LinksLeftUnresolved() { leave(false); }
    // A copy would switch the setting back when it is destroyed, while the first object still
    // counts on it.
    LinksLeftUnresolved(const LinksLeftUnresolved&) = delete;
    LinksLeftUnresolved& operator=(const LinksLeftUnresolved&) = delete;
};
}  // namespace

// By default a listing looks every link up: the pane shows what each one
// leads to at once, and the toolbar has nothing left to resolve.
TEST_F(SessionCommands, AListingResolvesItsLinksUnlessThePreferencesLeaveThem) {
    sh(root, "mkdir folder && printf f > file && ln -s folder tofolder && ln -s file tofile && ln -s nowhere dead");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    VeskFilePane* remote = session->remotePane();
    // Looks the item up by name on every call instead of keeping a pointer, since a new listing
    // replaces the items.
    auto item = [&](const QString& name) { return remote->model()->item(rowOf(remote, name).row()); };
    EXPECT_TRUE(item(QStringLiteral("tofolder"))->isSymLinkResolved());
    EXPECT_TRUE(item(QStringLiteral("tofolder"))->isSymLinkToDirectory());
    EXPECT_TRUE(item(QStringLiteral("tofile"))->isSymLinkResolved());
    EXPECT_FALSE(item(QStringLiteral("tofile"))->isSymLinkToDirectory());
    EXPECT_FALSE(item(QStringLiteral("tofile"))->isSymLinkDead());
    EXPECT_TRUE(item(QStringLiteral("dead"))->isSymLinkDead());
    EXPECT_EQ(remote->model()->symbolicLinksUnresolved(), 0);
    // The action is missing altogether here, not just disabled. With LinksLeftUnresolved it is
    // there even when no link is left to resolve, and is then disabled.
    EXPECT_EQ(session->action(VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_), nullptr);
    // A link to a folder counts as a folder in the footer.
    QTest::mouseClick(remote->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      remote->view()->visualRect(rowOf(remote, QStringLiteral("tofolder"))).center());
    // The click selected one row, the link, so the counts are those of the selection: no file and
    // one folder.
    EXPECT_TRUE(
        remote->findChild<QLabel*>(QStringLiteral("status"))->text().contains(QStringLiteral("0 files and 1 folders")))
        << remote->findChild<QLabel*>(QStringLiteral("status"))->text().toStdString();
    sessionScreenshot(session, QStringLiteral("remote-links-resolved"));
}

TEST_F(SessionCommands, LinksAreResolvedFromTheToolbarAndTheMenu) {
    const LinksLeftUnresolved unresolved;
    sh(root, "mkdir folder && printf f > file && ln -s folder tofolder && ln -s file tofile && ln -s nowhere dead");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    VeskFilePane* remote = session->remotePane();
    auto item = [&](const QString& name) { return remote->model()->item(rowOf(remote, name).row()); };

    // One link from the menu; the toolbar keeps its button while links are
    // left.
    select(remote, {QStringLiteral("tofolder")});
    choose(openMenu(remote, QStringLiteral("tofolder")), VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINK_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("tofolder"))->isSymLinkResolved(); }, kCommandWaitMs));
    EXPECT_TRUE(item(QStringLiteral("tofolder"))->isSymLinkToDirectory());
    // Resolving from the menu concerns the chosen link alone. Two of the three are still
    // unresolved, and that is why the button has to be enabled below.
    EXPECT_FALSE(item(QStringLiteral("tofile"))->isSymLinkResolved());
    QAction* button = session->action(VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    sessionScreenshot(session->remoteToolBar(), QStringLiteral("remote-toolbar-resolve-links"));

    // Every link of the pane from the toolbar: the button stays (the
    // listings leave links) with nothing left to do.
    button->trigger();
    // The wait watches tofile only. The checks on dead further down rely on the one command having
    // looked up all the links by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("tofile"))->isSymLinkResolved(); }, kCommandWaitMs));
    ASSERT_NE(session->action(VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_), nullptr);
    EXPECT_FALSE(session->action(VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_)->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("tofile"))->isSymLinkToDirectory());
    EXPECT_FALSE(item(QStringLiteral("tofile"))->isSymLinkDead());
    EXPECT_TRUE(item(QStringLiteral("dead"))->isSymLinkDead());
}

// A double click on a link not looked up yet looks it up first: a link to
// a folder is then gone into, a link to a file opens nothing.
TEST_F(SessionCommands, WithListingsLeavingLinksUnresolvedADoubleClickLooksTheLinkUpFirst) {
    const LinksLeftUnresolved unresolved;
    sh(root, "mkdir plain && ln -s plain link && printf p > plain/file && ln -s plain/file tofile");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    VeskFilePane* remote = session->remotePane();
    ASSERT_NE(session->action(VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_), nullptr);
    EXPECT_TRUE(session->action(VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_)->isEnabled());
    auto doubleClick = [&](const QString& name) {
        const QRect rect = remote->view()->visualRect(rowOf(remote, name));
        // A real double click starts with a full single click. Qt's item views accept a double
        // click only on the index that was pressed before it, so without the first click it would
        // count as a mere press.
        QTest::mouseClick(remote->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(remote->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    };
    const QString top = remote->model()->getWorkingDirectory();
    auto item = [&](const QString& name) { return remote->model()->item(rowOf(remote, name).row()); };

    doubleClick(QStringLiteral("tofile"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("tofile"))->isSymLinkResolved(); }, kCommandWaitMs));
    EXPECT_FALSE(item(QStringLiteral("tofile"))->isSymLinkToDirectory());
    // Looking up a link to a file must leave the pane in the folder where it was.
    EXPECT_EQ(remote->model()->getWorkingDirectory(), top);

    doubleClick(QStringLiteral("link"));
    // The top folder holds plain, link and tofile but nothing named exactly "file", so this name
    // in the pane shows that the link was followed into plain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paneNames(remote).contains(QStringLiteral("file")); }, kCommandWaitMs))
        << paneNames(remote).join(' ').toStdString();
    EXPECT_NE(remote->model()->getWorkingDirectory(), top);
    // No links here: the button stays, with nothing to do.
    QAction* button = session->action(VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(SessionCommandsOnTrees, AFailureIsShownWithTheEnginesReasonAndLeavesTheTree) {
    kobtest::CapturedLog log;
    ModalAnswers modal;
    QString error;
    modal.handler = [&](QWidget* w) {
        if (qobject_cast<VeskNewTargetFileDialog*>(w)) {
            // The folder missing does not exist, so nothing can be moved to a name below it and
            // the command has to fail on the server.
            nameDialog(QStringLiteral("missing/deeper"))(w);
            return;
        }
        // Title and text go into one string, which stays empty until the box has come and so also
        // serves as the signal the wait below looks for. The split further down gives two parts as
        // long as neither holds a "|".
        error = static_cast<QMessageBox*>(w)->windowTitle() + QLatin1Char('|') + static_cast<QMessageBox*>(w)->text();
        sessionScreenshot(w, QStringLiteral("remote-command-failed"));
        answerBox(w, QMessageBox::Ok);
    };
    select(remote, {QStringLiteral("e.txt")});
    choose(openMenu(remote, QStringLiteral("e.txt")), VeskSessionWidget::S_ACTION_R_MOVE_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error.isEmpty(); }, 20000));
    const QStringList parts = error.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("Session error"));
    // The command's line, a blank line, then the engine's reason.
    const QStringList lines = parts[1].split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << parts[1].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Moving 1 files to a destination of 'missing/deeper' could not be performed."));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_FALSE(lines[2].trimmed().isEmpty());
    // The same mv has to fail in the twin too, so its exit status is checked through runCommand.
    // The path is passed as $1 instead of being pasted into the script, so it needs no quoting;
    // the "sh" before it fills $0.
    EXPECT_NE(zyrtest::runCommand({"sh", "-c", "cd \"$1\" && mv e.txt missing/deeper", "sh", twin}).status, 0);
    EXPECT_EQ(treeOf(root), treeOf(twin));
    // A command that fails on the server must not cost the connection, and the log line below says
    // so too with disconnected=0.
    EXPECT_TRUE(session->session()->isConnected());
    EXPECT_TRUE(
        log.hasInOrder({"kob::cmdr::mvfiles_op::exec aborted [fs_exception, (disconnected=0)].",
                        "kob::cmdr::sess_wdgt::on_fs_except_thrown msg_box title Session error text Moving 1 files"}))
        << log.startingWith("kob::cmdr::mvfiles_op") << log.startingWith("kob::cmdr::sess_wdgt::on_fs");
}

// A delete and a refresh that fail log their failure as "exec exec", a
// change of directory as "exec aborted".
TEST_F(SessionCommandsOnTrees, TheFailureLinesOfDeleteRefreshAndChangeDirectoryHaveTheirWords) {
    session->navigateRemote(QStringLiteral("dir1"));
    ASSERT_TRUE(waitListed(session));
    // Started after the change into dir1, so the log holds no lines of that first, successful
    // navigation.
    kobtest::CapturedLog log;
    ModalAnswers modal;
    // Says OK to the delete's question as well as to the error boxes that the three failures bring
    // up.
    modal.handler = [&](QWidget* w) { answerBox(w, QMessageBox::Ok); };
    // The folder the pane shows goes away on the server.
    select(remote, {QStringLiteral("one")});
    // From here on the pane shows a folder that is no longer on the server. That one change makes
    // all three commands fail: the delete of a file in it, the refresh of it and the step into its
    // subfolder.
    sh(root, "rm -r dir1");
    const auto logged = [&](const std::string& line) {
        // The outcome is awaited in the log, because that is where the wording under test appears.
        return QTest::qWaitFor([&] { return log.hasInOrder({line}); }, 20000);
    };
    choose(openMenu(remote, QStringLiteral("one")), VeskSessionWidget::S_ACTION_R_DEL_);
    EXPECT_TRUE(logged("kob::cmdr::delfiles_op::exec exec [fs_exception, (disconnected=0)]."))
        << log.startingWith("kob::cmdr::delfiles_op");
    session->refreshRemote();
    EXPECT_TRUE(logged("kob::cmdr::refresh_op::exec exec [fs_exception, (disconnected=0)]."))
        << log.startingWith("kob::cmdr::refresh_op");
    session->navigateRemote(QStringLiteral("inner"));
    EXPECT_TRUE(logged("kob::cmdr::chdir_op::exec aborted [fs_exception, (disconnected=0)]."))
        << log.startingWith("kob::cmdr::chdir_op");
}

// Whether a command or a listing finds the connection gone, the user is
// told why before the session counts as disconnected.
TEST_F(SessionCommands, AFailureThatEndsTheConnectionIsShownThenReportedAsDisconnected) {
    sh(root, "printf a > a.txt");
    // Each trigger gets the session as an argument, since the loop opens a new one for every case.
    // The first fails in a command chosen by the user, the second in a plain listing.
    const std::vector<std::pair<const char*, std::function<void(VeskSessionWidget*)>>> triggers = {
        {"a new folder",
         [](VeskSessionWidget* session) {
             session->remotePane()->view()->clearSelection();
             choose(openMenu(session->remotePane()), VeskSessionWidget::S_ACTION_R_NEW_);
         }},
        {"a refresh", [](VeskSessionWidget* session) { session->refreshRemote(); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        VeskSessionWidget* session = openSession();
        ASSERT_NE(session, nullptr);
        bool lost = false;
        // The lambda refers to a local of this round, which is one reason why the session is
        // closed at the end of the round and not kept for the next.
        QObject::connect(session, &VeskSessionWidget::disconnected, [&] { lost = true; });
        ModalAnswers modal;
        modal.handler = [&](QWidget* w) {
            if (qobject_cast<VeskNewTargetFileDialog*>(w)) {
                nameDialog(QStringLiteral("after"))(w);
                return;
            }
            answerBox(w, QMessageBox::Ok);
        };
        // The engine program goes away under the session.
        const int64_t engine = session->session()->enginePid();
        // kill() with 0 would signal the test's own process group, and with -1 every process it
        // may signal, so anything but a real process id has to stop the test here.
        ASSERT_GT(engine, 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(engine), SIGKILL), 0);
        trigger(session);
        // The session may count as disconnected a moment before its box
        // is up: the wait is for both.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lost && !modal.boxes.isEmpty(); }, 30000))
            << modal.boxes.join('\n').toStdString();
        // Whichever way the loss is noticed, it is told once. The name dialog of the first trigger
        // does not count, as only message boxes are noted.
        ASSERT_EQ(modal.boxes.size(), 1);
        EXPECT_TRUE(modal.boxes.front().startsWith(QStringLiteral("Session error: ")))
            << modal.boxes.front().toStdString();
        // The text must go on after the title: something has to be said about the reason, whatever
        // its words are.
        EXPECT_GT(modal.boxes.front().size(), QStringLiteral("Session error: ").size());
        // The engine's end is noticed on its own, so that the session may be
        // disconnected before the command fails; either way one box tells.
        EXPECT_FALSE(session->session()->isConnected());
        EXPECT_FALSE(session->action(VeskSessionWidget::S_ACTION_R_NEW_)->isEnabled());
        window->closeSession(session);
    }
}

TEST_F(SessionCommandsOnTrees, InputThatIsCancelledOrChangesNothingNeverReachesTheServer) {
    ModalAnswers modal;
    modal.handler = [&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            // A question that offers Cancel is cancelled. The box about a name already taken is
            // expected to have no such button, and there button() gives null and OK is pressed
            // instead.
            answerBox(box, box->button(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok);
        } else {
            pressButton(w, QStringLiteral("cancelButton"));
        }
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        // The exact list of message boxes the case must bring up. An empty list means none at all;
        // a cancelled dialog does not appear in it.
        QStringList boxes;
    };
    auto rename = [&](const QString& from, const QString& to) {
        select(remote, {from});
        // Sets the name on the model directly, without opening the editor, so the cases test what
        // the session does with a new name and not how it is typed.
        remote->model()->setData(rowOf(remote, from), to);
    };
    const Case cases[] = {
        {"delete answered with Cancel",
         [&] {
             select(remote, {QStringLiteral("a.txt")});
             choose(openMenu(remote, QStringLiteral("a.txt")), VeskSessionWidget::S_ACTION_R_DEL_);
         },
         {QStringLiteral("Confirmation: Are you sure you want to delete the file 'a.txt'?")}},
        {"rename onto another entry's name",
         [&] { rename(QStringLiteral("a.txt"), QStringLiteral("b.txt")); },
         {QStringLiteral("Confirmation: The name of 'b.txt' to rename already exists on the current directory.")}},
        {"rename to the same name", [&] { rename(QStringLiteral("a.txt"), QStringLiteral("a.txt")); }, {}},
        {"rename to an empty name", [&] { rename(QStringLiteral("a.txt"), QString()); }, {}},
        {"new folder cancelled",
         [&] {
             remote->view()->clearSelection();
             choose(openMenu(remote), VeskSessionWidget::S_ACTION_R_NEW_);
         },
         {}},
        {"properties cancelled",
         [&] {
             select(remote, {QStringLiteral("dir3")});
             choose(openMenu(remote, QStringLiteral("dir3")), VeskSessionWidget::S_ACTION_R_PROPS_);
             QTest::qWait(500);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case so that the comparison below is with this case's boxes alone.
        modal.boxes.clear();
        c.act();
        // There is no event to wait for when nothing should happen. The pause gives a command that
        // was wrongly started some time to reach the server before the trees are compared.
        QTest::qWait(300);
        EXPECT_EQ(modal.boxes, c.boxes);
        // The twin stays as it was made throughout this test, so every case compares with the
        // untouched starting tree.
        EXPECT_EQ(treeOf(root), treeOf(twin));
        EXPECT_EQ(sorted(paneNames(remote)), sorted(lsNames(root)));
    }
}

TEST_F(SessionCommands, ACommandRefusedWhileAnotherRunsIsExplainedUnlessItRepeatsThatOne) {
    sh(root, "printf a > a.txt && printf b > b.txt");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    VeskFilePane* remote = session->remotePane();
    ModalAnswers modal;
    modal.handler = [&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            sessionScreenshot(box, QStringLiteral("command-refused"));
            answerBox(box, QMessageBox::Ok);
        } else {
            pressButton(w, QStringLiteral("cancelButton"));
        }
    };

    // A rename, then at once the properties of another entry: the second
    // is refused and told, naming the one that runs. Neither waits for the
    // event loop in between, so the rename is still queued.
    select(remote, {QStringLiteral("a.txt")});
    remote->model()->setData(rowOf(remote, QStringLiteral("a.txt")), QStringLiteral("c.txt"));
    select(remote, {QStringLiteral("b.txt")});
    choose(openMenu(remote, QStringLiteral("b.txt")), VeskSessionWidget::S_ACTION_R_PROPS_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modal.boxes.isEmpty(); }, 5000));
    EXPECT_EQ(modal.boxes.front(),
              QStringLiteral("Operation 'Property' Canceled: Another operation of 'Rename' is running.\n"
                             "So your request for new operation was canceled.\n"
                             "Please wait for the previous one being finished."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paneNames(remote).contains(QStringLiteral("c.txt")); }, kCommandWaitMs));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(root + "/c.txt")));

    // The very same request twice within a second: the repeat goes unsaid,
    // the first one runs (its dialog is cancelled).
    modal.boxes.clear();
    select(remote, {QStringLiteral("b.txt")});
    choose(openMenu(remote, QStringLiteral("b.txt")), VeskSessionWidget::S_ACTION_R_PROPS_);
    choose(openMenu(remote, QStringLiteral("b.txt")), VeskSessionWidget::S_ACTION_R_PROPS_);
    // Longer than the second within which a repeat goes unsaid, so a box that comes late would
    // still be seen.
    QTest::qWait(1500);
    EXPECT_TRUE(modal.boxes.isEmpty()) << modal.boxes.join('\n').toStdString();
}

TEST_F(SessionCommands, ToolbarsAndMenusFollowTheSelection) {
    sh(root, "mkdir folder && printf a > a.txt && printf b > b.txt");
    sh(local, "printf l > l.txt && mkdir lfolder");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    // Wide enough for both panes to show their columns without scrolling, which is checked further
    // down.
    session->window()->resize(1200, 700);
    VeskFilePane* remote = session->remotePane();
    VeskFilePane* localPane = session->localPane();
    // Gives false for an action that is missing, after recording the failure, so one missing
    // button does not end the test in a crash.
    auto enabled = [&](const QString& id) {
        QAction* action = session->action(id);
        EXPECT_NE(action, nullptr) << id.toStdString();
        return action != nullptr && action->isEnabled();
    };
    struct Case {
        QStringList selected;
        bool download, props, upload, localProps;
    };
    // With nothing selected, transfers and properties are all off. One entry turns everything on.
    // With two, the transfers stay on while properties, which take a single entry, go off. New
    // folder and refresh do not depend on the selection.
    for (const Case& c : {Case{{}, false, false, false, false}, Case{{QStringLiteral("a.txt")}, true, true, true, true},
                          Case{{QStringLiteral("a.txt"), QStringLiteral("b.txt")}, true, false, true, false}}) {
        SCOPED_TRACE(c.selected.join(',').toStdString());
        select(remote, c.selected);
        QStringList local = c.selected;
        // Turns the remote names into local ones: {a.txt, b.txt} becomes {l.txt, lfolder}. The
        // pair on the local side therefore includes a folder, and upload has to stay enabled for
        // it. This local variable hides the fixture's path of the same name.
        local.replaceInStrings(QStringLiteral("a.txt"), QStringLiteral("l.txt"))
            .replaceInStrings(QStringLiteral("b.txt"), QStringLiteral("lfolder"));
        select(localPane, local);
        EXPECT_EQ(enabled(VeskSessionWidget::S_ACTION_R_DOWNLOAD_), c.download);
        EXPECT_EQ(enabled(VeskSessionWidget::S_ACTION_R_PROPS_), c.props);
        EXPECT_TRUE(enabled(VeskSessionWidget::S_ACTION_R_NEW_));
        EXPECT_TRUE(enabled(VeskSessionWidget::S_ACTION_R_REFRESH_));
        EXPECT_EQ(enabled(VeskSessionWidget::S_ACTION_L_UPLOAD_), c.upload);
        EXPECT_EQ(enabled(VeskSessionWidget::S_ACTION_L_PROPS_), c.localProps);
    }
    // No link in the folder: no resolve-links button.
    EXPECT_EQ(session->action(VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_), nullptr);
    select(remote, {});
    select(localPane, {});
    sessionScreenshot(session->localToolBar(), QStringLiteral("local-toolbar"));
    sessionScreenshot(session->remoteToolBar(), QStringLiteral("remote-toolbar"));
    sessionScreenshot(session, QStringLiteral("session-window"));
    // The panes share the width, and each shows all its columns.
    EXPECT_LE(std::abs(session->localPane()->width() - session->remotePane()->width()), 1);
    for (VeskFilePane* pane : {session->localPane(), session->remotePane()}) {
        EXPECT_EQ(pane->view()->horizontalScrollBar()->maximum(), 0) << pane->objectName().toStdString();
    }

    // The menus: an item's entries, the empty area's entries.
    select(remote, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    // A right click on a row that is already selected has to keep the whole selection. If it
    // reduced it to a.txt, the single-entry commands checked below would be enabled.
    QMenu* menu = openMenu(remote, QStringLiteral("a.txt"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(idsOf(menu),
              (QStringList{VeskSessionWidget::S_ACTION_R_DOWNLOAD_, VeskSessionWidget::S_ACTION_R_DUP_,
                           VeskSessionWidget::S_ACTION_R_MOVE_, VeskSessionWidget::S_ACTION_R_DEL_,
                           VeskSessionWidget::S_ACTION_R_RENAME_, VeskSessionWidget::S_ACTION_R_CREATE_LINK_,
                           VeskSessionWidget::S_ACTION_R_PROPS_}));
    // Two selected: the single-entry commands are off, the others on.
    EXPECT_FALSE(actionOf(menu, VeskSessionWidget::S_ACTION_R_DUP_)->isEnabled());
    EXPECT_FALSE(actionOf(menu, VeskSessionWidget::S_ACTION_R_RENAME_)->isEnabled());
    EXPECT_FALSE(actionOf(menu, VeskSessionWidget::S_ACTION_R_PROPS_)->isEnabled());
    EXPECT_TRUE(actionOf(menu, VeskSessionWidget::S_ACTION_R_MOVE_)->isEnabled());
    EXPECT_TRUE(actionOf(menu, VeskSessionWidget::S_ACTION_R_DEL_)->isEnabled());
    // One menu at a time.
    EXPECT_EQ(remote->view()->openPopupMenu(rowOf(remote, QStringLiteral("b.txt")), QPoint()), nullptr);
    sessionScreenshot(menu, QStringLiteral("remote-item-menu"));
    menu->close();
    // Lets the events of the closing menu run before the next one is opened, as the view gives
    // only one menu at a time.
    QApplication::processEvents();

    menu = openMenu(remote);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(idsOf(menu),
              (QStringList{VeskSessionWidget::S_ACTION_R_REFRESH_, VeskSessionWidget::S_ACTION_R_TO_PARENT_,
                           VeskSessionWidget::S_ACTION_R_HOME_, VeskSessionWidget::S_ACTION_R_NEW_}));
    sessionScreenshot(menu, QStringLiteral("remote-empty-menu"));
    menu->close();
    QApplication::processEvents();

    // The ".." entry has no menu.
    EXPECT_EQ(openMenu(remote, QStringLiteral("..")), nullptr);

    select(localPane, {QStringLiteral("l.txt")});
    menu = openMenu(localPane, QStringLiteral("l.txt"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(idsOf(menu), (QStringList{VeskSessionWidget::S_ACTION_L_UPLOAD_, VeskSessionWidget::S_ACTION_L_DEL_,
                                        VeskSessionWidget::S_ACTION_L_RENAME_, VeskSessionWidget::S_ACTION_L_PROPS_}));
    sessionScreenshot(menu, QStringLiteral("local-item-menu"));
    menu->close();
    QApplication::processEvents();
    menu = openMenu(localPane);
    ASSERT_NE(menu, nullptr);
    sessionScreenshot(menu, QStringLiteral("local-empty-menu"));
    menu->close();
    QApplication::processEvents();

    // An action without an id, or with an id in another letter case, does
    // nothing: the pane stays where it is.
    const QString folder = remote->model()->getWorkingDirectory();
    QAction stray(QStringLiteral("stray"));
    // Had the id been matched without regard to case, the pane would have gone to the parent
    // folder, a change the check at the end would show.
    stray.setData(VeskSessionWidget::S_ACTION_R_TO_PARENT_.toUpper());
    // Emitted by hand, as no menu would offer such an action. The index is invalid, as for a click
    // on the empty area.
    emit remote->view()->popupMenuActionRequested(&stray, QModelIndex());
    QAction empty(QStringLiteral("empty"));
    emit remote->view()->popupMenuActionRequested(&empty, QModelIndex());
    QTest::qWait(300);
    EXPECT_EQ(remote->model()->getWorkingDirectory(), folder);
}

TEST_F(SessionCommands, WithTheStripedViewEverySecondSessionsPanesMenusAndDialogsAreDark) {
    changePreferences([](VeskPreferences& p) { p.setAdvancedFileViewStriptedSessionView(true); });
    sh(root, "printf a > a.txt");
    VeskSessionWidget* light = openSession();
    VeskSessionWidget* dark = openSession();
    ASSERT_NE(light, nullptr);
    ASSERT_NE(dark, nullptr);
    dark->window()->resize(1200, 700);
    // The light session's base colour is the measure for everything dark in this test, so the
    // check does not depend on a fixed colour of the platform's style. With a white base of 255,
    // "dark" means below 127.
    const int lightness = light->remotePane()->view()->palette().color(QPalette::Base).lightness();
    auto darker = [&](QWidget* w) { return w->palette().color(QPalette::Window).lightness() < lightness / 2; };
    EXPECT_FALSE(light->themeFilter()->isDark());
    EXPECT_TRUE(dark->themeFilter()->isDark());
    EXPECT_LT(dark->remotePane()->view()->palette().color(QPalette::Base).lightness(), lightness / 2);
    sessionScreenshot(dark, QStringLiteral("session-window-dark"));
    for (VeskFilePane* pane : {dark->localPane(), dark->remotePane()}) {
        QMenu* menu = openMenu(pane);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(darker(menu)) << pane->objectName().toStdString();
        // Its icons stand out from the dark: their drawn pixels are light.
        for (QAction* action : menu->actions()) {
            if (action->icon().isNull()) continue;
            // Converted to a format with an alpha channel, which decides below what counts as
            // drawn.
            const QImage image = action->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
            long lightness = 0, drawn = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Pixels that are more transparent than opaque are background or soft edges
                    // and would blur the average.
                    if (c.alpha() < 128) continue;
                    lightness += c.lightness();
                    ++drawn;
                }
            }
            // An icon with nothing drawn fails here, which also keeps the division below from
            // dividing by zero.
            ASSERT_GT(drawn, 0) << action->text().toStdString();
            EXPECT_GT(lightness / drawn, 160) << action->text().toStdString();
        }
        sessionScreenshot(menu, pane->objectName() + QStringLiteral("-dark-menu"));
        menu->close();
        QApplication::processEvents();
    }
    QMenu* menu = openMenu(light->remotePane());
    ASSERT_NE(menu, nullptr);
    // The counterpart to the checks above: the light session's menu must not be dark although a
    // dark session is open in the same window.
    EXPECT_FALSE(darker(menu));
    menu->close();
    QApplication::processEvents();

    ModalAnswers modal;
    // Becomes true only for the properties dialog, so a different window in its place lets the
    // wait at the end run out.
    bool seen = false;
    modal.handler = [&](QWidget* w) {
        seen = qobject_cast<VeskRemoteFilePropertiesDialog*>(w) != nullptr;
        EXPECT_TRUE(darker(w)) << w->metaObject()->className();
        QWidget* panel = w->findChild<QWidget*>(QStringLiteral("panel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(darker(panel));
        sessionScreenshot(w, QStringLiteral("properties-dialog-dark"));
        pressButton(w, QStringLiteral("cancelButton"));
    };
    select(dark->remotePane(), {QStringLiteral("a.txt")});
    choose(openMenu(dark->remotePane(), QStringLiteral("a.txt")), VeskSessionWidget::S_ACTION_R_PROPS_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 10000));
}

// A folder visited again is shown as it was listed while the site caches
// visited folders, read afresh by a refresh, corrected after a rename and
// dropped with what is below it when it is deleted; without the cache
// every visit reads the server.
TEST_F(SessionCommands, AVisitedFolderComesFromTheCacheOnlyWhenTheSiteKeepsOne) {
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cache on" : "cache off");
        // Both rounds start from the same tree, whatever the round before left in top.
        sh(root, "rm -rf top && mkdir -p top/sub/deep && printf o > top/old.txt && printf d > top/sub/deep/d.txt");
        kobtest::CapturedLog log;
        VeskEPServerConfiguration* site = newSite();
        // Set before the session is opened with this site, and confirmed below through
        // hasFolderCache().
        site->setRemoteCacheVisited(cached);
        VeskSessionWidget* session = openSession(site);
        ASSERT_NE(session, nullptr);
        VeskFilePane* remote = session->remotePane();
        EXPECT_EQ(remote->model()->hasFolderCache(), cached);
        const QString home = remote->model()->getWorkingDirectory();
        auto visit = [&](const QString& path) {
            session->navigateRemote(path);
            ASSERT_TRUE(waitListed(session)) << path.toStdString();
        };
        visit(QStringLiteral("top"));
        visit(QStringLiteral("sub"));
        visit(QStringLiteral("deep"));
        // Back by the full path taken at the start. All four folders have been listed by now, home
        // by the opening of the session, so the cached round can answer the next visits from what
        // it keeps.
        visit(home);
        // Changed on the server without the session knowing, so a listing from the cache and a
        // fresh one can be told apart.
        sh(root, "printf n > top/new.txt && printf e > top/sub/deep/e.txt");

        visit(QStringLiteral("top"));
        // The cached listing dates from before new.txt was made, so the name must be absent with
        // the cache and present without it.
        EXPECT_EQ(paneNames(remote).contains(QStringLiteral("new.txt")), !cached);
        session->refreshRemote();
        ASSERT_TRUE(waitListed(session));
        ASSERT_TRUE(paneNames(remote).contains(QStringLiteral("new.txt")));

        // The renamed entry stays renamed in the folder's cached listing.
        select(remote, {QStringLiteral("new.txt")});
        choose(openMenu(remote, QStringLiteral("new.txt")), VeskSessionWidget::S_ACTION_R_RENAME_);
        auto* editor = remote->view()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("renamed.txt"));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return paneNames(remote).contains(QStringLiteral("renamed.txt")); }, kCommandWaitMs));
        // Leaving the folder and coming back shows its listing from the cache, if there is one.
        // The new name must be there as well, not just in the rows that were on screen during the
        // rename.
        visit(QStringLiteral(".."));
        visit(QStringLiteral("top"));
        EXPECT_TRUE(paneNames(remote).contains(QStringLiteral("renamed.txt")));
        EXPECT_FALSE(paneNames(remote).contains(QStringLiteral("new.txt")));

        // A deleted folder made anew shows its new entries, also below it
        // (its own listing was kept, and with it those below).
        ModalAnswers modal;
        modal.handler = [](QWidget* w) { answerBox(w, QMessageBox::Ok); };
        select(remote, {QStringLiteral("sub")});
        choose(openMenu(remote, QStringLiteral("sub")), VeskSessionWidget::S_ACTION_R_DEL_);
        ASSERT_TRUE(waitListed(session));
        // No dialog is expected from here on, and one that came would be left unanswered.
        modal.handler = nullptr;
        sh(root, "mkdir -p top/sub/deep && printf f > top/sub/deep/fresh.txt");
        // Goes two levels down in one step. If the old listing of deep had survived the delete,
        // d.txt would still be shown in place of fresh.txt.
        visit(QStringLiteral("sub/deep"));
        EXPECT_EQ(paneNames(remote).filter(QStringLiteral(".txt")), QStringList{QStringLiteral("fresh.txt")});
        // Closed before the log is checked, because the last lines looked for are those of the
        // closing tab. It also makes the next round's session the first tab again, as the index=0
        // in those lines needs.
        window->closeSession(session);

        // What a problem report shows of it: the connect's steps, each
        // change of folder with its count and whether the cache gave it,
        // the refresh, the commands with what they gave, the tab's close.
        const std::string cache = cached ? "1" : "0";
        EXPECT_TRUE(log.hasInOrder(
            {"kob::cmdr::sess_wdgt::just_connect 127.0.0.1 ...", "kob::cmdr::sess_wdgt::just_connect params_setup.",
             "kob::cmdr::sess_wdgt::just_connect fs_open_done.", "kob::cmdr::sess_wdgt::just_connect connected."}))
            << log.startingWith("kob::cmdr::sess_wdgt::just_connect");
        // The fifth visit goes back to "top": with the cache, as it was
        // listed first (old.txt, sub and ".."), else with new.txt too.
        const std::string topFiles = cached ? "3" : "4";
        const std::string top = "(files=" + topFiles + ", cache=" + cache + ")";
        // The counts include "..". The first visits find top with 3 (old.txt, sub, ..), then sub
        // and deep with 2 each, then home with 2 (top, ..). The refresh gives 4, with new.txt.
        // After the delete 3 are left: old.txt, renamed.txt and "..", read from the server even
        // with the cache on. The visits between the rename and the delete are not listed here.
        EXPECT_TRUE(log.hasInOrder({"kob::cmdr::chdir_op::exec performed (files=3, cache=0).",
                                    "kob::cmdr::chdir_op::exec performed (files=2, cache=0).",
                                    "kob::cmdr::chdir_op::exec performed (files=2, cache=0).",
                                    "kob::cmdr::chdir_op::exec performed (files=2, cache=" + cache + ").",
                                    "kob::cmdr::chdir_op::exec performed " + top + ".",
                                    "kob::cmdr::refresh_op::exec performed (files=4).",
                                    "kob::cmdr::renamefile_op::exec performed.",
                                    "kob::cmdr::delfiles_op::exec performed (files=3, cache=0)."}))
            << log.startingWith("kob::cmdr::chdir_op") << log.startingWith("kob::cmdr::refresh_op");
        EXPECT_TRUE(
            log.hasInOrder({"kob::cmdr::sess_wdgt::on_chdir_performed ...",
                            "kob::cmdr::sess_wdgt::on_chdir_performed files=3, cache=0.",
                            "kob::cmdr::sess_wdgt::on_chdir_performed done.",
                            "kob::cmdr::sess_wdgt::on_chdir_performed files=2, cache=" + cache + ".",
                            "kob::cmdr::sess_wdgt::on_chdir_performed files=" + topFiles + ", cache=" + cache + ".",
                            "kob::cmdr::sess_wdgt::on_refresh_performed files=4.",
                            "kob::cmdr::cmdr_win::sess_on_close_requested remove_tab (index=0) ...",
                            "kob::cmdr::cmdr_win::sess_on_close_requested unload_ol_bmrk ..."}))
            << log.startingWith("kob::cmdr::sess_wdgt::on_") << log.startingWith("kob::cmdr::cmdr_win::sess_on_close");
    }
}

// A link to a folder is linked as a file is (it may be hard-linked itself),
// and its properties show the icon the pane shows, with the link's emblem.
TEST_F(SessionCommands, ALinkToAFolderIsLinkedAsAFileAndShowsItsOwnIcon) {
    sh(root, "mkdir folder && ln -s folder tofolder");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    VeskFilePane* remote = session->remotePane();
    auto link = [&] { return remote->model()->item(rowOf(remote, QStringLiteral("tofolder")).row()); };
    select(remote, {QStringLiteral("tofolder")});
    // The preferences decide whether the listing has already looked the link up. Resolving it only
    // when needed brings the test to the same state either way.
    if (!link()->isSymLinkResolved()) {
        choose(openMenu(remote, QStringLiteral("tofolder")), VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINK_);
        ASSERT_TRUE(QTest::qWaitFor([&] { return link()->isSymLinkResolved(); }, kCommandWaitMs));
    }
    ASSERT_TRUE(link()->isSymLinkToDirectory());

    ModalAnswers modal;
    QString title;
    bool hardLinkBox = false;
    modal.handler = [&](QWidget* w) {
        title = w->windowTitle();
        hardLinkBox = w->findChild<QCheckBox*>(QStringLiteral("hardLinkCheckBox")) != nullptr;
        // Both dialogs of this test are cancelled, so no link is made and no mode changed; only
        // what the dialogs show is looked at.
        pressButton(w, QStringLiteral("cancelButton"));
    };
    choose(openMenu(remote, QStringLiteral("tofolder")), VeskSessionWidget::S_ACTION_R_CREATE_LINK_);
    // A title that is no longer empty is the sign that the handler has seen the dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, kCommandWaitMs));
    EXPECT_EQ(title, QStringLiteral("Create Link"));
    EXPECT_TRUE(hardLinkBox);

    QImage shown;
    modal.handler = [&](QWidget* w) {
        // Copied out as an image, because the label is gone with its dialog by the time of the
        // comparison. A null image means that no picture has been seen yet, which the wait below
        // relies on.
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("iconLabel"))) shown = label->pixmap().toImage();
        pressButton(w, QStringLiteral("cancelButton"));
    };
    select(remote, {QStringLiteral("tofolder")});
    choose(openMenu(remote, QStringLiteral("tofolder")), VeskSessionWidget::S_ACTION_R_PROPS_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isNull(); }, kCommandWaitMs));
    EXPECT_EQ(shown, remote->model()->icon(link()).pixmap(32, 32).toImage());
}

}  // namespace session_commands_test
