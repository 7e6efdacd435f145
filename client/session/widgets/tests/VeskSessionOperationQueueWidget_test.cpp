// The transfer queue strip's speed-limit box and progress bars, without a
// server: which presets it lists and selects, when a new batch applies the
// preferences' limit and when it keeps the user's pick, and the colours and
// labels of the bars.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <chrono>
#include <future>
#include <memory>
#include <tuple>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationQueueView.h"
#include "client/session/widgets/VeskSessionOperationProgressPainter.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskSpeedLimitRegistry.h"
#include "testsupport/qt/KobCapturedLog.h"
#include "testsupport/qt/KobWidgetTesting.h"
#include "client/shell/widgets/VeskLabel.h"
#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"
#include "client/shell/widgets/preferences/VeskPreferencesPages.h"

namespace queue_widget_test {

void setPreferenceLimit(const QString& limit) {
    std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_TRUE(prefs);
    prefs->setTransferControlSpeedLimit(limit);
    prefs->setSpeedLimitRegistry(nullptr);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(prefs.get()));
}

QStringList itemsOf(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// A transfer that never runs: it only enters the queue.
class Idle : public VeskSessionOperation {
public:
    Idle() : VeskSessionOperation(SESS_OP_TYPE_UPLOAD, SESS_OP_LOCAL_DISK_IO_TYPE_READ, "idle", nullptr, nullptr) {}
    void start() override {}
};

// A transfer whose run has begun, so that a cancel reaches its question.
class Running : public VeskSessionOperation {
public:
    explicit Running(SESS_OP_TYPE type = SESS_OP_TYPE_DOWNLOAD)
        : VeskSessionOperation(
              type, type == SESS_OP_TYPE_UPLOAD ? SESS_OP_LOCAL_DISK_IO_TYPE_READ : SESS_OP_LOCAL_DISK_IO_TYPE_WRITE,
              "running", nullptr, nullptr) {}
    void start() override { _beginRun(); }
};

// Starts a new batch: the listed transfers end and leave the queue, which
// hides itself, before the next one enters.
void newBatch(VeskSessionOperationQueueWidget& queue) {
    for (VeskSessionOperation* op : queue.model()->operations()) {
        op->onAborted();
        op->requestDeletingFinished();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.model()->rowCount() == 0 && queue.isHidden(); }, 60000));
    queue.registerOperation(new Idle, nullptr);
    EXPECT_TRUE(queue.isVisible());
}

// The question names the side whose file would be overwritten and sets
// both files' times and sizes side by side, with the five answers.
TEST(SessionOperationQueueWidget, AnOverwriteQuestionNamesTheFileAndTheSideItStandsOn) {
    const QDateTime newer(QDate(2026, 5, 4), QTime(3, 2, 1));
    const QDateTime older(QDate(2025, 1, 2), QTime(10, 20, 30));
    // The engine names an upload's existing file relative to the
    // destination, a download's with its folder: both show the path.
    for (const auto& [type, text, target] :
         {std::tuple{VeskSessionOperation::SESS_OP_TYPE_UPLOAD, "Overwrite remote file '/r/<i>t</i>.txt'?",
                     "<i>t</i>.txt"},
          std::tuple{VeskSessionOperation::SESS_OP_TYPE_DOWNLOAD, "Overwrite local file '/r/<i>t</i>.txt'?",
                     "/r/<i>t</i>.txt"}}) {
        SCOPED_TRACE(text);
        VeskSessionOperationQueueWidget queue;
        auto* op = new Running(type);
        queue.registerOperation(op, nullptr);
        // A structured binding is not captured by clang 14's lambdas.
        const char* const asTarget = target;
        auto asked = std::async(std::launch::async, [&, op, asTarget] {
            bool toAll = false;
            // A name that looks like markup is shown as it stands.
            return op->handleOverwriteConfirmation("/l/s.txt", 2048, newer, QString::fromLatin1(asTarget), 3, older,
                                                   "/r", toAll);
        });
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (box = queue.findChild<QMessageBox*>("overwriteQuestion")) && box->isVisible(); }, 10000));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirmation"));
        EXPECT_EQ(box->text(),
                  QStringLiteral("<b>") + QString::fromLatin1(text).toHtmlEscaped() + QStringLiteral("</b>"));
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_TRUE(
            box->informativeText().endsWith(QStringLiteral("\n\nNew       : 2026/05/04 03:02:01, 2.00 KiB\n"
                                                           "Existing  : 2025/01/02 10:20:30, 3 bytes")))
            << box->informativeText().toStdString();
        const auto* details = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                                              QMessageBox::NoToAll | QMessageBox::Cancel);
        EXPECT_EQ(box->defaultButton(), nullptr);
        kobtest::expectWindowScreenshot(box, QStringLiteral(ZYR_BUILD_DIR "/screenshots/session"),
                                        type == VeskSessionOperation::SESS_OP_TYPE_UPLOAD
                                            ? QStringLiteral("overwrite-question-upload")
                                            : QStringLiteral("overwrite-question-download"));
        box->button(QMessageBox::YesToAll)->click();
        while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(asked.get());
    }
}

