#include "client/files/widgets/VeskFileListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QStyle>
#include <algorithm>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListItemDelegate.h"

VeskFileListView::VeskFileListView(QWidget* parent) : VeskTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A click on the one selected row renames it in place.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setItemDelegate(new VeskFileListItemDelegate(this));
    // Drag and drop: copies only, never onto a row.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(false);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(true);
    verticalHeader()->hide();
    // Rows of one text line, fixed, so that a big folder lays out at once.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    connect(this, &QAbstractItemView::doubleClicked, this, &VeskFileListView::_onActivated);
}

void VeskFileListView::setFileListModel(VeskFileListModel* model) {
    _model = model;
    setModel(model);
    fitColumnsToHeaders();
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::modelReset, this, &VeskFileListView::fitSizeColumnToItems);
        connect(this, &VeskFileListView::allSelectionRequested, model,
                [this, model] { model->_viewOnAllSelectionRequested(selectionModel()); });
    }
}

void VeskFileListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // Each item knows whether it is selected: a hidden entry shows in the
    // selection's colours, not in grey, while it is.
    QItemSelection toParent;
    if (_model != nullptr) {
        for (const QModelIndex& index : deselected.indexes()) {
            if (QFileItem* item = _model->item(index.row())) item->setSelected(false);
        }
        for (const QModelIndex& index : selected.indexes()) {
            QFileItem* item = _model->item(index.row());
            if (item == nullptr) continue;
            if (item->isToParent()) {
                toParent.select(index, index);
            } else {
                item->setSelected(true);
            }
        }
    }
    VeskTableView::selectionChanged(selected, deselected);
    // A click, a range or a drag that reaches ".." leaves it unselected.
    if (!toParent.isEmpty() && selectionModel() != nullptr) {
        selectionModel()->select(toParent, QItemSelectionModel::Deselect);
    }
}

void VeskFileListView::mousePressEvent(QMouseEvent* event) {
    _popupPosition = event->globalPosition().toPoint();
    VeskTableView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        _rightPressIndex = indexAt(event->position().toPoint());
        _rightPressed = true;
    }
    if (event->button() == Qt::LeftButton) {
        _pressPosition = event->position().toPoint();
        _pressedOnRow = indexAt(_pressPosition).isValid();
        _dragSelectFrom = QPersistentModelIndex();
        _dragSelectTo = QPersistentModelIndex();
    }
}

void VeskFileListView::mouseReleaseEvent(QMouseEvent* event) {
    VeskTableView::mouseReleaseEvent(event);
    // The menu opens on the right button's release: for the row pressed,
    // or, when the pointer moved in between, for the empty area.
    if (event->button() == Qt::RightButton && _rightPressed) {
        const QModelIndex index = _rightPressIndex;
        _rightPressIndex = QPersistentModelIndex();
        _rightPressed = false;
        openPopupMenu(index, _popupPosition);
    }
}

