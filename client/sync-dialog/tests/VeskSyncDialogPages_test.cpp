// The synchronisation dialog's pages without a session: what each control
// gives the run, when Run and Estimate may be pressed, and a run recorded in
// the histories and loaded back into a new dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "testsupport/qt/KobWidgetTesting.h"
#include "client/sync/VeskSyncZsyncOptionParser.h"
#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"
#include "client/sync-dialog/VeskSyncBaseWidget.h"
#include "client/sync-dialog/VeskSyncDialog.h"
#include "client/sync-dialog/VeskSyncExtensionWidget.h"
#include "client/sync-dialog/VeskSyncOptionsWidget.h"
#include "client/sync-dialog/VeskSynchronizationBookmarkWidget.h"
#include "client/sync-dialog/VeskSynchronizationPreviewDialog.h"
#include "client/sync-dialog/VeskSynchronizationRunConfigurationDetailDialog.h"
#include "client/commander/tests/CommanderTesting.h"

namespace {

using kobtest::child;

// Closes the information boxes a load ends with, counting them.
struct BoxCloser {
    // A message box opened with exec() blocks the code that opened it but still runs the event
    // loop, so a polling timer can answer it from inside. The closer must therefore exist before
    // the action that opens the box.
    BoxCloser() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Other modal windows are left alone; only message boxes are recorded and
                // accepted.
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    // The text as shown (bold above a detail), then the detail.
                    const QString shown = box->textFormat() == Qt::RichText
                                              ? QTextDocumentFragment::fromHtml(box->text()).toPlainText()
                                              : box->text();
                    // Recorded before accept(), one entry per box, with the detail on a line of
                    // its own. Tests compare the list to learn both how many boxes came up and
                    // what they said.
                    texts << (box->informativeText().isEmpty() ? shown : shown + '\n' + box->informativeText());
                    box->accept();
                }
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList texts;
};

// Gives each test a fresh dialog over an empty store of runs, with no session behind it. The page
// pointers belong to the dialog and are valid only while it lives.
class SyncPages : public ::testing::Test {
protected:
    void SetUp() override {
        runs.reset(VeskSynchronizationRunConfigurationOnlineBookmark::asEmpty(
            VeskSynchronizationRunConfigurationOnlineBookmarkKey(QStringLiteral("site")), nullptr));
        dialog = std::make_unique<VeskSyncDialog>(nullptr, nullptr, nullptr, runs.get(), nullptr);
        dialog->show();
        base = dialog->baseWidget();
        options = dialog->optionsWidget();
        extension = dialog->extensionWidget();
    }
    void setFolders(const QString& local, const QString& remote) {
        child<QComboBox>(base, "localFolder")->setEditText(local);
        child<QComboBox>(base, "remoteFolder")->setEditText(remote);
    }
    // Declared before the dialog so that it is destroyed after it: the dialog is handed a bare
    // pointer to this store.
    std::unique_ptr<VeskSynchronizationRunConfigurationOnlineBookmark> runs;
    std::unique_ptr<VeskSyncDialog> dialog;
    VeskSyncBaseWidget* base = nullptr;
    VeskSyncOptionsWidget* options = nullptr;
    VeskSyncExtensionWidget* extension = nullptr;
};

// The supported options' text wraps between options, never inside one:
// each line, laid out as the label lays it out, starts with an option.
TEST_F(SyncPages, TheSupportedOptionsWrapBetweenOptionsOnly) {
    // A narrow dialog makes the text need several lines. The page has to be the current tab and
    // the events processed before the label has its real width.
    dialog->resize(640, dialog->height());
    dialog->findChild<QTabWidget*>()->setCurrentWidget(extension);
    QApplication::processEvents();
    auto* label = child<QLabel>(extension, "supportedOptions");
    ASSERT_NE(label, nullptr);
    // QLabel does not tell where it breaks its lines, so the text is laid out again in a document
    // with the label's font, format and width and no margin. A difference in any of these would
    // move the breaks and judge a layout nobody sees.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label->font());
    if (label->textFormat() == Qt::RichText) {
        document.setHtml(label->text());
    } else {
        document.setPlainText(label->text());
    }
    document.setTextWidth(label->contentsRect().width());
    document.size();  // lays the text out
    // Counts over all blocks, because a text with paragraphs starts its line numbers again in each
    // block.
    int lines = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i, ++lines) {
            const QTextLine line = layout->lineAt(i);
            // textStart() counts from the start of the block, so the piece is cut from the block's
            // text and not from the whole document.
            const QString text = block.text().mid(line.textStart(), line.textLength());
            EXPECT_TRUE(text.startsWith(QStringLiteral("--"))) << lines << ": " << text.toStdString();
        }
    }
    EXPECT_GT(lines, 1) << "the text fits one line: nothing to judge";
    // Every option is there as it is typed.
    EXPECT_EQ(label->text().split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts).size(), 16);
}