// Translates the preference categories as a language file would.
class CategoryTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* text, const char*, int) const override {
        if (qstrcmp(context, "VeskPreferencesDialog") != 0) return QString();
        return QString::fromLatin1(text) == "Transfer Control" ? QStringLiteral("Übertragung") : QString();
    }
};

// The strip's fixed height and its header row: the queue's icon, then a
// fixed tool bar of small icons with the three commands, all off until a
// transfer is selected.
TEST(SessionOperationQueueWidget, TheStripHasItsFixedHeightAndItsHeaderRow) {
    VeskSessionOperationQueueWidget queue;
    EXPECT_TRUE(queue.isHidden());
    EXPECT_EQ(queue.minimumHeight(), 144);
    EXPECT_EQ(queue.maximumHeight(), 144);
    EXPECT_EQ(queue.contentsMargins(), QMargins());
    bool iconFound = false;
    for (const QLabel* label : queue.findChildren<QLabel*>()) {
        if (label->toolTip() == QStringLiteral("Queue of transfers")) iconFound = !label->pixmap().isNull();
    }
    EXPECT_TRUE(iconFound);
    auto* toolBar = queue.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_FALSE(toolBar->isMovable());
    EXPECT_EQ(toolBar->iconSize(), QSize(16, 16));
    EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    const struct {
        const char* id;
        const char* text;
        const char* tip;
    } commands[] = {
        {"sess::op::suspend", "Suspend", "Suspend selected operations"},
        {"sess::op::resume", "Resume", "Resume selected operations"},
        {"sess::op::delete", "Delete", "Delete finished operations and cancel working operations"},
    };
    QStringList order;
    for (QAction* action : toolBar->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) order << button->objectName();
    }
    EXPECT_EQ(order, QStringList({"sess::op::suspend", "sess::op::resume", "sess::op::delete"}));
    EXPECT_TRUE(toolBar->actions().value(0) != nullptr && toolBar->actions().value(0)->isSeparator());
    for (const auto& c : commands) {
        SCOPED_TRACE(c.id);
        auto* button = toolBar->findChild<QToolButton*>(QString::fromLatin1(c.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QAction* action = queue.action(QString::fromLatin1(c.id));
        ASSERT_EQ(button->defaultAction(), action);
        EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(action->toolTip(), QString::fromLatin1(c.tip));
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_FALSE(action->isEnabled());
    }
}

// The speed-limit label opens the preferences on the transfer page, also
// when the categories are translated.
TEST(SessionOperationQueueWidget, TheSpeedLimitLabelOpensTheTransferPage) {
    CategoryTranslator translator;
    QCoreApplication::installTranslator(&translator);
    VeskSessionOperationQueueWidget queue;
    QString category;
    QWidget* page = nullptr;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<VeskPreferencesDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        category = dialog->findChild<QTreeWidget*>("categories")->currentItem()->text(0);
        page = dialog->findChild<QStackedWidget*>()->currentWidget();
        EXPECT_NE(qobject_cast<VeskPreferencesTransferWidget*>(page), nullptr);
        dialog->reject();
    });
    answer.start(10);
    emit queue.speedLimitPrefixLabel()->clicked();
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(category, QStringLiteral("Übertragung"));
    EXPECT_NE(page, nullptr);
}

