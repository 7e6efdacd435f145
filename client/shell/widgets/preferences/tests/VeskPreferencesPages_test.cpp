// The pages of the preferences dialog on their own: what each shows for a
// stored record, the rules that enable and show its controls, and what it
// writes back into the record.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskSpeedLimitRegistry.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/preferences/VeskPreferencesPages.h"
#include "client/shell/widgets/preferences/VeskPreferencesSpeedLimitModel.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/shell/widgets/tests/PreferencesTesting.h"
#include "testsupport/qt/KobModelCheck.h"

namespace {

using kobtest::child;
using kobtest::retype;

// An empty record with no parent, owned by the caller. These tests hand it straight to a page, so
// what a page writes is read back from the same object and no file is involved.
std::unique_ptr<VeskPreferences> defaults() {
    return std::unique_ptr<VeskPreferences>(VeskPreferences::asEmpty(nullptr));
}

// Gives the texts of column 0 from top to bottom, so a comparison checks the order of the rows as
// well as their contents.
QStringList rowsOf(const QAbstractItemModel& model) {
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) rows << model.index(r, 0).data().toString();
    return rows;
}

// Reads the record and not the table, in the order the registry gives, which differs from the
// sorted order on the page.
QStringList storedPresets(const VeskPreferences& preferences) {
    QStringList texts;
    QList<VeskSpeedLimit*> limits;
    // A record without a registry gives the same empty list as a registry without presets. A test
    // that has to tell them apart must look at the pointer.
    if (preferences.speedLimitRegistry() == nullptr) return texts;
    preferences.speedLimitRegistry()->query(limits, false, nullptr);
    for (VeskSpeedLimit* limit : limits) {
        texts << limit->valueAsString();
        // The objects filled in by query() are released here once their text has been copied.
        delete limit;
    }
    return texts;
}

// Looked up afresh at each use, because deleting a preset rebuilds the buttons and a pointer kept
// from before would no longer be valid. Gives null if the cell in column 1 holds no tool button.
QToolButton* deleteButton(VeskTableView* table, int row) {
    return qobject_cast<QToolButton*>(table->indexWidget(table->model()->index(row, 1)));
}

