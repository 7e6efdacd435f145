// The preferences dialog: opening on a category, editing every page with
// key and mouse events, and what Save and Cancel leave in
// "preferences.json", read back by Python's json.
#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/preferences/VeskPreferencesPages.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskTreeWidget.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/shell/widgets/tests/ModalBox.h"
#include "client/shell/widgets/tests/PreferencesTesting.h"
#include "testsupport/RunCommand.h"

namespace {

using kobtest::child;
using kobtest::retype;
using kobtest::retypeSpin;

// The raw bytes are returned so that a test can show the file was not rewritten at all, not merely
// that it still holds the same values. A file that cannot be opened gives the same empty array as
// an empty one.
QByteArray storedBytes() {
    QFile file(VeskPersistentUtility::preferencesPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts from an empty record instead of the file, so nothing left by an earlier test survives.
// The locale has to be one the languages page offers, because that page refuses to save without a
// selected language. The ASSERT needs this function to return void, and a failure leaves just this
// helper, not the calling test.
void storeDefaults() {
    std::unique_ptr<VeskPreferences> prefs(VeskPreferences::asEmpty(nullptr));
    prefs->setLocale(VeskLocale(QStringLiteral("en_US")));
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(prefs.get()));
}

// The record is read from disk anew at each call, so a second dialog shows what the first one
// really stored. show() returns at once, unlike exec(), and leaves the test free to send events
// and look at result() afterwards. The caller owns the dialog and destroys it with the pointer.
std::unique_ptr<VeskPreferencesDialog> openDialog(const QString& pageName = QString()) {
    auto dialog = std::make_unique<VeskPreferencesDialog>(VeskPersistentUtility::loadPreferences(nullptr), pageName);
    dialog->setWindowTitle(QStringLiteral("Preferences"));
    dialog->show();
    return dialog;
}

// Searches by type without a name, which gives the first stack found below the dialog, or null if
// there is none.
QStackedWidget* stackOf(QWidget* dialog) {
    return dialog->findChild<QStackedWidget*>();
}

// visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not to
// the list around it. The row must exist, since topLevelItem() gives null for one out of range.
void selectCategory(VeskTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

// Return is pressed between lines and not after the last, so {"*.txt", "*.md"} typed into an empty
// field becomes "*.txt\n*.md" with no newline at the end.
void typeLines(VeskTextEdit* edit, const QStringList& lines) {
    edit->setFocus();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines.at(i));
    }
}

// Sends no release. A dialog result checked right after this call therefore comes from the press
// itself; mouseClick() could not tell the two apart.
void press(QPushButton* button) {
    QTest::mousePress(button, Qt::LeftButton);
}

// Python's verdict on the file: the keys whose value or JSON type is not
// the expected one.
std::string pythonMismatches(const QJsonObject& expected) {
    // The type test is needed because Python holds True == 1 and 4 == 4.0, so a flag written as a
    // number would pass a plain comparison. It looks at the top-level values; nested objects are
    // compared by value. Keys that the file has beyond the expected ones are ignored. print() ends
    // its output with a newline even when nothing is wrong, so full agreement reads as "\n".
    static const char* const kJudge =
        "import json, sys\n"
        "stored = json.load(open(sys.argv[1]))\n"
        "expected = json.loads(sys.argv[2])\n"
        "bad = [k for k in expected if k not in stored or stored[k] != expected[k] or\n"
        "       type(stored[k]) is not type(expected[k])]\n"
        "print(' '.join('%s=%r' % (k, stored.get(k)) for k in bad))\n";
    // With -c Python puts "-c" itself in argv[0], so the path arrives as argv[1] and the expected
    // object as argv[2].
    const zyrtest::CommandResult r =
        zyrtest::runCommand({zyrtest::python(), "-c", kJudge, VeskPersistentUtility::preferencesPath().toStdString(),
                             QJsonDocument(expected).toJson(QJsonDocument::Compact).toStdString()});
    // EXPECT and not ASSERT, as the function returns a value. A script that dies before its print
    // leaves the output empty, which is not "\n", so the caller's comparison fails as well.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(VeskPreferencesDialog, OpensOnTheCategoryNamedExactly) {
    storeDefaults();
    // A name that differs in case, an unknown one and an empty one all end on row 0, the first
    // category.
    const struct {
        const char* name;
        int row;
    } cases[] = {{"", 0}, {"Transfer Control", 2}, {"transfer control", 0}, {"Sync Folder", 5}, {"Colours", 0}};
    for (const auto& c : cases) {
        auto dialog = openDialog(QString::fromLatin1(c.name));
        auto* list = child<VeskTreeWidget>(dialog.get(), "categories");
        // The list and the stack are separate widgets, so both are checked: a highlighted category
        // beside the wrong page would otherwise pass.
        EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), c.row) << c.name;
        EXPECT_EQ(stackOf(dialog.get())->currentIndex(), c.row) << c.name;
    }
}