// A question the run answers itself (a cancel while it is shown) takes its
// box away; one the user answers ends with the box.
TEST(SessionOperationQueueWidget, AnOverwriteQuestionAnsweredWithoutTheUserLeavesTheScreen) {
    VeskSessionOperationQueueWidget queue;
    auto* op = new Running;
    queue.registerOperation(op, nullptr);
    auto shown = [&queue] { return queue.findChild<QMessageBox*>("overwriteQuestion"); };
    for (bool byUser : {true, false}) {
        SCOPED_TRACE(byUser);
        auto asked = std::async(std::launch::async, [op] {
            bool toAll = false;
            return op->handleOverwriteConfirmation("/l/s", 1, {}, "/r/t", 2, {}, "/r", toAll);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != nullptr && shown()->isVisible(); }, 10000));
        if (byUser) {
            shown()->button(QMessageBox::No)->click();
        } else {
            op->cancel();
        }
        while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(asked.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == nullptr; }, 10000));
    }
}

// What a user sends with a problem report: the strip's steps in the log,
// from a transfer's entry to the strip's end, with the user's answer.
TEST(SessionOperationQueueWidget, EachStepOfTheStripIsLogged) {
    kobtest::CapturedLog log;
    {
        VeskSessionOperationQueueWidget queue;
        auto* op = new Running;
        queue.registerOperation(op, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isVisible(); }, 10000));
        queue.view()->selectionModel()->select(queue.model()->index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        queue.action(QStringLiteral("sess::op::suspend"))->setEnabled(true);
        queue.action(QStringLiteral("sess::op::suspend"))->trigger();
        auto asked = std::async(std::launch::async, [op] {
            bool toAll = false;
            return op->handleOverwriteConfirmation("/l/s", 1, {}, "/r/t", 2, {}, "/r", toAll);
        });
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (box = queue.findChild<QMessageBox*>("overwriteQuestion")) && box->isVisible(); }, 10000));
        box->button(QMessageBox::No)->click();
        while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        op->onAborted();
        op->requestDeletingFinished();
        ASSERT_TRUE(QTest::qWaitFor([&] { return queue.model()->rowCount() == 0 && queue.isHidden(); }, 60000));
    }
    EXPECT_TRUE(log.hasInOrder({"kob::cmdr::sess_op_q_wdgt::reg_op (op=0x",
                                "kob::cmdr::sess_op_q_wdgt::reg_op sig[ow_confirm_requested] connected",
                                "kob::cmdr::sess_op_q_wdgt::reg_op done."}));
    EXPECT_TRUE(log.hasInOrder(
        {"kob::cmdr::sess_op_q_wdgt::on_op_entered ...", "kob::cmdr::sess_op_q_wdgt::on_op_entered done."}));
    EXPECT_TRUE(log.hasInOrder({"kob::cmdr::sess_op_q_wdgt::suspend_selected ...",
                                "kob::cmdr::sess_op_q_wdgt::suspend_selected 1 selected",
                                "kob::cmdr::sess_op_q_wdgt::suspend_selected done."}));
    EXPECT_TRUE(log.hasInOrder({"kob::cmdr::sess_op_q_wdgt::op_on_ow_confirm_finished (result=",
                                "kob::cmdr::sess_op_q_wdgt::op_on_ow_confirm_finished msg_box responded "
                                "QFlags<QMessageBox::StandardButton>(No)",
                                "kob::cmdr::sess_op_q_wdgt::op_on_ow_confirm_finished done."}));
    EXPECT_TRUE(log.hasInOrder(
        {"kob::cmdr::sess_op_q_wdgt::on_all_op_exited ...", "kob::cmdr::sess_op_q_wdgt::on_all_op_exited done."}));
}

