/*
 * Lists the transfers in a table that sizes its two path columns as it paints. Each paint first
 * runs _fitPathColumns, which measures Source and Destination and shares the free width between
 * them until the user resizes one; the event filter on the header and _onSectionResized together
 * tell such a resize from the fit's own. The delegate shortens paths around the file's name and
 * draws progress as a bar. View and delegate both read the operation from the index's internal
 * pointer, so a proxy model between would break them.
 */
#include "client/session/widgets/VeskSessionOperationQueueView.h"

#include <QApplication>
#include <QDebug>
#include <QHeaderView>
#include <algorithm>
#include <QMouseEvent>

#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationProgressPainter.h"
#include "client/shell/VeskUtility.h"

VeskSessionOperationQueueView::VeskSessionOperationQueueView(QWidget* parent)
    : VeskTableView(parent), _defaultCursor(cursor()) {
    // Without tracking, moves arrive only while a button is held, and the hand cursor would not
    // follow plain hovering.
    setMouseTracking(true);
    // A path cut to its column keeps its end, the file's name, as the
    // detail dialog's paths do: cut at the end, every row of one folder
    // read the same.
    setTextElideMode(Qt::ElideMiddle);
    // The header's viewport receives the mouse events, not the header itself, so the filter sits
    // there.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) { _onSectionResized(column); });
}

// Appends to the list without clearing it, so a caller that reuses a list keeps its earlier
// entries.
void VeskSessionOperationQueueView::querySelectedOperations(QList<VeskSessionOperation*>& operations,
                                                            bool onlyWorking) const {
    if (selectionModel() == nullptr) return;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        // The selection lists every cell of a row; taking column 0 alone adds each operation once.
        // This relies on selectionCommand selecting whole rows.
        if (index.column() != 0) continue;
        auto* op = static_cast<VeskSessionOperation*>(index.internalPointer());
        if (op == nullptr || (onlyWorking && !op->isWorking())) continue;
        operations << op;
    }
}

void VeskSessionOperationQueueView::_fitPathColumns() {
    if (model() == nullptr || _userSized) return;
    const int source = VeskSessionOperationQueueModel::COL_SOURCE,
              destination = VeskSessionOperationQueueModel::COL_DESTINATION;
    int others = 0;
    for (int column = 0; column < model()->columnCount(); ++column) {
        if (column != source && column != destination) others += columnWidth(column);
    }
    const int room = viewport()->width() - others;
    // Returns before the fit is remembered, so a later paint with room tries again.
    if (room <= 0) return;
    const int wantSource = _wantedWidth(source), wantDestination = _wantedWidth(destination);
    // Setting a width causes another paint, which comes back here; equal numbers end that circle.
    if (room == _fittedRoom && wantSource == _fittedSource && wantDestination == _fittedDestination) return;
    _fittedRoom = room;
    _fittedSource = wantSource;
    _fittedDestination = wantDestination;
    int sourceWidth = 0;
    // A room of 600 with 200 and 300 wanted gives the source 200 and the destination 400.
    if (wantSource + wantDestination <= room) {
        // Both whole: what is left goes to the destination, the last one.
        sourceWidth = wantSource;
    } else if (wantDestination <= room / 2) {
        // One path that fits in half the room stays whole and the other is
        // cut to the rest: shared in proportion, a source of a long name
        // left its folder's destination a few pixels ("l...l") and pushed
        // the header past the view's edge.
        sourceWidth = room - wantDestination;
    } else if (wantSource <= room / 2) {
        sourceWidth = wantSource;
    } else {
        // Both want more than half: 400 and 800 wanted in 600 give 600 * 400 / 1200 = 200 and 400.
        // The product is taken in 64 bits, as a very long path times the room could pass the range
        // of int.
        sourceWidth = static_cast<int>(static_cast<int64_t>(room) * wantSource / (wantSource + wantDestination));
    }
    // sectionResized is emitted inside setColumnWidth, so the flag must cover both calls;
    // otherwise a fit made while the header is pressed would pass for the user's.
    _fitting = true;
    setColumnWidth(source, sourceWidth);
    // Subtracting instead of dividing again keeps the sum at exactly the room, with no pixel lost
    // to rounding.
    setColumnWidth(destination, room - sourceWidth);
    _fitting = false;
}