TEST_F(SyncPages, TheTargetConditionAndItsCheckBoxGiveTheComparisonOfTheRun) {
    auto* condition = child<QComboBox>(base, "targetCondition");
    auto* include = child<QCheckBox>(base, "includeIdentical");
    auto* exclude = child<QCheckBox>(base, "excludeIdentical");
    // A fresh page: "Newer", nothing else.
    EXPECT_TRUE(base->update());
    EXPECT_FALSE(base->ignoreTimes() || base->sizeOnly() || base->hasRemoteAsSource());
    // isHidden() tells whether the box itself was hidden, whichever tab is in front; isVisible()
    // would also depend on the page around it.
    EXPECT_FALSE(include->isHidden());
    EXPECT_TRUE(exclude->isHidden());
    // Each row sets both check boxes, including the one that is hidden, to show that only the
    // visible one counts. "size" with include checked still gives ignoreTimes false. For "all" the
    // sense is turned round: exclude unchecked gives ignoreTimes true.
    struct Row {
        const char* data;
        bool include, exclude;
        bool update, sizeOnly, ignoreTimes, includeShown, excludeShown;
    } rows[] = {
        {"update", false, true, true, false, false, true, false},
        {"update", true, true, true, false, true, true, false},
        {"size", true, false, false, true, false, false, false},
        {"all", false, true, false, false, false, false, true},
        {"all", false, false, false, false, true, false, true},
    };
    for (const Row& r : rows) {
        // Found by the item's data, so neither the wording nor the order of the entries matters
        // here.
        condition->setCurrentIndex(condition->findData(QLatin1String(r.data)));
        include->setChecked(r.include);
        exclude->setChecked(r.exclude);
        SCOPED_TRACE(std::string(r.data) + (r.include ? " include" : "") + (r.exclude ? " exclude" : ""));
        EXPECT_EQ(base->update(), r.update);
        EXPECT_EQ(base->sizeOnly(), r.sizeOnly);
        EXPECT_EQ(base->ignoreTimes(), r.ignoreTimes);
        EXPECT_EQ(!include->isHidden(), r.includeShown);
        EXPECT_EQ(!exclude->isHidden(), r.excludeShown);
    }
    // With the direction reversed the same two boxes swap roles: the remote folder /r becomes the
    // source and the local /l the destination.
    child<QRadioButton>(base, "toLocal")->setChecked(true);
    setFolders(QStringLiteral("/l"), QStringLiteral("/r"));
    EXPECT_TRUE(base->hasRemoteAsSource());
    EXPECT_EQ(base->sourceDirectory(), QStringLiteral("/r"));
    EXPECT_EQ(base->destinationDirectory(), QStringLiteral("/l"));
}