// The row a person selected leaves the queue once it ended: Delete, which
// stood for it, goes disabled with it, where it stayed enabled over
// nothing selected until the next row changed its state.
TEST(SessionOperationQueueWidget, DeleteGoesDisabledWhenTheSelectedRowLeaves) {
    VeskSessionOperationQueueWidget queue;
    auto* ended = new Running;
    queue.registerOperation(ended, nullptr);
    queue.registerOperation(new Running, nullptr);
    queue.view()->selectionModel()->select(queue.model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ended->onAborted();
    QAction* remove = queue.action(QStringLiteral("sess::op::delete"));
    EXPECT_TRUE(remove->isEnabled());
    ended->requestDeletingFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.model()->rowCount() == 1; }, 60000));
    EXPECT_FALSE(remove->isEnabled());
    for (VeskSessionOperation* op : queue.model()->operations()) {
        op->onAborted();
        op->requestDeletingFinished();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.model()->rowCount() == 0; }, 60000));
}

// A long source path beside a short destination shows whole while the
// strip has room for both; the progress cell is as wide as its longest
// state. The screenshot shows both.
TEST(SessionOperationQueueWidget, TheSourceShowsWholeWhileTheDestinationHasRoomToSpare) {
    QWidget window;
    auto* queue = new VeskSessionOperationQueueWidget(QString(), &window);
    window.resize(1280, 200);
    queue->resize(1280, 144);
    struct Sending : Idle {
        Sending() { _destinationPath = QStringLiteral("/tmp/d"); }
    };
    auto* op = new Sending;
    const QString path =
        QStringLiteral("/srv/projects/a-rather-long-folder-name/another-level/the-file-being-sent.tar.gz");
    op->startTransfer(path, 1);
    queue->registerOperation(op, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const VeskSessionOperationQueueView* view = queue->view();
    const QFontMetrics metrics(view->font());
    EXPECT_GT(view->columnWidth(VeskSessionOperationQueueModel::COL_SOURCE), metrics.horizontalAdvance(path));
    EXPECT_GT(view->columnWidth(VeskSessionOperationQueueModel::COL_PROGRESS),
              metrics.horizontalAdvance(QStringLiteral("Suspended")));
    kobtest::expectWindowScreenshot(&window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/session"),
                                    QStringLiteral("queue-long-source"));
}

TEST(SessionOperationQueueWidget, ALimitNotAmongThePresetsIsListedInItsPlaceAndNotSaved) {
    setPreferenceLimit(QStringLiteral("Unlimited"));
    VeskSessionOperationQueueWidget queue(QStringLiteral("3M"));
    EXPECT_EQ(itemsOf(queue.speedLimitComboBox()), QStringList({"100M", "10M", "3M", "1M", "100K", "Unlimited"}));
    EXPECT_EQ(queue.speedLimitComboBox()->currentText(), QStringLiteral("3M"));
    std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    EXPECT_EQ(prefs->speedLimitRegistry(), nullptr);
    // An empty text is no limit.
    VeskSessionOperationQueueWidget unset{QString()};
    EXPECT_EQ(unset.currentLimit(), QStringLiteral("Unlimited"));
    EXPECT_EQ(unset.speedLimitComboBox()->currentText(), QStringLiteral("Unlimited"));
}

TEST(SessionOperationQueueWidget, ANewBatchKeepsTheUsersPickUntilThePreferenceChanges) {
    setPreferenceLimit(QStringLiteral("1M"));
    VeskSessionOperationQueueWidget queue(QStringLiteral("1M"));
    QSignalSpy requested(&queue, &VeskSessionOperationQueueWidget::speedLimitRequested);
    // The preference equals the session's limit: nothing to apply.
    queue.registerOperation(new Idle, nullptr);
    EXPECT_EQ(requested.count(), 0);

    QComboBox* box = queue.speedLimitComboBox();
    box->setCurrentIndex(box->findText(QStringLiteral("10M")));
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(1).toString(), QStringLiteral("10M"));
    EXPECT_EQ(box->currentText(), QStringLiteral("10M"));

    // The preference did not change since the pick: the pick stays.
    newBatch(queue);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(queue.currentLimit(), QStringLiteral("10M"));

    // Now it did: the new batch applies it and forgets the pick.
    setPreferenceLimit(QStringLiteral("100K"));
    newBatch(queue);
    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(requested.at(1).at(0).value<int64_t>(), 100000);
    EXPECT_EQ(requested.at(1).at(1).toString(), QStringLiteral("100K"));
    EXPECT_EQ(box->currentText(), QStringLiteral("100K"));
    // Rebuilding the box after each change emitted nothing further.
    EXPECT_EQ(requested.count(), 2);
}