// The header's own hint is the floor, so short paths or an empty list do not cut the caption.
int VeskSessionOperationQueueView::_wantedWidth(int column) const {
    return std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
}

void VeskSessionOperationQueueView::_onSectionResized(int column) {
    if (_fitting || !_headerPressed) return;
    // Resizing another column does not stop the fit; the next paint shares out what that column
    // leaves.
    if (column == VeskSessionOperationQueueModel::COL_SOURCE ||
        column == VeskSessionOperationQueueModel::COL_DESTINATION)
        _userSized = true;
}

bool VeskSessionOperationQueueView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            // A double click on a handle resizes the column to its contents, which counts as the
            // user's choice too.
            case QEvent::MouseButtonDblClick:
                _headerPressed = true;
                break;
            case QEvent::MouseButtonRelease:
                _headerPressed = false;
                break;
            default:
                break;
        }
    }
    // The filter only takes note and passes the event on, so sorting and dragging in the header
    // work as before.
    return VeskTableView::eventFilter(watched, event);
}

void VeskSessionOperationQueueView::paintEvent(QPaintEvent* event) {
    // The columns move before this paint draws them; the header, drawn
    // after the rows, and the rows outside this paint follow at once.
    _fitPathColumns();
    VeskTableView::paintEvent(event);
}

QItemSelectionModel::SelectionFlags VeskSessionOperationQueueView::selectionCommand(const QModelIndex& index,
                                                                                    const QEvent* event) const {
    // Widens whatever the base decides to whole rows, on which querySelectedOperations depends.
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
    // Below the last row the index is invalid and op null, which is tested first, so the cursor
    // falls back to the default one.
    const bool link =
        op != nullptr && index.column() == VeskSessionOperationQueueModel::COL_SOURCE && op->canShowDetail();
    const QCursor& wanted = link ? _linkCursor : _defaultCursor;
    // Moves come in quick succession; the cursor is set only when its shape changes.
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
    if (index.column() == VeskSessionOperationQueueModel::COL_SOURCE ||
        index.column() == VeskSessionOperationQueueModel::COL_DESTINATION) {
        _paintPath(painter, option, index);
        return;
    }
    if (index.column() != VeskSessionOperationQueueModel::COL_PROGRESS) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    _paintProgress(painter, option, static_cast<VeskSessionOperation*>(index.internalPointer()));
}

void VeskSessionOperationQueueItemDelegate::_paintPath(QPainter* painter, const QStyleOptionViewItem& option,
                                                       const QModelIndex& index) const {
    // The view's middle cut keeps a path's start and end: two files of long
    // names that differ at their start read the same in every row. The
    // folders go first, then the name's own middle.
    QStyleOptionViewItem cell = option;
    // This cell is drawn through the style and not by the base paint, which would have filled in
    // the text, colour and icon; it has to be done here before the text is shortened.
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Matches the margin Qt's common style leaves on either side of the text: a frame margin of 2
    // gives 2 * (2 + 1) = 6. With less taken off, the style would elide the shortened text once
    // more.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
    const QFontMetrics& metrics = cell.fontMetrics;
    cell.text = VeskUtility::pathKeepingName(
        cell.text, cell.rect.width() - margins,
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
        [&metrics](const QString& text, int width) { return metrics.elidedText(text, Qt::ElideMiddle, width); });
    // The style still draws background, selection and icon, so path cells look like their
    // neighbours.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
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
    // Uploads and syncs to the remote side get the upstream colour; every other type is painted as
    // downstream.
    const bool upstream = operation->type() == VeskSessionOperation::SESS_OP_TYPE_UPLOAD ||
                          operation->type() == VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_REMOTE;
    VeskSessionOperationProgressPainter::paint(painter, option, text, percent, upstream);
    qDebug("kob::cmdr::sess_op_q_item_delg::paint_progress done");
}
