#pragma once
// Helpers of the session window's transfer and local-command tests: the
// preferences a test needs, trees judged by find and sha256sum, drops
// delivered to a view as Qt delivers them, rows selected by name, and the
// next message box answered (its texts kept, its screenshot saved under
// <build>/screenshots/session/).
#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QTimer>
#include <functional>
#include <optional>

#include "client/commander/tests/CommanderTesting.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"

namespace kobtest {

inline void changePreferences(const std::function<void(VeskPreferences&)>& change) {
    std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_TRUE(prefs);
    change(*prefs);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(prefs.get()));
}

// Every entry's path, type, mode and size below a folder and every file's
// digest, as find and sha256sum say.
inline std::string treeOf(const std::string& folder) {
    const auto run = zyrtest::runCommand({"sh", "-c",
                                          "cd \"$1\" && find . -mindepth 1 -printf '%P %y %m %s\\n' | LC_ALL=C sort && "
                                          "find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum",
                                          "sh", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Drag enter, move and drop onto the view's viewport at a point (its
// centre unless given), as Qt delivers a drop; true when the drop was
// accepted.
inline bool deliverDrop(VeskFileListView* view, const QMimeData* data, std::optional<QPoint> point = {}) {
    QWidget* target = view->viewport();
    const QPoint at = point.value_or(target->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Selects exactly the rows of the named items, once the pane's listing
// shows.
inline void selectNames(VeskFilePane* pane, const QStringList& names) {
    waitShown(pane);
    VeskFileListView* view = pane->view();
    view->clearSelection();
    const auto& items = pane->model()->items();
    for (int row = 0; row < items.size(); ++row) {
        if (names.contains(items[row]->filename())) {
            view->selectionModel()->select(pane->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

inline int rowOf(const VeskFilePane* pane, const QString& name) {
    waitShown(pane);
    const auto& items = pane->model()->items();
    for (int row = 0; row < items.size(); ++row) {
        if (items[row]->filename() == name) return row;
    }
    return -1;
}

struct SeenBox {
    bool seen = false;
    QString title, text, informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next modal message box with the button, once.
inline std::shared_ptr<SeenBox> answerNextBox(QObject* owner, QMessageBox::StandardButton button,
                                              const QString& screenshot = QString()) {
    auto seen = std::make_shared<SeenBox>();
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, button, screenshot] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || seen->seen) return;
        seen->seen = true;
        seen->title = box->windowTitle();
        // The text without the bold that an informative text brings.
        seen->text = QTextDocumentFragment::fromHtml(box->text()).toPlainText();
        seen->informativeText = box->informativeText();
        seen->icon = box->icon();
        timer->stop();
        timer->deleteLater();
        if (!screenshot.isEmpty()) expectScreenshot(box, screenshot, QStringLiteral("session"));
        if (QAbstractButton* b = box->button(button)) {
            b->click();
        } else {
            box->done(button);
        }
    });
    timer->start();
    return seen;
}

// Answers every modal message box from now on with the button, keeping
// their texts in order.
inline std::shared_ptr<QStringList> answerEveryBox(QObject* owner, QMessageBox::StandardButton button) {
    auto texts = std::make_shared<QStringList>();
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [texts, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("kobAnswered").toBool()) return;
        box->setProperty("kobAnswered", true);
        *texts << QTextDocumentFragment::fromHtml(box->text()).toPlainText();
        if (QAbstractButton* b = box->button(button)) {
            b->click();
        } else {
            box->done(button);
        }
    });
    timer->start();
    return texts;
}

// Hands the next modal dialog of the type to the function, once; true in
// the flag when it came.
template <typename Dialog>
inline std::shared_ptr<bool> onNextDialog(QObject* owner, std::function<void(Dialog*)> act) {
    auto seen = std::make_shared<bool>(false);
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || *seen) return;
        *seen = true;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
    return seen;
}

// Runs the event loop until every transfer of the session's queue has
// finished; true when they did in time.
inline bool waitTransfersDone(VeskSessionWidget* widget, int ms = 120000) {
    const VeskSessionOperationQueueModel* model = widget->operationQueueWidget()->model();
    return QTest::qWaitFor(
        [&] {
            for (const VeskSessionOperation* op : model->operations()) {
                if (op->state() != VeskSessionOperation::SESS_OP_STATE_FINISHED) return false;
            }
            return true;
        },
        ms);
}

}  // namespace kobtest