TEST_F(SyncPages, RunAndEstimateAreEnabledOnlyForRunnableSettingsAndNeverOnTheHistories) {
    // Every row with enabled false spoils one field of the plain first row, so a failure points at
    // one check. -1 is the size of an empty field, and K counts 1024, so "2K" gives 2048. A
    // leading blank before a filter's sign is refused, as are a sign that is unknown and an option
    // that lacks its value.
    struct Row {
        const char *local, *remote, *max, *min, *line, *filter;
        bool enabled;
        qint64 maxSize, minSize;
    } rows[] = {
        {"/l", "/r", "", "", "", "", true, -1, -1},
        {"", "/r", "", "", "", "", false, -1, -1},
        {"/l", "", "", "", "", "", false, -1, -1},
        {"/l", "/r", "2K", "1K", "-lpog", "- *.o", true, 2048, 1024},
        // A maximum below the minimum is not looked at.
        {"/l", "/r", "1K", "2K", "", "", true, 1024, 2048},
        {"/l", "/r", "lots", "", "", "", false, -1, -1},
        {"/l", "/r", "", "10Q", "", "", false, -1, -1},
        {"/l", "/r", "", "", "-lx", "", false, -1, -1},
        {"/l", "/r", "", "", "--chmod", "", false, -1, -1},
        {"/l", "/r", "", "", "", " - *.o", false, -1, -1},
        {"/l", "/r", "", "", "", "x *.o", false, -1, -1},
    };
    auto* maxEdit = child<VeskLineEdit>(base, "maxSize");
    auto* minEdit = child<VeskLineEdit>(base, "minSize");
    auto* line = child<VeskLineEdit>(extension, "zsyncOptions");
    auto* filter = child<VeskLineEdit>(extension, "filter1");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.local) + "|" + r.remote + "|" + r.max + "|" + r.min + "|" + r.line + "|" + r.filter);
        setFolders(QLatin1String(r.local), QLatin1String(r.remote));
        maxEdit->setText(QLatin1String(r.max));
        minEdit->setText(QLatin1String(r.min));
        line->setText(QLatin1String(r.line));
        filter->setText(QLatin1String(r.filter));
        // Read straight after setText without processing events: the buttons have to follow the
        // edits at once.
        EXPECT_EQ(dialog->runButton()->isEnabled(), r.enabled);
        EXPECT_EQ(dialog->estimateButton()->isEnabled(), r.enabled);
        // The sizes are compared only where a run is possible; the -1 entries of the refused rows
        // are fillers.
        if (r.enabled) {
            EXPECT_EQ(dialog->maxSize(), r.maxSize);
            EXPECT_EQ(dialog->minSize(), r.minSize);
        }
    }
    // The last row leaves a refused filter behind. With the fields cleared and the folders still
    // set, Run is enabled again, and what follows depends on the tab alone.
    filter->clear();
    line->clear();
    maxEdit->clear();
    minEdit->clear();
    ASSERT_TRUE(dialog->runButton()->isEnabled());
    // Index 3 is the page with favorites and histories. Leaving it has to enable both buttons
    // again without any edit.
    dialog->tabWidget()->setCurrentIndex(3);
    EXPECT_FALSE(dialog->runButton()->isEnabled());
    EXPECT_FALSE(dialog->estimateButton()->isEnabled());
    dialog->tabWidget()->setCurrentIndex(1);
    EXPECT_TRUE(dialog->runButton()->isEnabled());
    EXPECT_TRUE(dialog->estimateButton()->isEnabled());
}

TEST_F(SyncPages, TheOptionsFieldsFollowTheirCheckBoxesAndKeepWhatWasTyped) {
    auto* resume = child<QCheckBox>(options, "partialResuming");
    auto* partial = child<VeskLineEdit>(options, "partialDir");
    auto* backup = child<QCheckBox>(options, "useBackup");
    auto* backupDir = child<VeskLineEdit>(options, "backupDir");
    auto* suffix = child<VeskLineEdit>(options, "backupSuffix");
    EXPECT_TRUE(options->preserveModificationTimestamp());
    EXPECT_FALSE(options->partialResuming() || options->useChecksum() || options->hasDeleteFiles() ||
                 options->useBackup() || options->omitDirModificationTimesampPreservation() ||
                 options->omitLinkModificationTimesampPreservation());
    // The dependent fields start disabled, because both check boxes start unchecked.
    EXPECT_FALSE(partial->isEnabled() || backupDir->isEnabled() || suffix->isEnabled());
    resume->setChecked(true);
    backup->setChecked(true);
    EXPECT_TRUE(partial->isEnabled() && backupDir->isEnabled() && suffix->isEnabled());
    // The trailing blank is deliberate: the getter must return the text as typed, untrimmed.
    partial->setText(QStringLiteral(".part "));
    backupDir->setText(QStringLiteral("bk"));
    // Unchecking disables the fields but does not empty them, and backupDir() still returns "bk".
    // Code that reads the directory or suffix must therefore ask useBackup() first.
    backup->setChecked(false);
    EXPECT_FALSE(backupDir->isEnabled() || suffix->isEnabled());
    EXPECT_EQ(options->partialDir(), QStringLiteral(".part "));
    EXPECT_EQ(options->backupDir(), QStringLiteral("bk"));
    EXPECT_EQ(options->backupSuffix(), QString());
}