TEST(SessionOperationQueueWidget, BarsAreBlueUpGreenDownWithWhiteTextFrom61Percent) {
    struct Case {
        int percent;
        bool upstream;
        bool whiteText;
        const char* chunk;
    };
    for (const Case& c : {Case{60, true, false, "#2645B0"}, Case{61, true, true, "#2645B0"},
                          Case{0, false, false, "#06B025"}, Case{100, false, true, "#06B025"}}) {
        const QString sheet = VeskSessionOperationProgressPainter::styleSheet(c.percent, c.upstream);
        EXPECT_EQ(sheet.contains(QStringLiteral("color: #FFFFFF")), c.whiteText) << c.percent;
        EXPECT_TRUE(sheet.contains(QStringLiteral("QProgressBar::chunk { background-color: %1;}").arg(c.chunk)))
            << c.percent;
    }
}

// A bar's label is painted as it is read: over the chunk in white, over the
// rest of the bar in dark ink, so that a label wider than the chunk
// ("Suspended" at 70 %) is whole, and a percentage from 61 % on, which lies
// over the chunk, is white.
TEST(SessionOperationQueueWidget, ABarsLabelIsReadableOverTheChunkAndBeyondIt) {
    struct Case {
        const char* text;
        int percent;
    };
    for (const Case& c : {Case{"Suspended", 70}, Case{"Suspended", 90}, Case{"61%", 61}, Case{"Canceled", 75}}) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 84, 18);
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            VeskSessionOperationProgressPainter::paint(&painter, option, QString::fromLatin1(c.text), c.percent, false);
        }
        const QFontMetrics metrics(QApplication::font());
        const int textWidth = metrics.horizontalAdvance(QString::fromLatin1(c.text));
        const int textLeft = (option.rect.width() - textWidth) / 2, textRight = textLeft + textWidth;
        const int chunkEnd = option.rect.width() * c.percent / 100;
        // Ink: dark pixels over the white part, light ones over the chunk,
        // counted in the label's columns.
        int darkBeyond = 0, lightOverChunk = 0, darkOverChunk = 0;
        for (int y = 2; y < option.rect.height() - 2; ++y) {
            for (int x = std::max(1, textLeft); x < std::min(option.rect.width() - 1, textRight); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const int sum = pixel.red() + pixel.green() + pixel.blue();
                if (x > chunkEnd + 1 && sum < 300) ++darkBeyond;
                if (x < chunkEnd - 1 && pixel.green() > 200 && pixel.red() > 200) ++lightOverChunk;
                if (x < chunkEnd - 1 && sum < 150) ++darkOverChunk;
            }
        }
        const bool reachesBeyond = textRight > chunkEnd + 3;
        EXPECT_EQ(darkBeyond > 3, reachesBeyond) << c.text << " at " << c.percent << "%: " << darkBeyond;
        EXPECT_GT(lightOverChunk, 3) << c.text << " at " << c.percent << "%";
        EXPECT_EQ(darkOverChunk, 0) << c.text << " at " << c.percent << "%";
    }
}

}  // namespace queue_widget_test
