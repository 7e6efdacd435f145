// The application diagnostic: its modules' states for an installed and a
// broken application, the table the dialog shows, and the working time.
#include "client/shell/widgets/diagnostic/VeskDiagnostic.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/diagnostic/VeskDiagnosticDialog.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/shell/widgets/tests/InstalledApplication.h"
#include "client/shell/widgets/tests/PreferencesTesting.h"
#include "testsupport/qt/KobModelCheck.h"

namespace {

using Installed = kobtest::InstalledApplication;

// Holds copies of a module state's texts, so that they can still be compared after the state
// object itself is gone.
struct Row {
    QString label, name, detail, icon;
};

// The list is filled with heap objects that belong to the caller, so each one is deleted as soon
// as its texts are copied. The order of the query is kept, and the tests rely on it: index 1 is
// Logging, 2 is the communication function, 4 is Update.
std::vector<Row> rowsOf(const VeskDiagnostic& diagnostic) {
    QList<VeskModuleState*> states;
    diagnostic.queryModuleStates(states);
    std::vector<Row> rows;
    for (VeskModuleState* s : states) {
        rows.push_back({s->stateLabel(), s->name(), s->detail(), s->stateIconPath()});
        delete s;
    }
    return rows;
}

// Saves a record that is empty apart from the two switches, so call it before the diagnostic is
// loaded. A failed ASSERT in this helper leaves only the helper: the test is marked as failed but
// carries on.
void storeLogSwitches(bool sessionLog, bool cooperationLog) {
    std::unique_ptr<VeskPreferences> prefs(VeskPreferences::asEmpty(nullptr));
    prefs->setSessionLog(sessionLog);
    prefs->setExternalCooperationLog(cooperationLog);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(prefs.get()));
}

TEST(VeskDiagnostic, AnInstalledApplicationWorksNormally) {
    storeLogSwitches(true, false);
    // The engine is looked for in the tree the program runs from.
    Installed app(true, true);
    std::unique_ptr<VeskDiagnostic> d(VeskDiagnostic::load(nullptr));
    // The Update row below reads "Prepare", yet the overall severity is still 1, so a module in
    // preparation does not raise it.
    EXPECT_EQ(d->severity(), 1);
    ASSERT_NE(d->preferences(), nullptr);
    const std::vector<Row> rows = rowsOf(*d);
    // Has to be an ASSERT, since the lines below index up to rows[4].
    ASSERT_EQ(rows.size(), 5u);
    const char* const names[] = {"Home access", "Logging", "Communication Function", "Public key authentication"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].name, QString::fromLatin1(names[i]));
        EXPECT_EQ(rows[i].label, QStringLiteral("Normal")) << names[i];
        EXPECT_EQ(rows[i].detail, QStringLiteral("Working normally.")) << names[i];
        EXPECT_EQ(rows[i].icon, QStringLiteral(":icons/Normal.svg")) << names[i];
    }
    EXPECT_EQ(rows[4].name, QStringLiteral("Update"));
    EXPECT_EQ(rows[4].label, QStringLiteral("Prepare"));
    EXPECT_EQ(rows[4].detail, QStringLiteral("On preparation."));
    EXPECT_EQ(rows[4].icon, QStringLiteral(":icons/Off.svg"));
}

TEST(VeskDiagnostic, AMissingEngineIsAWarningThatNamesWhatIsMissing) {
    storeLogSwitches(true, false);
    // The flag says whether the application folder exists; the engine is absent in both cases.
    // Without the folder the detail grows from two lines to four.
    const struct {
        bool folder;
        QStringList detail;
    } cases[] = {
        {true, {"Not working", "An external communication program was not found."}},
        {false,
         {"Not working", "An external communication program was not found.", "The application folder was not found.",
          "Please install application dragging it from dmg to '/Applications'."}},
    };
    for (const auto& c : cases) {
        // Built anew in each pass and torn down at its end, so the second case does not see the
        // tree of the first.
        Installed app(c.folder, false);
        std::unique_ptr<VeskDiagnostic> d(VeskDiagnostic::load(nullptr));
        EXPECT_TRUE(d->comFuncZyrTerminalProxyNotFound());
        EXPECT_EQ(d->severity(), 3);
        // Copies the row, because the vector it comes from is a temporary that dies at the end of
        // this statement.
        const Row com = rowsOf(*d)[2];
        EXPECT_EQ(com.label, QStringLiteral("Dead"));
        EXPECT_EQ(com.icon, QStringLiteral(":icons/Warning.svg"));
        EXPECT_EQ(com.detail, c.detail.join(QLatin1Char('\n')));
    }
}