void VeskFileListView::mouseMoveEvent(QMouseEvent* event) {
    _rightPressIndex = QPersistentModelIndex();
    // A press on a row drags its selection (the table view's own drag); a
    // press on the empty area selects, as whole rows, from the first row
    // the pointer reaches to the row under it.
    if (!(event->buttons() & Qt::LeftButton)) {
        VeskTableView::mouseMoveEvent(event);
        return;
    }
    if (_pressedOnRow) {
        // Only a drag: a press on "..", which selects nothing, selects no
        // rows by moving either.
        if (selectionModel() != nullptr && selectionModel()->hasSelection()) {
            VeskTableView::mouseMoveEvent(event);
        } else {
            event->accept();
        }
        return;
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    if (!_dragSelectFrom.isValid()) _dragSelectFrom = indexAt(at);
    if ((at - _pressPosition).manhattanLength() < QApplication::startDragDistance()) return;
    const QModelIndex to = indexAt(at);
    if (!_dragSelectFrom.isValid() || !to.isValid() || selectionModel() == nullptr || _model == nullptr) return;
    if (_dragSelectTo.isValid() && _dragSelectTo.row() == to.row()) return;
    _dragSelectTo = to;
    const int first = std::min(_dragSelectFrom.row(), to.row()), last = std::max(_dragSelectFrom.row(), to.row());
    selectionModel()->select(QItemSelection(_model->index(first, 0), _model->index(last, _model->columnCount() - 1)),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VeskFileListView::fitSizeColumnToItems() {
    if (_model == nullptr || _model->columnCount() <= VeskFileListModel::COL_SIZE) {
        return;
    }
    const QFileItem* largest = nullptr;
    for (const QFileItem* item : _model->items()) {
        if (largest == nullptr || item->size() > largest->size()) largest = item;
    }
    if (largest == nullptr) {
        return;
    }
    // The text as the list shows it, beside the cell's margins.
    const int needed = QFontMetrics(font()).horizontalAdvance(largest->sizeAsString() + QLatin1Char(' ')) +
                       2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 6;
    QHeaderView* header = horizontalHeader();
    if (header->sectionSize(VeskFileListModel::COL_SIZE) < needed) {
        header->resizeSection(VeskFileListModel::COL_SIZE, needed);
    }
}

void VeskFileListView::fitColumnsToHeaders() {
    if (_model == nullptr) {
        return;
    }
    QHeaderView* header = horizontalHeader();
    const QFontMetrics metrics(header->font());
    const int indicator = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) +
                          style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) * 2 + 6;
    for (int column = 0; column < _model->columnCount(); ++column) {
        const QString text = _model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        int width = metrics.horizontalAdvance(text) + indicator;
        if (column == VeskFileListModel::COL_MODIFIED) {
            width = std::max(width, metrics.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 12);
        }
        header->resizeSection(column, width);
    }
    // The name takes what the other columns leave, and no less than its
    // header needs.
    header->setMinimumSectionSize(metrics.horizontalAdvance(QStringLiteral("Filename")) + indicator);
    header->setSectionResizeMode(VeskFileListModel::COL_NAME, QHeaderView::Stretch);
}

void VeskFileListView::keyPressEvent(QKeyEvent* event) {
    _modifiers |= event->modifiers();
    if (event->matches(QKeySequence::SelectAll)) {
        // Every row but "..", which the model selects.
        emit allSelectionRequested();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        emit deleteRequested();
        return;
    }
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::ControlModifier && state() != EditingState) {
        emit deleteRequested();
        VeskTableView::keyPressEvent(event);
        return;
    }
    // Escape alone cancels the selection.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        clearSelection();
        event->accept();
        return;
    }
    // Return in the rename editor commits the name; it opens nothing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid() &&
        state() != EditingState) {
        _onActivated(currentIndex());
        return;
    }
    VeskTableView::keyPressEvent(event);
}

void VeskFileListView::keyReleaseEvent(QKeyEvent* event) {
    _modifiers = Qt::NoModifier;
    VeskTableView::keyReleaseEvent(event);
}

void VeskFileListView::_onActivated(const QModelIndex& index) {
    if (_model != nullptr && index.isValid()) {
        if (QFileItem* item = _model->item(index.row())) {
            emit itemActivated(item);
        }
    }
}

void VeskFileListView::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse's menu opens on the release of its button; the menu key's
    // for the current row.
    if (event->reason() != QContextMenuEvent::Mouse) {
        openPopupMenu(currentIndex(), event->globalPos());
    }
    event->accept();
}

QMenu* VeskFileListView::openPopupMenu(const QModelIndex& index, const QPoint& globalPos) {
    if ((_popupMenu && _popupMenu->isVisible()) || !_popupMenuBuilder || _model == nullptr) {
        return nullptr;
    }
    QModelIndex at = index;
    const QFileItem* item = at.isValid() ? _model->item(at.row()) : nullptr;
    // The parent entry has no menu at all.
    if (item != nullptr && item->isToParent()) {
        return nullptr;
    }
    if (item == nullptr) {
        at = QModelIndex();
    } else {
        at = at.siblingAtColumn(0);
        if (!selectionModel()->isRowSelected(at.row(), at.parent())) {
            selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    _popupMenuBuilder(menu, at);
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    // The index is kept persistent: the model may be refilled while the
    // menu is open.
    const QPersistentModelIndex kept(at);
    connect(menu, &QMenu::triggered, this, [this, kept, menu](QAction* action) {
        // Closed first: the command may open a dialog of its own.
        menu->close();
        emit popupMenuActionRequested(action, QModelIndex(kept));
    });
    _popupMenu = menu;
    menu->popup(globalPos);
    return menu;
}