// The ASSERT keeps a missing button from reaching mouseClick(). It ends just this helper, so the
// caller goes on and fails at its own check of the rows.
void pressDelete(VeskTableView* table, int row) {
    QToolButton* button = deleteButton(table, row);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Follows the table through adding, refusing, doubling and deleting, and looks at the record only
// at the end, to show that the edits stay in the page until it is saved.
TEST(VeskPreferencesSpeedLimitTable, EditsAPrivateCopyInSortedOrder) {
    auto prefs = defaults();
    VeskPreferencesTransferWidget page(prefs.get());
    page.show();
    auto* table = child<VeskTableView>(&page, "presetTable");
    // Stays attached to the model through the whole test, and as a later local it is destroyed
    // before the page that holds the table.
    kobtest::ModelCheck modelCheck(table->model());
    const QAbstractItemModel& model = *table->model();
    // The record has no registry yet, so these five are what the page offers by itself.
    EXPECT_EQ(rowsOf(model), QStringList({"Unlimited", "100M", "10M", "1M", "100K"}));
    for (int r = 0; r < model.rowCount(); ++r) {
        ASSERT_NE(deleteButton(table, r), nullptr);
        // Row 0 is "Unlimited", the one preset that cannot be deleted, so its button alone is
        // disabled.
        EXPECT_EQ(deleteButton(table, r)->isEnabled(), r != 0) << r;
    }
    kobtest::expectRowWidgetsInsideTheirRows(table);

    auto* adder = child<VeskLineEdit>(&page, "adderLimit");
    auto* add = child<QPushButton>(&page, "adderButton");
    // Added smallest first, so the order expected below cannot come from appending: both must land
    // directly under "Unlimited", with 1G above 200M.
    for (const char* text : {"200M", "1G"}) {
        retype(adder, QString::fromLatin1(text));
        QTest::mouseClick(add, Qt::LeftButton);
    }
    EXPECT_EQ(rowsOf(model), QStringList({"Unlimited", "1G", "200M", "100M", "10M", "1M", "100K"}));
    // A refused text and an empty field leave the table and the field.
    retype(adder, QStringLiteral("fast"));
    QTest::mouseClick(add, Qt::LeftButton);
    // The refused text stays in the field, where it can be corrected instead of typed again.
    EXPECT_EQ(adder->text(), QStringLiteral("fast"));
    adder->clear();
    QTest::mouseClick(add, Qt::LeftButton);
    // Five presets from the start plus the two accepted ones; neither refused click has added a
    // row.
    EXPECT_EQ(model.rowCount(), 7);

    // A double is a second row; deleting it takes both, and the rebuilt
    // buttons go on working.
    retype(adder, QStringLiteral("10M"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(rowsOf(model).count(QStringLiteral("10M")), 2);
    // indexOf() finds the first of the two equal rows, here row 4. The deletion goes by value and
    // not by row, so the eight rows drop to six.
    pressDelete(table, int(rowsOf(model).indexOf(QStringLiteral("10M"))));
    // The table is read again only after the events that the deletion may have posted have run.
    QApplication::processEvents();
    EXPECT_EQ(rowsOf(model), QStringList({"Unlimited", "1G", "200M", "100M", "1M", "100K"}));
    // Row 1 is now "1G". A second deletion shows that the rebuilt buttons act on their present
    // rows and not on the ones they had before.
    pressDelete(table, 1);
    QApplication::processEvents();
    EXPECT_EQ(rowsOf(model), QStringList({"Unlimited", "200M", "100M", "1M", "100K"}));
    // The rebuilt buttons sit in their rows as the first ones did.
    kobtest::expectRowWidgetsInsideTheirRows(table);
    // The unlimited preset's button does nothing.
    deleteButton(table, 0)->defaultAction()->trigger();
    // A mouse click would stop at the disabled button, so the action was triggered directly, and
    // the five rows are still there.
    EXPECT_EQ(model.rowCount(), 5);

    // Only Save reaches the record.
    EXPECT_EQ(prefs->speedLimitRegistry(), nullptr);
    // Saving creates the registry in the record. The stored order is the order of adding: the
    // defaults without "10M", then "200M" at the end, although the table shows it second.
    ASSERT_TRUE(page.saveButtonOnPressed());
    EXPECT_EQ(storedPresets(*prefs), QStringList({"Unlimited", "100M", "1M", "100K", "200M"}));
}

TEST(VeskPreferencesTransferPage, KeepsOnlyAPositiveInitialLimitAsTyped) {
    // The saved text is the typed one, "2M" and not a number of bytes. Text that is no speed, zero
    // and a negative speed all become the empty string, which the field shows as its "Unlimited"
    // hint.
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {{"2M", "2M"}, {"300K", "300K"}, {"fast", ""}, {"0", ""}, {"-5M", ""}, {"", ""}};
    for (const auto& c : cases) {
        auto prefs = defaults();
        // Above the spin box's maximum of 99, so the page shows 99 and writes that back even
        // though nobody touched the field.
        prefs->setTransferControlConcurrentLimit(150);
        VeskPreferencesTransferWidget page(prefs.get());
        auto* limit = child<VeskLineEdit>(&page, "initialLimit");
        EXPECT_EQ(limit->text(), QString());
        EXPECT_EQ(limit->placeholderText(), QStringLiteral("Unlimited"));
        retype(limit, QString::fromLatin1(c.typed));
        ASSERT_TRUE(page.saveButtonOnPressed());
        EXPECT_EQ(prefs->transferControlSpeedLimit(), QString::fromLatin1(c.saved)) << c.typed;
        EXPECT_EQ(prefs->transferControlConcurrentLimit(), 99);
    }
}

// A disabled field is still saved, so switching temporary files off and on again does not lose the
// folder name.
TEST(VeskPreferencesFileCopyPage, PartialFolderFollowsTheTemporaryFileBoxAndIsStillSaved) {
    auto prefs = defaults();
    prefs->setTransferControlPartialFileDir(QStringLiteral(".part"));
    VeskPreferencesFileCopyWidget page(prefs.get());
    page.show();
    auto* temporary = child<QCheckBox>(&page, "useTemporaryFile");
    auto* partial = child<VeskLineEdit>(&page, "partialDir");
    auto* note = child<QLabel>(&page, "partialDirNote");
    ASSERT_TRUE(temporary->isChecked());
    EXPECT_TRUE(partial->isEnabled());
    EXPECT_TRUE(note->isEnabled());
    // Clears the box, which was checked by default; the field and its note have to follow at once
    // and not only when the page is built again.
    kobtest::click(temporary);
    EXPECT_FALSE(partial->isEnabled());
    EXPECT_FALSE(note->isEnabled());

    auto* include = child<VeskTextEdit>(&page, "includeFiles");
    include->setFocus();
    QTest::keyClicks(include, QStringLiteral("*.txt"));
    // Each Return becomes one "\n" in the record, so three typed lines are stored as
    // "*.txt\n*.md\n*.c".
    QTest::keyClick(include, Qt::Key_Return);
    QTest::keyClicks(include, QStringLiteral("*.md"));
    QTest::keyClick(include, Qt::Key_Return);
    QTest::keyClicks(include, QStringLiteral("*.c"));
    ASSERT_TRUE(page.saveButtonOnPressed());
    EXPECT_FALSE(prefs->transferControlUseTemporaryFile());
    // Nothing was typed into this field; the value has passed from the record through the disabled
    // field and back.
    EXPECT_EQ(prefs->transferControlPartialFileDir(), QStringLiteral(".part"));
    EXPECT_EQ(prefs->transferControlFilterIncludeFiles(), QStringLiteral("*.txt\n*.md\n*.c"));
    // "Don't skip" left unchecked keeps skipping.
    EXPECT_TRUE(prefs->transferControlSkipZyrFile());
}

// Searches the whole tree below the page, and QAbstractButton takes in check boxes as well as push
// buttons. The texts come grouped by widget type and not in the order of the layout, so the list
// suits contains() but no check of positions.
QStringList textsOf(QWidget* page) {
    QStringList texts;
    for (const QGroupBox* group : page->findChildren<QGroupBox*>()) texts << group->title();
    for (const QLabel* label : page->findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) texts << button->text();
    return texts;
}

// What the two pages show: their groups, labels and buttons, the hints of
// their fields, and the sizes the fields are kept to.
TEST(VeskPreferencesTransferPages, ShowTheirTextsHintsAndSizes) {
    auto prefs = defaults();
    // 0 stands for no limit and must come through unchanged. It differs from the default of 1, so
    // a page that ignored the record would be noticed.
    prefs->setTransferControlConcurrentLimit(0);
    VeskPreferencesTransferWidget transfer(prefs.get());
    const QStringList transferTexts = textsOf(&transfer);
    for (const char* text : {"Run limit", "Maximum transfers at the same time:", "(0 for unlimited)", "Speed limit",
                             "Initial limit:", "B/s", "Limits displayed:", "Add"}) {
        EXPECT_TRUE(transferTexts.contains(QString::fromLatin1(text))) << text;
    }
    auto* limit = child<QSpinBox>(&transfer, "concurrentLimit");
    EXPECT_EQ(limit->minimum(), 0);
    EXPECT_EQ(limit->maximum(), 99);
    EXPECT_EQ(limit->singleStep(), 1);
    EXPECT_EQ(limit->value(), 0) << "0 stays 0, no limit";
    EXPECT_EQ(child<VeskLineEdit>(&transfer, "initialLimit")->maximumWidth(),
              VeskWidgetUtility::pixelsForCharacters(10, &transfer));
    auto* adder = child<VeskLineEdit>(&transfer, "adderLimit");
    EXPECT_EQ(adder->placeholderText(), QStringLiteral("e.g. 1G, 200M"));
    EXPECT_EQ(adder->maximumWidth(), VeskWidgetUtility::pixelsForCharacters(20, &transfer));
    auto* table = child<VeskTableView>(&transfer, "presetTable");
    EXPECT_FALSE(table->showGrid());
    EXPECT_TRUE(table->horizontalHeader()->isHidden());
    EXPECT_TRUE(table->verticalHeader()->isHidden());
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->columnWidth(0), VeskWidgetUtility::pixelsForCharacters(16, table));
    // The table may be as wide as its two columns plus 20 pixels and no wider, whatever the page
    // offers.
    EXPECT_EQ(table->maximumWidth(), table->columnWidth(0) + table->columnWidth(1) + 20);
    EXPECT_EQ(table->maximumHeight(), 120);
    // Saved without an edit, to show that the 0 also survives the way back into the record.
    ASSERT_TRUE(transfer.saveButtonOnPressed());
    EXPECT_EQ(prefs->transferControlConcurrentLimit(), 0);

    // The same record goes on to the second page, with these four flags set to the opposite of
    // their defaults, so a box left in its default state cannot pass for one that was loaded.
    prefs->setTransferControlOverwriteFileWithoutConfirmation(true);
    prefs->setTransferControlCopySymlink(true);
    prefs->setTransferControlUseTemporaryFile(false);
    prefs->setTransferControlSkipZyrFile(false);
    // Deliberately not in alphabetical order: the field has to show the lines as they are stored.
    prefs->setTransferControlFilterExcludeDirs(QStringLiteral(".ssh\n.git"));
    VeskPreferencesFileCopyWidget copy(prefs.get());
    const QStringList copyTexts = textsOf(&copy);
    for (const char* text :
         {"Options", "Overwriting files without confirmation", "Copy symbolic links to files as referent",
          "Use a temporary file each file transfer", "Keep partial files on sub-directory:",
          "The empty value disables resume of partial files on using temp files.", "File filters",
          "Include files:", "Exclude files:", "Include directories:", "Exclude directories:",
          "Don't skip files such as .zyr.out or _zyr.out"}) {
        EXPECT_TRUE(copyTexts.contains(QString::fromLatin1(text))) << text;
    }
    EXPECT_TRUE(child<QCheckBox>(&copy, "overwrite")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(&copy, "copySymlink")->isChecked());
    EXPECT_EQ(child<QCheckBox>(&copy, "copySymlink")->toolTip(),
              QStringLiteral("Also follow symbolic links to directories."));
    // Checked because transferControlSkipZyrFile is false; the box has the opposite sense of the
    // record.
    EXPECT_TRUE(child<QCheckBox>(&copy, "dontSkipZyrFile")->isChecked());
    auto* partial = child<VeskLineEdit>(&copy, "partialDir");
    // No box was clicked on this page, so the state comes from the record when the page is built.
    EXPECT_FALSE(partial->isEnabled()) << "temporary files are off";
    EXPECT_EQ(partial->placeholderText(), QStringLiteral("e.g. .partial"));
    EXPECT_EQ(
        partial->toolTip(),
        QStringLiteral("This should be a relative path that maybe transfer files and directories do not include."));
    const struct {
        const char* name;
        const char* placeholder;
    } fields[] = {{"includeFiles", "e.g.\n*.txt\n*.jpg"},
                  {"excludeFiles", "e.g.\n*.zip\n*.tar.gz"},
                  {"includeDirs", "e.g.\n.backup"},
                  {"excludeDirs", "e.g.\n.ssh\n.zyr"}};
    for (const auto& f : fields) {
        auto* field = child<VeskTextEdit>(&copy, f.name);
        EXPECT_EQ(field->placeholderText(), QString::fromLatin1(f.placeholder)) << f.name;
        // Plain text only, so pasted formatting cannot get into a filter.
        EXPECT_FALSE(field->acceptRichText()) << f.name;
        // Measured with the field itself, while the limits on the transfer page are measured with
        // their page.
        EXPECT_EQ(field->maximumWidth(), VeskWidgetUtility::pixelsForCharacters(32, field)) << f.name;
        EXPECT_EQ(field->maximumHeight(), 64) << f.name;
    }
    EXPECT_EQ(child<VeskTextEdit>(&copy, "excludeDirs")->toPlainText(), QStringLiteral(".ssh\n.git"));
    ASSERT_TRUE(copy.saveButtonOnPressed());
    // The box went from record to screen and back through two inversions, so an error in just one
    // of them would show here as true.
    EXPECT_FALSE(prefs->transferControlSkipZyrFile()) << "\"Don't skip\" checked";
    EXPECT_TRUE(prefs->transferControlOverwriteFileWithoutConfirmation());
}

TEST(VeskPreferencesLogPage, RotationIsOfferedOnlyWhileALogIsWritten) {
    // The rotation box is enabled if at least one log is on, while the sizes follow the check mark
    // of that box and not whether it is enabled. The two rules part in the second case, with no
    // log but rotation checked.
    const struct {
        bool appLog, sessLog, rolling;
        bool rotateEnabled, spinsEnabled;
    } cases[] = {
        {false, false, false, false, false},
        // Checked but disabled: the sizes stay editable.
        {false, false, true, false, true},
        {true, false, false, true, false},
        {false, true, true, true, true},
    };
    // The first half sets the state in the record before the page is built; clicks on a page that
    // is already open are tested further down.
    for (const auto& c : cases) {
        auto prefs = defaults();
        prefs->setApplicationLog(c.appLog);
        prefs->setSessionLog(c.sessLog);
        prefs->setLogRolling(c.rolling);
        VeskPreferencesLogWidget page(prefs.get());
        auto* rotate = child<QCheckBox>(&page, "rotate");
        EXPECT_EQ(rotate->isEnabled(), c.rotateEnabled) << c.appLog << c.sessLog << c.rolling;
        EXPECT_EQ(rotate->isChecked(), c.rolling);
        EXPECT_EQ(child<QSpinBox>(&page, "rotateSize")->isEnabled(), c.spinsEnabled);
        EXPECT_EQ(child<QSpinBox>(&page, "rotateBackups")->isEnabled(), c.spinsEnabled);
    }

    auto prefs = defaults();
    // Both logs off and rotation unchecked, so that each click below releases exactly one more
    // control.
    prefs->setApplicationLog(false);
    prefs->setSessionLog(false);
    VeskPreferencesLogWidget page(prefs.get());
    page.show();
    auto* rotate = child<QCheckBox>(&page, "rotate");
    auto* size = child<QSpinBox>(&page, "rotateSize");
    // One log is enough, and here it is the session log while the application log stays off.
    kobtest::click(child<QCheckBox>(&page, "sessLog"));
    EXPECT_TRUE(rotate->isEnabled());
    // Rotation can now be chosen but is not yet checked, so its size stays disabled until the next
    // click.
    EXPECT_FALSE(size->isEnabled());
    kobtest::click(rotate);
    EXPECT_TRUE(size->isEnabled());
}

TEST(VeskPreferencesLogPage, SizesAreWholeMebibytesAndTheNoteShowsOnlyAChange) {
    auto prefs = defaults();
    // 10 * 1048576 + 4096 = 10489856 bytes, which the page shows as 10, dropping the rest. Writing
    // 10 back would give 10485760, so the page and the record already differ.
    prefs->setLogRollingFileSize(10 * 1048576 + 4096);
    // Not a level the page offers, so the combo box selects nothing and its index is -1.
    prefs->setLogLevel(QStringLiteral("verbose"));
    VeskPreferencesLogWidget page(prefs.get());
    page.show();
    auto* size = child<QSpinBox>(&page, "rotateSize");
    auto* note = child<QLabel>(&page, "outputNote");
    auto* level = child<QComboBox>(&page, "logLevel");
    EXPECT_EQ(size->value(), 10);
    EXPECT_EQ(level->currentIndex(), -1);
    // The stored size is not whole: the page differs from it from the start.
    EXPECT_FALSE(note->isHidden());

    // The record is changed under the open page, and the note is worked out against it as it now
    // stands: 20 differs from it, and 10 equals it and hides the note.
    prefs->setLogRollingFileSize(10 * 1048576);
    size->setValue(20);
    EXPECT_FALSE(note->isHidden());
    size->setValue(10);
    EXPECT_TRUE(note->isHidden());

    // With no level selected the save succeeds, unlike the languages page without a language, and
    // replaces "verbose" by the empty string.
    ASSERT_TRUE(page.saveButtonOnPressed());
    EXPECT_EQ(prefs->logRollingFileSize(), 10 * 1048576);
    EXPECT_EQ(prefs->logLevel(), QString());
}

// Three pages are built here: one with an offered language, one with a language not in the list,
// and one whose stored name is spelled in another case.
TEST(VeskPreferencesLanguagesPage, OffersTwoLanguagesAndRefusesToSaveWithoutOne) {
    auto prefs = defaults();
    prefs->setLocale(VeskLocale(QStringLiteral("en_US")));
    VeskPreferencesLanguagesWidget page(prefs.get());
    page.show();
    auto* view = child<QListView>(&page, "languages");
    kobtest::ModelCheck modelCheck(view->model());
    auto* note = child<QLabel>(&page, "languageNote");
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_TRUE(view->model()->index(0, 0).data().toString().startsWith(QStringLiteral(" - English")));
    // Pressing alone selects, so the note appears without a release or a click. Returning to the
    // stored language below hides it again, because the note compares with the record and does not
    // just report that something was pressed.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(1, 0)).center());
    EXPECT_FALSE(note->isHidden());
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_TRUE(note->isHidden());

    auto french = defaults();
    french->setLocale(VeskLocale(QStringLiteral("fr_FR")));
    VeskPreferencesLanguagesWidget other(french.get());
    // No row is preselected for an unknown language; falling back to the first would quietly
    // change the user's setting at the next save.
    EXPECT_FALSE(child<QListView>(&other, "languages")->currentIndex().isValid());
    // A false return tells the caller that the page could not be saved, and the record keeps
    // "fr_FR".
    EXPECT_FALSE(other.saveButtonOnPressed());
    EXPECT_EQ(french->locale().name(), QStringLiteral("fr_FR"));

    // The second row, chosen by a name that differs only in case.
    prefs->setLocale(VeskLocale(QStringLiteral("JA_jp")));
    VeskPreferencesLanguagesWidget japanese(prefs.get());
    EXPECT_EQ(child<QListView>(&japanese, "languages")->currentIndex().row(), 1);
    ASSERT_TRUE(japanese.saveButtonOnPressed());
    // After the save the record has the usual spelling "ja_JP" in place of the "JA_jp" it was
    // given.
    EXPECT_EQ(prefs->locale().name(), QStringLiteral("ja_JP"));
}

// The record is given values the page cannot show, and the save replaces them by the nearest or
// default choice even though no control was touched.
TEST(VeskPreferencesFileViewerPage, ClampsCountsAndFallsBackToSharedLists) {
    auto prefs = defaults();
    // Above the maximum of 99, so it is cut to 99 on loading and saved that way.
    prefs->setFileViewerMaximumFolderFavorites(150);
    // Not among the manners the page knows. It falls back to the shared one, shown as "shared
    // among sessions" and stored as "share".
    prefs->setFileViewerLocalFolderFavoritesAndHistoriesCacheManner(QStringLiteral("per-window"));
    // The two flags disagree, though the page has one box for both. The box follows the hidden
    // files, and saving it checked turns the system files on as well.
    prefs->setFileViewerShowHiddenFiles(true);
    prefs->setFileViewerShowSystemFiles(false);
    VeskPreferencesFileViewerWidget page(prefs.get());
    EXPECT_EQ(child<QComboBox>(&page, "cacheManner")->currentText(), QStringLiteral("shared among sessions"));
    EXPECT_TRUE(child<QCheckBox>(&page, "showHidden")->isChecked());
    ASSERT_TRUE(page.saveButtonOnPressed());
    EXPECT_EQ(prefs->fileViewerMaximumFolderFavorites(), 99);
    EXPECT_EQ(prefs->fileViewerLocalFolderFavoritesAndHistoriesCacheManner(), QStringLiteral("share"));
    EXPECT_TRUE(prefs->fileViewerShowHiddenFiles());
    EXPECT_TRUE(prefs->fileViewerShowSystemFiles());
}

TEST(VeskPreferencesAdvancedPage, NoteAndDaysFollowTheirBoxes) {
    auto prefs = defaults();
    prefs->setExternalCooperationLog(true);
    // More than the spin box allows: 50 is shown as 30, and 30 is what the save stores.
    prefs->setExternalCooperationLogKeepDays(50);
    VeskPreferencesAdvancedWidget page(prefs.get());
    page.show();
    auto* days = child<QSpinBox>(&page, "keepDays");
    auto* note = child<QLabel>(&page, "noResolveNote");
    auto* noResolve = child<QCheckBox>(&page, "noResolve");
    EXPECT_EQ(days->value(), 30);
    EXPECT_TRUE(days->isEnabled());
    EXPECT_TRUE(note->isHidden());
    // Clicked twice, to see the note come and go; its state follows the box and not the stored
    // value.
    kobtest::click(noResolve);
    EXPECT_FALSE(note->isHidden());
    kobtest::click(noResolve);
    EXPECT_TRUE(note->isHidden());
    auto* log = child<QCheckBox>(&page, "cooperationLog");
    // Clears the box, which was checked from the record, and with it the days are disabled.
    kobtest::click(log);
    EXPECT_FALSE(days->isEnabled());
    ASSERT_TRUE(page.saveButtonOnPressed());
    EXPECT_FALSE(prefs->externalCooperationLog());
    // The days are saved although their field is disabled, so they are still there when the log is
    // switched on again.
    EXPECT_EQ(prefs->externalCooperationLogKeepDays(), 30);
}

}  // namespace