TEST(VeskDiagnostic, LoggingIsOffWhenBothLogSwitchesAre) {
    storeLogSwitches(false, false);
    Installed app(true, true);
    std::unique_ptr<VeskDiagnostic> d(VeskDiagnostic::loadIgnoringConfiguration(nullptr));
    // Queried directly instead of through rowsOf because the test alters a live state object; the
    // list is therefore freed by hand at the end.
    QList<VeskModuleState*> states;
    d->queryModuleStates(states);
    EXPECT_TRUE(states[1]->off());
    // Off changes only a failing module's look.
    states[1]->setStatus(4);
    states[1]->setSeverity(2);
    EXPECT_EQ(states[1]->stateLabel(), QStringLiteral("Off"));
    EXPECT_EQ(states[1]->stateIconPath(), QStringLiteral(":icons/Off.svg"));
    // The status and severity set above were kept while the module was off: clearing the flag
    // alone brings out "Dead" and the Notice icon.
    states[1]->setOff(false);
    EXPECT_EQ(states[1]->stateLabel(), QStringLiteral("Dead"));
    EXPECT_EQ(states[1]->stateIconPath(), QStringLiteral(":icons/Notice.svg"));
    qDeleteAll(states);
}

TEST(VeskDiagnosticDialog, WorkingTimeReadsAsHoursAndMinutes) {
    const QDateTime start = QDateTime::currentDateTime();
    // The cases lie on both sides of a full day: 90 * 60 = 5400 seconds gives "01:30", 86340
    // seconds is one minute short of a day, and the last two are a day or longer.
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {90 * 60, "01:30"}, {23 * 3600 + 59 * 60, "23:59"}, {24 * 3600, ""}, {30 * 3600, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(VeskDiagnosticDialog::workingTimeText(start, start.addSecs(c.seconds)), QString::fromLatin1(c.text))
            << c.seconds;
    }
    // An invalid start time counts as no working time at all.
    EXPECT_EQ(VeskDiagnosticDialog::workingTimeText(QDateTime(), start), QStringLiteral("00:00"));
}

TEST(VeskDiagnosticDialog, ShowsTheModulesAndClosesOnOk) {
    storeLogSwitches(true, false);
    Installed app(true, false);
    // 125 minutes before the moment of the call, which is 2 hours and 5 minutes, hence "02:05"
    // below.
    VeskDiagnosticDialog::setApplicationStartedSource([] { return QDateTime::currentDateTime().addSecs(-125 * 60); });
    // Turns null by itself when the dialog is destroyed, which is how the end of the test observes
    // the dialog's lifetime.
    QPointer<QDialog> shown;
    // Queued before s_exec because that call blocks: the lambda runs inside the dialog's own event
    // loop, while the captured locals are still alive.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Application Diagnostic"));
        EXPECT_EQ(shown->size(), QSize(500, 300));
        auto* time = kobtest::child<QLabel>(shown.data(), "workingTime");
        EXPECT_EQ(time->text(), QStringLiteral("Application working time: 02:05"));
        auto* table = shown->findChild<VeskTableView*>();
        ASSERT_NE(table, nullptr);
        kobtest::ModelCheck modelCheck(table->model());
        const QAbstractItemModel* model = table->model();
        EXPECT_EQ(model->rowCount(), 5);
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Detail"));
        EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Dead"));
        EXPECT_EQ(model->index(2, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignTop));
        // Column 3 is already out of range, so the table has exactly the columns 0 to 2.
        EXPECT_FALSE(model->index(2, 3).isValid());
        kobtest::expectScreenshotIn("preferences", shown.data(), QStringLiteral("diagnostic"));
        // Only a press is sent, without a release, so the button has to act on the press for
        // s_exec to return.
        QTest::mousePress(shown->findChild<QPushButton*>(), Qt::LeftButton);
    });
    VeskDiagnosticDialog::s_exec(nullptr);
    // The source is static and would otherwise carry over into later tests.
    VeskDiagnosticDialog::setApplicationStartedSource(nullptr);
    EXPECT_FALSE(shown.isNull());
    // The dialog outlives s_exec, as its deletion is only posted. No event loop runs here, so the
    // deferred delete is delivered explicitly before the pointer is checked again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

}  // namespace