TEST_F(SyncPages, TheFilterListKeepsItsOrderAndTheBuiltInExclusionInBothForms) {
    // Fields 2 and 5 stay empty: empty fields are left out of the list and the others keep their
    // order.
    child<VeskLineEdit>(extension, "filter1")->setText(QStringLiteral("- *.o"));
    child<VeskLineEdit>(extension, "filter3")->setText(QStringLiteral("--zyr-exclude"));
    child<VeskLineEdit>(extension, "filter4")->setText(QStringLiteral("+ *.c"));
    const std::string engine = VeskSyncZsyncOptionParser::ENGINE_WORK_FILES_;
    std::list<std::string> stored, sent;
    // The flag picks the form. With false the long "--zyr-exclude" comes back as the short "-H",
    // the form that is stored; with true it is replaced, at its own place in the order, by the
    // rule text that is sent.
    dialog->queryFilters(stored, false);
    dialog->queryFilters(sent, true);
    EXPECT_EQ(stored, (std::list<std::string>{"- *.o", "-H", "+ *.c"}));
    EXPECT_EQ(sent, (std::list<std::string>{"- *.o", engine, engine, "+ *.c"}));
    // Without multi-platform compatibility the exclusion puts one rule in the sent list instead of
    // two; its neighbours do not move.
    child<QCheckBox>(extension, "multiPlatform")->setChecked(false);
    // Emptied so that the comparison sees the second query alone.
    sent.clear();
    dialog->queryFilters(sent, true);
    EXPECT_EQ(sent, (std::list<std::string>{"- *.o", engine, "+ *.c"}));
}