// The window: a title bar with only a close button, the seven categories in
// their order in a fixed list of 20 characters by 300 pixels, and Save and
// Cancel acting on the press, not on the release.
TEST(VeskPreferencesDialog, ShowsTheSevenCategoriesBesideTheirPages) {
    storeDefaults();
    auto dialog = openDialog();
    // Qt adds the system menu hint that a close button needs.
    EXPECT_EQ(dialog->windowFlags() & ~Qt::WindowSystemMenuHint,
              Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    auto* list = child<VeskTreeWidget>(dialog.get(), "categories");
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_EQ(list->indentation(), 0);
    // The width depends on the dialog's font and is computed here by the same helper instead of
    // being written as pixels.
    EXPECT_EQ(list->minimumSize(), QSize(VeskWidgetUtility::pixelsForCharacters(20, dialog.get()), 300));
    // Equal minimum and maximum widths are what keep the list from growing with the window.
    EXPECT_EQ(list->maximumWidth(), list->minimumWidth());
    // The list reaches down as far as the pages beside it.
    QStackedWidget* pagesStack = stackOf(dialog.get());
    // Two pixels of slack are allowed for the edges of the two widgets.
    EXPECT_GE(list->geometry().bottom(), pagesStack->geometry().bottom() - 2)
        << list->geometry().bottom() << " " << pagesStack->geometry().bottom();
    QStringList categories;
    for (int i = 0; i < list->topLevelItemCount(); ++i) categories << list->topLevelItem(i)->text(0);
    EXPECT_EQ(categories, QStringList({"Languages", "Logging", "Transfer Control", "File Copy", "File Viewer",
                                       "Sync Folder", "Advanced"}));
    const char* const pages[] = {"VeskPreferencesLanguagesWidget",  "VeskPreferencesLogWidget",
                                 "VeskPreferencesTransferWidget",   "VeskPreferencesFileCopyWidget",
                                 "VeskPreferencesFileViewerWidget", "VeskPreferencesSyncFolderWidget",
                                 "VeskPreferencesAdvancedWidget"};
    // The row of a category is also the index of its page, so the order of the class names here
    // must match the category texts above. A page added to one and not to the other shifts what
    // follows it.
    QStackedWidget* stack = stackOf(dialog.get());
    ASSERT_EQ(stack->count(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(stack->widget(i)->metaObject()->className(), pages[i]);
    auto* save = child<QPushButton>(dialog.get(), "saveButton");
    auto* cancel = child<QPushButton>(dialog.get(), "cancelButton");
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_LT(save->geometry().x(), cancel->geometry().x());
    press(cancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected) << "the press alone closes";
}

// Each page is edited in one dialog and saved once, which also shows that edits survive moving on
// to other categories. Most boxes are clicked once, so the expected value is the opposite of the
// default.
TEST(VeskPreferencesDialog, SavesEveryPageIntoThePreferencesFile) {
    if (!zyrtest::havePython()) GTEST_SKIP() << "python3 is missing";
    storeDefaults();
    auto dialog = openDialog();
    QWidget* d = dialog.get();
    auto* list = child<VeskTreeWidget>(d, "categories");
    const QStringList names = {"languages",   "logging",     "transfer-control", "file-copy",
                               "file-viewer", "sync-folder", "advanced"};
    // A first round photographs the pages while they still show the stored defaults, so it has to
    // come before the first edit. The ASSERT stops the test early if a row leads to another page.
    for (int row = 0; row < names.size(); ++row) {
        selectCategory(list, row);
        ASSERT_EQ(stackOf(d)->currentIndex(), row);
        kobtest::expectScreenshotIn("preferences", d, names.at(row));
    }

    selectCategory(list, 0);
    auto* languages = child<QListView>(d, "languages");
    // Row 1 is the language saved as "ja_JP".
    QTest::mousePress(languages->viewport(), Qt::LeftButton, Qt::NoModifier,
                      languages->visualRect(languages->model()->index(1, 0)).center());

    selectCategory(list, 1);
    auto* level = child<QComboBox>(d, "logLevel");
    level->setFocus();
    // Down on the focused, closed combo box moves one entry on without opening its list; the level
    // reached is the one stored as "debug".
    QTest::keyClick(level, Qt::Key_Down);
    kobtest::click(child<QCheckBox>(d, "appLog"));
    // Must come before the two spin boxes below, which stay disabled until rotation is checked.
    kobtest::click(child<QCheckBox>(d, "rotate"));
    // The page counts in mebibytes and the record in bytes: 20 becomes 20 * 1048576 = 20971520 in
    // the file.
    retypeSpin(child<QSpinBox>(d, "rotateSize"), 20);
    retypeSpin(child<QSpinBox>(d, "rotateBackups"), 7);
    kobtest::expectScreenshotIn("preferences", d, QStringLiteral("logging-edited"));

    selectCategory(list, 2);
    retypeSpin(child<QSpinBox>(d, "concurrentLimit"), 4);
    retype(child<VeskLineEdit>(d, "initialLimit"), QStringLiteral("5M"));
    retype(child<VeskLineEdit>(d, "adderLimit"), QStringLiteral("200M"));
    QTest::mouseClick(child<QPushButton>(d, "adderButton"), Qt::LeftButton);
    auto* presets = child<VeskTableView>(d, "presetTable");
    // "Unlimited", "200M", "100M", "10M", ...: the fourth row is "10M".
    ASSERT_EQ(presets->model()->index(3, 0).data().toString(), QStringLiteral("10M"));
    QTest::mouseClick(qobject_cast<QToolButton*>(presets->indexWidget(presets->model()->index(3, 1))), Qt::LeftButton);
    // Lets events posted by the deletion run, so that the picture shows the settled table.
    QApplication::processEvents();
    kobtest::expectScreenshotIn("preferences", d, QStringLiteral("transfer-control-edited"));

    selectCategory(list, 3);
    kobtest::click(child<QCheckBox>(d, "overwrite"));
    kobtest::click(child<QCheckBox>(d, "copySymlink"));
    // Typed before the temporary file box is cleared, because clearing it disables this field. The
    // text is expected in the file all the same.
    retype(child<VeskLineEdit>(d, "partialDir"), QStringLiteral(".part"));
    kobtest::click(child<QCheckBox>(d, "useTemporaryFile"));
    typeLines(child<VeskTextEdit>(d, "includeFiles"), {"*.txt", "*.md"});
    typeLines(child<VeskTextEdit>(d, "excludeFiles"), {"*.zip"});
    typeLines(child<VeskTextEdit>(d, "includeDirs"), {"src"});
    typeLines(child<VeskTextEdit>(d, "excludeDirs"), {".git", ".ssh"});
    // The box is worded the other way round from the record: checked here means
    // transferControlSkipZyrFile is false.
    kobtest::click(child<QCheckBox>(d, "dontSkipZyrFile"));

    selectCategory(list, 4);
    retypeSpin(child<QSpinBox>(d, "maxFolderFavorites"), 25);
    retypeSpin(child<QSpinBox>(d, "maxFolderHistories"), 30);
    auto* manner = child<QComboBox>(d, "cacheManner");
    manner->setFocus();
    // One step down from the default leads to the entry stored as "individual".
    QTest::keyClick(manner, Qt::Key_Down);
    kobtest::click(child<QCheckBox>(d, "loadSystemInfo"));
    kobtest::click(child<QCheckBox>(d, "useTrash"));
    // This one box sets two stored values, fileViewerShowHiddenFiles and
    // fileViewerShowSystemFiles.
    kobtest::click(child<QCheckBox>(d, "showHidden"));

    selectCategory(list, 5);
    retypeSpin(child<QSpinBox>(d, "maxRunConfFavorites"), 3);
    retypeSpin(child<QSpinBox>(d, "maxRunConfHistories"), 4);

    selectCategory(list, 6);
    // The seven boxes start cleared, so one click each turns them on. The cooperation log has to
    // be on before the days are typed below, as their spin box is disabled without it.
    for (const char* box :
         {"mss", "buffer", "striped", "win32Owners", "noResolve", "transportStat", "cooperationLog"}) {
        kobtest::click(child<QCheckBox>(d, box));
    }
    retypeSpin(child<QSpinBox>(d, "keepDays"), 9);
    kobtest::expectScreenshotIn("preferences", d, QStringLiteral("advanced-edited"));

    // Meanwhile another window changes what no page edits; the save keeps it.
    {
        // The dialog loaded its record before this write. A save that simply wrote that older
        // record out would lose both values set here.
        std::unique_ptr<VeskPreferences> other(VeskPersistentUtility::loadPreferences(nullptr));
        other->setAdvancedSessOptionsMcd(5);
        std::unique_ptr<VeskBookmark> bookmark(VeskBookmark::asEmpty(nullptr));
        other->setLocalBookmark(bookmark.get());
        ASSERT_TRUE(VeskPersistentUtility::savePreferences(other.get()));
    }

    press(child<QPushButton>(d, "saveButton"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());

    // The registry keeps presets in the order they were added, not in the sorted order of the
    // table: "200M" comes last although the table shows it second, and the deleted "10M" is gone.
    QJsonArray limits;
    for (const char* text : {"Unlimited", "100M", "1M", "100K", "200M"}) {
        limits.append(QJsonObject{{"limitAsFormatted", QString::fromLatin1(text)}});
    }
    // Names the stored keys and not the widgets, so a control bound to the wrong setting shows up
    // as a mismatch. sessionLog is listed too, though its box was never clicked, to show that the
    // save leaves it alone.
    const QJsonObject expected{
        {"locale", "ja_JP"},
        {"logLevel", "debug"},
        {"applicationLog", false},
        {"sessionLog", true},
        {"logRolling", true},
        {"logRollingFileSize", 20 * 1048576},
        {"logRollingBackups", 7},
        {"transferControlConcurrentLimit", 4},
        {"transferControlSpeedLimit", "5M"},
        {"speedLimitRegistry", QJsonObject{{"speedLimits", limits}}},
        {"transferControlOverwriteFileWithoutConfirmation", true},
        {"transferControlCopySymlink", true},
        {"transferControlUseTemporaryFile", false},
        {"transferControlPartialFileDir", ".part"},
        {"transferControlFilterIncludeFiles", "*.txt\n*.md"},
        {"transferControlFilterExcludeFiles", "*.zip"},
        {"transferControlFilterIncludeDirs", "src"},
        {"transferControlFilterExcludeDirs", ".git\n.ssh"},
        {"transferControlSkipZyrFile", false},
        {"fileViewerMaximumFolderFavorites", 25},
        {"fileViewerMaximumFolderHistories", 30},
        {"fileViewerLocalFolderFavoritesAndHistoriesCacheManner", "individual"},
        {"fileViewerLoadSystemInformationForFileTypeOnLocal", true},
        {"fileViewerUseTrashOnLocal", false},
        {"fileViewerShowHiddenFiles", true},
        {"fileViewerShowSystemFiles", true},
        {"syncFolderMaximumRunConfFavorites", 3},
        {"syncFolderMaximumRunConfHistories", 4},
        {"advancedKelvOptionsEnableMssConf", true},
        {"advancedKelvOptionsEnableBufferConf", true},
        {"advancedFileViewStripedSessionView", true},
        {"advancedFileViewShowWin32FileOwnerNamesOnRemote", true},
        {"advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote", true},
        {"advancedRecordTransportStat", true},
        {"externalCooperationLog", true},
        {"externalCooperationLogKeepDays", 9},
        {"advancedSessOptionsDisableMultConn", false},
        {"advancedSessOptionsMcd", 5},
    };
    EXPECT_EQ(pythonMismatches(expected), "\n");
    // Presence is enough here, since the bookmark was set by the other window and no page knows
    // it.
    EXPECT_TRUE(QJsonDocument::fromJson(storedBytes()).object().contains(QStringLiteral("localBookmark")));
}

TEST(VeskPreferencesDialog, CancelWritesNothingAndAMissingLanguageIsAsked) {
    storeDefaults();
    const QByteArray before = storedBytes();
    {
        auto dialog = openDialog(QStringLiteral("Transfer Control"));
        // Edits on two pages, one of them reached by a click, so that Cancel has more to drop than
        // the page on view.
        retypeSpin(child<QSpinBox>(dialog.get(), "concurrentLimit"), 8);
        selectCategory(child<VeskTreeWidget>(dialog.get(), "categories"), 6);
        kobtest::click(child<QCheckBox>(dialog.get(), "mss"));
        press(child<QPushButton>(dialog.get(), "cancelButton"));
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(storedBytes(), before);
    {
        auto dialog = openDialog(QStringLiteral("Transfer Control"));
        // 1 is the stored default; the 8 typed before lived only in the cancelled dialog.
        EXPECT_EQ(child<QSpinBox>(dialog.get(), "concurrentLimit")->value(), 1);
    }

    // A stored language the list does not offer: Save says so and keeps
    // the dialog and its edits, writing nothing until one is chosen.
    std::unique_ptr<VeskPreferences> french(VeskPersistentUtility::loadPreferences(nullptr));
    french->setLocale(VeskLocale(QStringLiteral("fr_FR")));
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(french.get()));
    const QByteArray stored = storedBytes();
    // Opened away from the languages page on purpose: the index 0 expected further down then
    // proves that the refused save turned to that page.
    auto dialog = openDialog(QStringLiteral("Advanced"));
    // This edit has to outlive the refused save, and is looked for in the file at the end of the
    // test.
    kobtest::click(child<QCheckBox>(dialog.get(), "mss"));
    QString told;
    // The question comes from the event loop, after the press.
    press(child<QPushButton>(dialog.get(), "saveButton"));
    kobtest::onModalBox([&](QMessageBox* box) {
        told = box->text();
        kobtest::expectScreenshotIn("preferences", box, QStringLiteral("no-language"));
        // The box is modal and has to be closed here before the dialog can take the next press.
        box->accept();
    });
    // Runs the event loop in steps of 10 ms, for about five seconds at most, and stops as soon as
    // the box has been seen. If none appears, the text stays empty and the check below fails
    // instead of the test hanging.
    for (int waited = 0; told.isEmpty() && waited < 5000; waited += 10) QTest::qWait(10);
    EXPECT_TRUE(told.contains(QStringLiteral("Please choose the language of the user interface.")))
        << told.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(stackOf(dialog.get())->currentIndex(), 0);
    EXPECT_EQ(storedBytes(), stored);

    auto* languages = child<QListView>(dialog.get(), "languages");
    // With an offered language selected, the same dialog now saves on the next press, including
    // the edit made before the refusal.
    QTest::mousePress(languages->viewport(), Qt::LeftButton, Qt::NoModifier,
                      languages->visualRect(languages->model()->index(0, 0)).center());
    press(child<QPushButton>(dialog.get(), "saveButton"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QJsonObject saved = QJsonDocument::fromJson(storedBytes()).object();
    EXPECT_EQ(saved.value(QStringLiteral("locale")).toString(), QStringLiteral("en_US"));
    EXPECT_TRUE(saved.value(QStringLiteral("advancedKelvOptionsEnableMssConf")).toBool());
}

// On a machine set to no language (the C locale, as LANG=C.UTF-8 gives)
// the very first Save saves: the page shows the program's language as
// current, and the file gets it.
TEST(VeskPreferencesDialog, TheFirstSaveOnACLocaleSavesTheProgramsLanguage) {
    // A default-constructed QLocale is a copy of the current default, kept here to be put back at
    // the end.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    // Without the file the dialog has no stored language to show, as on a first start.
    QFile::remove(VeskPersistentUtility::preferencesPath());
    {
        auto dialog = openDialog(QStringLiteral("Transfer Control"));
        auto* languages = child<QListView>(dialog.get(), "languages");
        EXPECT_EQ(languages->currentIndex().row(), 0);
        retypeSpin(child<QSpinBox>(dialog.get(), "concurrentLimit"), 2);
        press(child<QPushButton>(dialog.get(), "saveButton"));
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    const QJsonObject saved = QJsonDocument::fromJson(storedBytes()).object();
    EXPECT_EQ(saved.value(QStringLiteral("locale")).toString(), QStringLiteral("en_US"));
    EXPECT_EQ(saved.value(QStringLiteral("transferControlConcurrentLimit")).toInt(), 2);
    // The default locale belongs to the whole process, so without this the tests that follow would
    // run under the C locale.
    QLocale::setDefault(before);
}

TEST(VeskPreferencesDialog, StaticExecDeletesTheDialogItOpened) {
    storeDefaults();
    // QPointer turns null by itself when the dialog is destroyed, which is how the test sees the
    // deletion without touching freed memory.
    QPointer<QDialog> opened;
    // s_exec blocks until the dialog closes, so the checks are queued beforehand and run once its
    // event loop turns. The Cancel press at their end is what lets s_exec return.
    QTimer::singleShot(0, [&] {
        opened = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_FALSE(opened.isNull());
        EXPECT_EQ(opened->windowTitle(), QStringLiteral("Preferences"));
        auto* list = child<VeskTreeWidget>(opened.data(), "categories");
        EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("Transfer Control"));
        press(child<QPushButton>(opened.data(), "cancelButton"));
    });
    VeskPreferencesDialog::s_exec(QStringLiteral("Transfer Control"), nullptr);
    // Without a parent the dialog is already destroyed when s_exec returns.
    EXPECT_TRUE(opened.isNull());

    // With a parent the dialog goes after s_exec has returned.
    QWidget parent;
    QTimer::singleShot(0, [&] {
        opened = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_FALSE(opened.isNull());
        EXPECT_EQ(opened->parentWidget(), &parent);
        press(child<QPushButton>(opened.data(), "cancelButton"));
    });
    // This overload takes no category name.
    VeskPreferencesDialog::s_exec(&parent);
    ASSERT_FALSE(opened.isNull()) << "deleted before s_exec returned";
    // The wait runs the event loop, which the pending deletion needs. It must succeed while the
    // parent is still alive, because the parent's destructor would delete a remaining child anyway
    // and hide the difference.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.isNull(); }, 5000));
}

}  // namespace
