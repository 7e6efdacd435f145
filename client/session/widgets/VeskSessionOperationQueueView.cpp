#include "client/session/widgets/VeskSessionOperationQueueView.h"

#include <QDebug>
#include <QHeaderView>
#include <algorithm>
#include <QMouseEvent>

#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationProgressPainter.h"

VeskSessionOperationQueueView::VeskSessionOperationQueueView(QWidget* parent)
    : VeskTableView(parent), _defaultCursor(cursor()) {
    setMouseTracking(true);
}

void VeskSessionOperationQueueView::querySelectedOperations(QList<VeskSessionOperation*>& operations,
                                                            bool onlyWorking) const {
    if (selectionModel() == nullptr) return;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (index.column() != 0) continue;
        auto* op = static_cast<VeskSessionOperation*>(index.internalPointer());
        if (op == nullptr || (onlyWorking && !op->isWorking())) continue;
        operations << op;
    }
}

void VeskSessionOperationQueueView::fitPathColumns() {
    if (model() == nullptr) return;
    const int source = VeskSessionOperationQueueModel::COL_SOURCE,
              destination = VeskSessionOperationQueueModel::COL_DESTINATION;
    int others = 0;
    for (int column = 0; column < model()->columnCount(); ++column) {
        if (column != source && column != destination) others += columnWidth(column);
    }
    const int room = viewport()->width() - others;
    if (room <= 0) return;
    const int wantSource = _wantedWidth(source), wantDestination = _wantedWidth(destination);
    _fittedSource = wantSource;
    _fittedDestination = wantDestination;
    int sourceWidth = 0;
    if (wantSource + wantDestination <= room) {
        // Both whole: what is left goes to the destination, the last one.
        sourceWidth = wantSource;
    } else {
        sourceWidth = static_cast<int>(static_cast<int64_t>(room) * wantSource / (wantSource + wantDestination));
    }
    setColumnWidth(source, sourceWidth);
    setColumnWidth(destination, room - sourceWidth);
}

int VeskSessionOperationQueueView::_wantedWidth(int column) const {
    return std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
}

void VeskSessionOperationQueueView::fitPathColumnsWhenTheirTextsChanged() {
    if (model() == nullptr) return;
    if (_wantedWidth(VeskSessionOperationQueueModel::COL_SOURCE) == _fittedSource &&
        _wantedWidth(VeskSessionOperationQueueModel::COL_DESTINATION) == _fittedDestination)
        return;
    fitPathColumns();
}

void VeskSessionOperationQueueView::showEvent(QShowEvent* event) {
    VeskTableView::showEvent(event);
    fitPathColumns();
}

void VeskSessionOperationQueueView::resizeEvent(QResizeEvent* event) {
    VeskTableView::resizeEvent(event);
    fitPathColumns();
}

QItemSelectionModel::SelectionFlags VeskSessionOperationQueueView::selectionCommand(const QModelIndex& index,
                                                                                    const QEvent* event) const {
    return VeskTableView::selectionCommand(index, event) | QItemSelectionModel::Rows;
}

void VeskSessionOperationQueueView::mouseMoveEvent(QMouseEvent* event) {
    if (event == nullptr) {
        qDebug("kob::cmdr::sess_op_q_view::mouse_move_event skipped [event_null].");
        return;
    }
    qDebug("kob::cmdr::sess_op_q_view::mouse_move_event event=%p ...", static_cast<void*>(event));
    VeskTableView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    auto* op = index.isValid() ? static_cast<VeskSessionOperation*>(index.internalPointer()) : nullptr;
    const bool link =
        op != nullptr && index.column() == VeskSessionOperationQueueModel::COL_SOURCE && op->canShowDetail();
    const QCursor& wanted = link ? _linkCursor : _defaultCursor;
    if (cursor().shape() != wanted.shape()) setCursor(wanted);
    qDebug("kob::cmdr::sess_op_q_view::mouse_move_event done (row=%d, column=%d).", index.row(), index.column());
}

VeskSessionOperationQueueItemDelegate::VeskSessionOperationQueueItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

void VeskSessionOperationQueueItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                                            const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    VeskSessionOperationProgressPainter::applyModelValues(option, index);
}

void VeskSessionOperationQueueItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const {
    if (index.column() != VeskSessionOperationQueueModel::COL_PROGRESS) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    _paintProgress(painter, option, static_cast<VeskSessionOperation*>(index.internalPointer()));
}

void VeskSessionOperationQueueItemDelegate::_paintProgress(QPainter* painter, const QStyleOptionViewItem& option,
                                                           VeskSessionOperation* operation) {
    if (operation == nullptr) {
        qDebug("kob::cmdr::sess_op_q_item_delg::paint_progress skipped [op_null].");
        return;
    }
    qDebug("kob::cmdr::sess_op_q_item_delg::paint_progress ...");
    int percent = 0;
    const QString text = operation->progressDesc(percent);
    qDebug().noquote() << "kob::cmdr::sess_op_q_item_delg::paint_progress display_text" << text + ".";
    const bool upstream = operation->type() == VeskSessionOperation::SESS_OP_TYPE_UPLOAD ||
                          operation->type() == VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_REMOTE;
    VeskSessionOperationProgressPainter::paint(painter, option, text, percent, upstream);
    qDebug("kob::cmdr::sess_op_q_item_delg::paint_progress done");
}
