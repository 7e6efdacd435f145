// The synchronisation dialog and the session's folder bookmarks, in a real
// session of a stored site against the test server: a run records its local
// and its remote folder in the two sides' folder histories, whichever side
// is the source, and the next dialog offers them in its folder boxes,
// after a folder chosen with Browse.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>

#include "client/commander/tests/CommanderTesting.h"
#include "client/commander/tests/SessionCommandsTesting.h"
#include "client/files/VeskOnlineBookmark.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/sync-dialog/VeskSyncBaseWidget.h"
#include "client/sync-dialog/tests/SyncDialogTesting.h"

namespace {

using kobtest::child;
using kobtest::onNextDialog;

const QString kSite = QStringLiteral("{5a1d-sync-folders}");

class SyncFolders : public kobtest::CommanderWithoutFiles {
protected:
    QStringList histories(const char* place) const {
        QList<QString> out;
        const VeskOnlineBookmark* b = window->findOnlineBookmark(VeskOnlineBookmarkKey(kSite, QLatin1String(place)));
        EXPECT_NE(b, nullptr) << place;
        if (b != nullptr) b->queryHistories(out, QString(), 10);
        return out;
    }

    static QStringList offered(const QComboBox* box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }
};

TEST_F(SyncFolders, ARunRecordsBothFoldersInTheirSidesHistoriesAndTheNextDialogOffersThem) {
    VeskSessionWidget* session = openStoredSession(true, kSite);
    ASSERT_NE(session, nullptr);
    sh(local, "mkdir -p up down && echo u > up/u");
    sh(root, "mkdir -p r-up r-down && echo d > r-down/d");
    const QString localUp = QString::fromStdString(local + "/up"), localDown = QString::fromStdString(local + "/down");
    const QString remoteUp = QString::fromStdString(root + "/r-up"),
                  remoteDown = QString::fromStdString(root + "/r-down");
    struct Case {
        const char* name;
        bool toLocal;
        QString localFolder, remoteFolder;
    };
    // The local folder is the source of a run to the server and the
    // destination of a run from it.
    const Case cases[] = {
        {"to remote", false, localUp, remoteUp},
        {"to local", true, localDown, remoteDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& ops = session->operationQueueWidget()->model()->operations();
        const int before = ops.size();
        ASSERT_TRUE(kobtest::actInSyncDialog(window.get(), [&](VeskSyncDialog* d) {
            child<QComboBox>(d->baseWidget(), "localFolder")->setEditText(c.localFolder);
            child<QComboBox>(d->baseWidget(), "remoteFolder")->setEditText(c.remoteFolder);
            child<QRadioButton>(d->baseWidget(), c.toLocal ? "toLocal" : "toRemote")->setChecked(true);
            QTest::mouseClick(d->runButton(), Qt::LeftButton);
        }));
        ASSERT_EQ(ops.size(), before + 1);
        VeskSessionOperation* op = ops.back();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 60000));
        EXPECT_TRUE(histories("local").contains(c.localFolder)) << histories("local").join(' ').toStdString();
        EXPECT_TRUE(histories("remote").contains(c.remoteFolder)) << histories("remote").join(' ').toStdString();
    }
    EXPECT_EQ(sh(root, "cat r-up/u"), "u\n");
    EXPECT_EQ(sh(local, "cat down/d"), "d\n");

    // The working directory first, then the folders of both runs.
    QStringList localOffered, remoteOffered;
    QStringList chosenOffered;
    QString title, chooserStart, afterChosen, afterCancelled;
    ASSERT_TRUE(kobtest::actInSyncDialog(window.get(), [&](VeskSyncDialog* d) {
        title = d->windowTitle();
        auto* localBox = child<QComboBox>(d->baseWidget(), "localFolder");
        localOffered = offered(localBox);
        remoteOffered = offered(child<QComboBox>(d->baseWidget(), "remoteFolder"));
        // Browse chooses a local folder from the home folder on; the box
        // then offers it first, before the working directory.
        auto* browse = d->baseWidget()->findChild<QPushButton*>(QStringLiteral("browse"));
        ASSERT_NE(browse, nullptr);
        auto answered = onNextDialog<QFileDialog>(d, [&](QFileDialog* chooser) {
            chooserStart = chooser->directory().absolutePath();
            chooser->setDirectory(localDown);
            static_cast<QDialog*>(chooser)->accept();
        });
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_TRUE(*answered);
        afterChosen = localBox->currentText();
        chosenOffered = offered(localBox);
        // Enter in the box takes what was typed and opens no chooser; a
        // chooser opened and cancelled keeps the folder typed.
        localBox->setEditText(QStringLiteral("typed"));
        answered = onNextDialog<QFileDialog>(d, [](QFileDialog* chooser) { chooser->reject(); });
        QTest::keyClick(localBox->lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(*answered) << "Enter in the folder box opened the chooser";
        if (*answered) answered = onNextDialog<QFileDialog>(d, [](QFileDialog* chooser) { chooser->reject(); });
        EXPECT_EQ(localBox->currentText(), QStringLiteral("typed"));
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_TRUE(*answered);
        afterCancelled = localBox->currentText();
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(title, QStringLiteral("Synchronization folder on the session of ") + session->title());
    EXPECT_EQ(chooserStart, QDir(VeskPersistentUtility::homeLocation()).absolutePath());
    EXPECT_EQ(afterChosen, localDown);
    ASSERT_GE(chosenOffered.size(), 2);
    EXPECT_EQ(chosenOffered[1], session->localWorkingDirectory());
    EXPECT_EQ(afterCancelled, QStringLiteral("typed"));
    ASSERT_FALSE(localOffered.isEmpty());
    EXPECT_EQ(localOffered.first(), session->localWorkingDirectory());
    EXPECT_TRUE(localOffered.contains(localUp) && localOffered.contains(localDown))
        << localOffered.join(' ').toStdString();
    ASSERT_FALSE(remoteOffered.isEmpty());
    EXPECT_EQ(remoteOffered.first(), session->remoteWorkingDirectory());
    EXPECT_TRUE(remoteOffered.contains(remoteUp) && remoteOffered.contains(remoteDown))
        << remoteOffered.join(' ').toStdString();
}

}  // namespace