TEST_F(SyncPages, ARunIsRecordedInTheHistoriesAndLoadsBackIntoEveryPage) {
    // The direction, comparison and check boxes set here differ from a fresh page, so a setting
    // that the load forgot would show as its default and fail below.
    setFolders(QStringLiteral("/home/l"), QStringLiteral("/srv/r"));
    child<QRadioButton>(base, "toLocal")->setChecked(true);
    auto* condition = child<QComboBox>(base, "targetCondition");
    condition->setCurrentIndex(condition->findData(QStringLiteral("all")));
    child<QCheckBox>(base, "excludeIdentical")->setChecked(false);
    child<QCheckBox>(base, "existingOnly")->setChecked(true);
    child<QCheckBox>(options, "hasDeleteFiles")->setChecked(true);
    child<QCheckBox>(options, "useChecksum")->setChecked(true);
    child<QCheckBox>(options, "useBackup")->setChecked(true);
    child<VeskLineEdit>(options, "backupDir")->setText(QStringLiteral("bk"));
    child<QCheckBox>(options, "preserveTimes")->setChecked(false);
    child<VeskLineEdit>(extension, "zsyncOptions")->setText(QStringLiteral("-lp --chmod=644"));
    child<VeskLineEdit>(extension, "filter2")->setText(QStringLiteral("- *.o"));
    child<VeskLineEdit>(extension, "filter5")->setText(QStringLiteral("-H"));
    child<QCheckBox>(extension, "multiPlatform")->setChecked(false);
    // There is no session, so nothing is transferred; accepting the dialog is enough to record the
    // run.
    QTest::mouseClick(dialog->runButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(runs->numHistories(), 1);

    // A second dialog over the same store, so the values checked below can only have come through
    // the recorded history.
    VeskSyncDialog again(nullptr, nullptr, nullptr, runs.get(), nullptr);
    again.show();
    again.tabWidget()->setCurrentIndex(3);
    kobtest::expectScreenshot(&again, QStringLiteral("dialog-page-3-with-history"), QStringLiteral("sync"));
    for (QTableView* view : {again.bookmarkWidget()->favoritesView(), again.bookmarkWidget()->historiesView()}) {
        kobtest::expectHeaderFillsItsView(view);
        kobtest::expectRowWidgetsInsideTheirRows(view);
    }
    QTableView* histories = again.bookmarkWidget()->historiesView();
    // The table holds its buttons as index widgets; in the histories, column 3 of a row loads it.
    // Row 0 is the only entry here.
    auto* load = qobject_cast<QToolButton*>(histories->indexWidget(histories->model()->index(0, 3)));
    ASSERT_NE(load, nullptr);
    // Has to be in place before the trigger, which returns only after the closing message box is
    // answered.
    BoxCloser closer;
    load->defaultAction()->trigger();
    EXPECT_EQ(closer.texts, QStringList{QStringLiteral("Run configuration loaded.")});
    EXPECT_TRUE(again.hasRemoteAsSource());
    EXPECT_EQ(again.sourceDirectory(), QStringLiteral("/srv/r"));
    EXPECT_EQ(again.destinationDirectory(), QStringLiteral("/home/l"));
    EXPECT_FALSE(again.update() || again.sizeOnly());
    // The unchecked "excludeIdentical" under "all" has come back as ignoreTimes.
    EXPECT_TRUE(again.ignoreTimes());
    EXPECT_TRUE(again.existingOnly());
    EXPECT_TRUE(again.hasDeleteFiles() && again.useChecksum() && again.useBackup());
    EXPECT_FALSE(again.preserveModificationTimestamp());
    EXPECT_EQ(again.backupDir(), QStringLiteral("bk"));
    // The combined "-lp" was taken apart into links and permissions, and the chmod value is kept
    // separately from its option name.
    EXPECT_TRUE(again.zsyncOptionsLinks() && again.zsyncOptionsPerms());
    EXPECT_EQ(again.zsyncOptionsChmod(), QStringLiteral("644"));
    EXPECT_FALSE(again.multiPlatformCompatibleZyrExclude());
    std::list<std::string> filters;
    again.queryFilters(filters, false);
    // The rules typed into fields 2 and 5 come back as a list without gaps.
    EXPECT_EQ(filters, (std::list<std::string>{"- *.o", "-H"}));
    // The same run again counts as used, not as a second history.
    QTest::mouseClick(again.runButton(), Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Rejected) << "Run is disabled on the histories tab";
    // Off the histories tab the same button works. The loaded settings equal the stored ones, so
    // the count stays at 1.
    again.tabWidget()->setCurrentIndex(0);
    QTest::mouseClick(again.runButton(), Qt::LeftButton);
    EXPECT_EQ(runs->numHistories(), 1);
}

TEST_F(SyncPages, TheDetailDialogShowsTheSettingsInUseAndTheUnusedOnesOnRequest) {
    setFolders(QStringLiteral("/home/l"), QStringLiteral("/srv/r"));
    child<QCheckBox>(base, "existingOnly")->setChecked(true);
    // A typed 0 must survive as a bound, distinct from the minimum left empty.
    child<VeskLineEdit>(base, "maxSize")->setText(QStringLiteral("0"));
    child<VeskLineEdit>(extension, "zsyncOptions")->setText(QStringLiteral("-E --chmod=644"));
    child<VeskLineEdit>(extension, "filter1")->setText(QStringLiteral("- *.o"));
    QTest::mouseClick(dialog->runButton(), Qt::LeftButton);
    ASSERT_EQ(runs->numHistories(), 1);

    // Built directly and shown with show(), since s_exec would block until the dialog was closed.
    VeskSynchronizationRunConfigurationDetailDialog detail(*runs->getHistory(0), nullptr);
    detail.show();
    QApplication::processEvents();
    // Finds a row by its complete text. A missing one is reported and gives null, so all missing
    // rows are named before the assertion below stops the test.
    auto rowOf = [&](const QString& text) -> QLabel* {
        for (QLabel* label : detail.findChildren<QLabel*>()) {
            if (label->text() == text) return label;
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    };
    // The short "-E" typed above is shown under its long name, and the leading blank is gone.
    EXPECT_EQ(child<QLabel>(&detail, "options")->text(), QStringLiteral("--executability --chmod=644"));
    QLabel* existing = rowOf(QStringLiteral("- Existing files only (ignoring new files)"));
    QLabel* empty = rowOf(QStringLiteral("- No transfer empty directories"));
    // A maximum of 0 is a bound; an unset minimum is none.
    QLabel* max = rowOf(QStringLiteral("- Maximum file size ") + VeskUtility::formattedDataSize(0));
    QLabel* min = rowOf(QStringLiteral("- Minimum file size"));
    // Called only for the failure it reports when the row is missing.
    rowOf(QStringLiteral("Filter 1: - *.o"));
    ASSERT_TRUE(existing && empty && max && min);
    EXPECT_TRUE(existing->isVisible() && max->isVisible());
    EXPECT_FALSE(empty->isVisible() || min->isVisible());
    // Taken before the first toggle; the dialog has to return to this very height at the end.
    const int compact = detail.height();
    kobtest::expectScreenshot(&detail, QStringLiteral("detail-dialog"), QStringLiteral("sync"));
    child<QCheckBox>(&detail, "showUnused")->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(empty->isVisible() && min->isVisible());
    // Brought back for reading only: the rows are visible but still marked as not in use.
    EXPECT_FALSE(empty->isEnabled() || min->isEnabled());
    EXPECT_GT(detail.height(), compact);
    kobtest::expectScreenshot(&detail, QStringLiteral("detail-dialog-unused"), QStringLiteral("sync"));
    child<QCheckBox>(&detail, "showUnused")->setChecked(false);
    QApplication::processEvents();
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(detail.height(), compact);
}

TEST_F(SyncPages, AHistoryBecomesAFavoriteWithinTheLimitAndEntriesAreDeleted) {
    setFolders(QStringLiteral("/home/l"), QStringLiteral("/srv/r"));
    QTest::mouseClick(dialog->runButton(), Qt::LeftButton);
    ASSERT_EQ(runs->numHistories(), 1);
    // The limit goes through the saved preferences, the way a user's change would. Each page below
    // is built after saving, so it sees the new limit whenever it reads it.
    auto savePreferences = [](int limit) {
        std::unique_ptr<VeskPreferences> preferences(VeskPreferences::fromJsonObject(
            QJsonObject{{QStringLiteral("syncFolderMaximumRunConfFavorites"), limit}}, nullptr));
        ASSERT_TRUE(preferences);
        ASSERT_TRUE(VeskPersistentUtility::savePreferences(preferences.get()));
    };
    auto button = [](QTableView* view, int column) {
        auto* b = qobject_cast<QToolButton*>(view->indexWidget(view->model()->index(0, column)));
        // EXPECT and not ASSERT, because a lambda that returns a value cannot use ASSERT; the
        // caller checks for null where it matters.
        EXPECT_NE(b, nullptr) << column;
        return b;
    };
    // The rows share one store and build on each other, so their order matters. Limit 0 refuses
    // the history, limit 10 takes it, and limit 1 then refuses because one favorite is already
    // there. With -1 no box comes up, yet the count stays at 1 because the favorite is equal.
    struct Row {
        int limit;
        int favorites;
        QStringList boxes;
    } rows[] = {
        {0,
         0,
         {QStringLiteral("You could not add the history to favorites.\n"
                         "You cannot add any favorite since the limit is up to 0.\n"
                         "Please change the preferences if you need.")}},
        {10, 1, {}},
        {1,
         1,
         {QStringLiteral("You could not add the history to favorites.\nYou already have 1 favorites.\n"
                         "You can have favorites up to 1.\nPlease change the preferences if you need.")}},
        // An equal favorite is not added twice.
        {-1, 1, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.limit);
        savePreferences(r.limit);
        VeskSyncDialog page(nullptr, nullptr, nullptr, runs.get(), nullptr);
        page.show();
        page.tabWidget()->setCurrentIndex(3);
        BoxCloser closer;
        // Column 4 of the histories adds the entry to the favorites.
        QToolButton* add = button(page.bookmarkWidget()->historiesView(), 4);
        ASSERT_NE(add, nullptr);
        add->defaultAction()->trigger();
        // An ASSERT, because the loop below indexes both lists by the same count.
        ASSERT_EQ(closer.texts.size(), r.boxes.size());
        for (int i = 0; i < r.boxes.size(); ++i) EXPECT_TRUE(closer.texts[i].contains(r.boxes[i]));
        // The store and the table are checked separately: the view has to follow the store without
        // being reopened.
        EXPECT_EQ(runs->numFavorites(), r.favorites);
        EXPECT_EQ(page.bookmarkWidget()->favoritesView()->model()->rowCount(), r.favorites);
    }
    VeskSyncDialog page(nullptr, nullptr, nullptr, runs.get(), nullptr);
    page.show();
    QTableView* favorites = page.bookmarkWidget()->favoritesView();
    // Column 2 of the favorites deletes the entry. The history it was made from must remain, as
    // its own button is used further down.
    button(favorites, 2)->defaultAction()->trigger();
    EXPECT_EQ(runs->numFavorites(), 0);
    // The row's button must go with the row; one left behind would act on an entry that no longer
    // exists.
    EXPECT_EQ(favorites->indexWidget(favorites->model()->index(0, 2)), nullptr);
    QTableView* histories = page.bookmarkWidget()->historiesView();
    // Column 5 of the histories deletes the entry, from the store and from the table.
    button(histories, 5)->defaultAction()->trigger();
    EXPECT_EQ(runs->numHistories(), 0);
    EXPECT_EQ(histories->model()->rowCount(), 0);
}

TEST_F(SyncPages, ARuleTheValidatorRefusesNeverBecomesAnOperation) {
    QString password;
    VeskSessionWidget session(std::make_unique<VeskEPServerConfiguration>(), password, nullptr, false);
    setFolders(QStringLiteral("/l"), QStringLiteral("/r"));
    auto* filter = child<VeskLineEdit>(extension, "filter2");
    // A blank before the sign, an unknown sign, and "clear" with an argument: each is refused for
    // a different reason.
    for (const char* rule : {" - *.o", "x *.o", "clear x"}) {
        filter->setText(QLatin1String(rule));
        EXPECT_FALSE(dialog->runButton()->isEnabled()) << rule;
        // The disabled button is one barrier, and this is the second: the session checks the rules
        // itself and returns null, so a caller that bypasses the button gets no operation either.
        EXPECT_EQ(session.createSynchronizeOperation(dialog.get()), nullptr) << rule;
    }
    // Only the filter changes, so the operation made now shows that the earlier nulls came from
    // the rule and not from the folders or the session.
    filter->setText(QStringLiteral("- *.o"));
    std::unique_ptr<VeskSessionOperation> op(session.createSynchronizeOperation(dialog.get()));
    ASSERT_NE(op, nullptr);
    // The direction was never touched, and a fresh page runs from local to remote.
    EXPECT_EQ(op->type(), VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_REMOTE);
}

// Only a listing that completed hands its figures back; any other end
// says so and sends nothing. Either way the button then reads "OK".
TEST(SyncPreview, OnlyACompletedListingReportsItsFigures) {
    for (const int result :
         {VeskSessionOperation::SESS_OP_RESULT_CANCELED, VeskSessionOperation::SESS_OP_RESULT_FAILED,
          VeskSessionOperation::SESS_OP_RESULT_DONE, VeskSessionOperation::SESS_OP_RESULT_COMPLETED}) {
        SCOPED_TRACE(result);
        // Never started: it only serves as the sender of the signal. Being declared first, it
        // outlives the dialog that watches it.
        VeskSessionSynchronizeToRemoteOperation operation(nullptr);
        VeskSynchronizationPreviewDialog preview(&operation, nullptr);
        QSignalSpy completed(&preview, &VeskSynchronizationPreviewDialog::previewCompleted);
        EXPECT_EQ(kobtest::child<QPushButton>(&preview, "exit")->text(), QStringLiteral("Cancel"));
        // The dialog's slot runs within this emit, so its effects can be checked on the next line.
        emit operation.stateIntoFinished(&operation, result);
        // DONE is not COMPLETED: a run that merely ended counts with the canceled and failed ones
        // and reports no figures.
        const bool done = result == VeskSessionOperation::SESS_OP_RESULT_COMPLETED;
        EXPECT_EQ(completed.count(), done ? 1 : 0);
        EXPECT_EQ(kobtest::child<QLabel>(&preview, "message")->text(),
                  done ? QStringLiteral("Listing files is done.")
                       : QStringLiteral("Listing files is canceled or met a failure."));
        auto* exit = kobtest::child<QPushButton>(&preview, "exit");
        EXPECT_EQ(exit->text(), QStringLiteral("OK"));
        EXPECT_TRUE(exit->isDefault());
    }
}

TEST(SyncPreview, TheEstimatedTimeReadsAsSecondsMinutesOrHours) {
    // The rows sit on both sides of each change of format. Fractions are cut, not rounded: 7500 ms
    // gives 07 and 59999 ms stays at 59 seconds, while 60000 ms is the first to read 01:00. A full
    // day, 86400000 ms, is the first value with no text.
    const std::pair<qint64, QString> rows[] = {
        {7500, QStringLiteral("07secs")},   {59999, QStringLiteral("59secs")},     {60000, QStringLiteral("01:00")},
        {3599999, QStringLiteral("59:59")}, {3600000, QStringLiteral("01:00:00")}, {24LL * 3600 * 1000, QString()},
    };
    for (const auto& [ms, text] : rows) {
        EXPECT_EQ(VeskSynchronizationPreviewDialog::formatEstimatedTime(ms), text) << ms;
    }
}

}  // namespace
