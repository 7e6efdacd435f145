#include "client/files/widgets/VeskFileListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QStyle>
#include <algorithm>
#include <limits>
#include <vector>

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
    // The headers keep their font whatever is selected, as a tree view's do:
    // a table's header draws the sections of a selected row in bold, wider
    // than the columns fitted to the plain headers ("Permission" and
    // "Owner/Grou" cut in the active pane).
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QAbstractItemView::doubleClicked, this, &VeskFileListView::_onActivated);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int) { _onSectionResized(column); });
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &VeskFileListView::_fitColumnsToContents);
}

void VeskFileListView::setFileListModel(VeskFileListModel* model) {
    _model = model;
    setModel(model);
    _textWidths.clear();
    _fitColumnsToContents();
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // A new listing: its texts are measured afresh.
            _textWidths.clear();
            _fitColumnsToContents();
        });
        connect(this, &VeskFileListView::allSelectionRequested, model,
                [this, model] { model->_viewOnAllSelectionRequested(selectionModel()); });
    }
}

void VeskFileListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // Each item knows whether it is selected: a hidden entry shows in the
    // selection's colours, not in grey, while it is.
    qDebug("kob::cmdr::sess_file_view::on_selection_changed ...");
    QItemSelection toParent;
    if (_model != nullptr) {
        for (const QModelIndex& index : deselected.indexes()) {
            if (QFileItem* item = _model->item(index.row())) {
                qDebug() << "kob::cmdr::sess_file_view::on_selection_changed deselected " << item->filename();
                item->setSelected(false);
            }
        }
        for (const QModelIndex& index : selected.indexes()) {
            QFileItem* item = _model->item(index.row());
            if (item == nullptr) continue;
            qDebug() << "kob::cmdr::sess_file_view::on_selection_changed selected " << item->filename();
            if (item->isToParent()) {
                qDebug("kob::cmdr::sess_file_view::on_selection_changed to_parent found");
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
    qDebug("kob::cmdr::sess_file_view::on_selection_changed done.");
}

void VeskFileListView::mousePressEvent(QMouseEvent* event) {
    qDebug("kob::cmdr::sess_file_view::mouse_press_evt ...");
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
    qDebug("kob::cmdr::sess_file_view::mouse_press_evt done.");
}

void VeskFileListView::mouseReleaseEvent(QMouseEvent* event) {
    qDebug("kob::cmdr::sess_file_view::mouse_release_evt ...");
    VeskTableView::mouseReleaseEvent(event);
    // The menu opens on the right button's release: for the row pressed,
    // or, when the pointer moved in between, for the empty area.
    if (event->button() == Qt::RightButton && _rightPressed) {
        qDebug("kob::cmdr::sess_file_view::mouse_release_evt right button");
        const QModelIndex index = _rightPressIndex;
        _rightPressIndex = QPersistentModelIndex();
        _rightPressed = false;
        qDebug(index.isValid() ? "kob::cmdr::sess_file_view::mouse_release_evt valid_index"
                               : "kob::cmdr::sess_file_view::mouse_release_evt invalid_index");
        openPopupMenu(index, _popupPosition);
    }
    qDebug("kob::cmdr::sess_file_view::mouse_release_evt done.");
}

void VeskFileListView::mouseMoveEvent(QMouseEvent* event) {
    qDebug("kob::cmdr::sess_file_view::mouse_move_evt ...");
    _rightPressIndex = QPersistentModelIndex();
    // A press on a row drags its selection (the table view's own drag); a
    // press on the empty area selects, as whole rows, from the first row
    // the pointer reaches to the row under it. That selection follows the
    // moves themselves, not a drag of its own ("application/x-dndselection"
    // data in a drag loop): the view receives every move while the button
    // is held, and a drag loop would block in the platform's loop and grab
    // the pointer for nothing another widget could take.
    if (!(event->buttons() & Qt::LeftButton)) {
        qDebug("kob::cmdr::sess_file_view::mouse_move_evt skipped [no_left_button].");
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
    if (!_dragSelectFrom.isValid()) {
        _dragSelectFrom = indexAt(at);
        qDebug("kob::cmdr::sess_file_view::mouse_move_evt from_index_set (valid=%d).",
               _dragSelectFrom.isValid() ? 1 : 0);
    }
    if ((at - _pressPosition).manhattanLength() < QApplication::startDragDistance()) {
        qDebug("kob::cmdr::sess_file_view::mouse_move_evt skipped [in_manhattan_len].");
        return;
    }
    qDebug("kob::cmdr::sess_file_view::update_drag_select ...");
    const QModelIndex to = indexAt(at);
    if (!_dragSelectFrom.isValid()) {
        qDebug("kob::cmdr::sess_file_view::update_drag_select skipped [from_index_invalid].");
    } else if (selectionModel() == nullptr || _model == nullptr) {
        qDebug("kob::cmdr::sess_file_view::update_drag_select skipped [select_model_null].");
    } else if (!to.isValid()) {
        qDebug("kob::cmdr::sess_file_view::update_drag_select skipped [to_index_invalid].");
    } else if (_dragSelectTo.isValid() && _dragSelectTo.row() == to.row()) {
        qDebug("kob::cmdr::sess_file_view::update_drag_select skipped [to_index_unchanged].");
    } else {
        _dragSelectTo = to;
        const int first = std::min(_dragSelectFrom.row(), to.row()), last = std::max(_dragSelectFrom.row(), to.row());
        selectionModel()->select(
            QItemSelection(_model->index(first, 0), _model->index(last, _model->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        qDebug("kob::cmdr::sess_file_view::update_drag_select done.");
    }
    qDebug("kob::cmdr::sess_file_view::mouse_move_evt done (drag_to_select).");
}

void VeskFileListView::_measureTexts() {
    _textWidths.assign(size_t(_model->columnCount()), 0);
    const QFontMetrics metrics(font());
    // A cell's text beside its margins and the line between columns.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 6;
    const auto need = [&](const QString& text) { return metrics.horizontalAdvance(text) + margins; };
    const QList<QFileItem*>& items = _model->items();
    if (items.isEmpty()) return;
    const QFileItem* largest = items.first();
    for (const QFileItem* item : items) {
        if (item->size() > largest->size()) largest = item;
    }
    _textWidths[VeskFileListModel::COL_SIZE] = need(_model->text(largest, VeskFileListModel::COL_SIZE));
    // Every time has the same digits' width. The column is as wide as a
    // time, not the 20 characters it is documented to start at, which is
    // the names' room when wider and cuts the seconds when narrower.
    _textWidths[VeskFileListModel::COL_MODIFIED] = need(QStringLiteral("0000/00/00 00:00:00"));
    // A folder holds few kinds, modes and owners however many entries:
    // each distinct text is measured once.
    for (int column = VeskFileListModel::COL_TYPE; column < _model->columnCount(); ++column) {
        if (column == VeskFileListModel::COL_MODIFIED) continue;
        int widest = 0;
        for (const QString& text : _model->distinctTexts(column)) widest = std::max(widest, need(text));
        // An odd suffix's kind takes no more than 24 characters of the
        // names' room ("HIDDEN File" was cut at the header's width).
        if (column == VeskFileListModel::COL_TYPE) widest = std::min(widest, metrics.averageCharWidth() * 24 + margins);
        _textWidths[size_t(column)] = widest;
    }
}

void VeskFileListView::_fitColumnsToContents() {
    if (_model == nullptr) {
        return;
    }
    const int columns = _model->columnCount();
    if (columns != _fittedColumnCount) {
        // Other columns (another file system's): what was dragged no longer
        // belongs to them.
        _draggedColumns.clear();
        _fittedColumnCount = columns;
    }
    if (int(_textWidths.size()) != columns) _measureTexts();
    QHeaderView* header = horizontalHeader();
    const int indicator = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    std::vector<int> widths;
    int narrowest = std::numeric_limits<int>::max();
    for (int column = 0; column < columns; ++column) {
        const int headerWidth = _headerWidth(column);
        narrowest = std::min(narrowest, headerWidth);
        // Only the sorted column draws the indicator beside its header.
        const int sorted = column == header->sortIndicatorSection() ? indicator : 0;
        widths.push_back(std::max(headerWidth + sorted, _textWidths[size_t(column)]));
    }
    // The header's minimum holds for every column: the narrowest header's
    // need, so that a short header ("Size") does not take the name's room.
    _fitting = true;
    header->setMinimumSectionSize(narrowest);
    for (int column = 0; column < columns; ++column) {
        if (column != VeskFileListModel::COL_NAME && !_draggedColumns.contains(column)) {
            header->resizeSection(column, widths[size_t(column)]);
        }
    }
    _fitting = false;
    _fitNameColumn();
}

int VeskFileListView::_headerWidth(int column) const {
    const QHeaderView* header = horizontalHeader();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QString text = _model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return QFontMetrics(header->font()).horizontalAdvance(text) + 2 * margin + 6;
}

void VeskFileListView::_fitNameColumn() {
    if (_model == nullptr || _fitting) return;
    QHeaderView* header = horizontalHeader();
    // The name takes what the other columns leave. This differs from the
    // documented pane, a tree view whose last column (the owner) takes the
    // spare width and whose name and time columns start 20 characters wide,
    // the others at the header's default: there a long name stays cut at
    // its start width while the owner and the fixed widths beside it hold
    // room the name needs. Sized to what they show, the columns beside the
    // name leave it all the room there is, but never less than those 20
    // characters (and its header): in a pane too narrow for that the name
    // keeps them and the list scrolls sideways to the rest, where a stretch
    // alone squeezed it to the shortest header's width, "Filename" cut and
    // ".." out of sight.
    int others = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (column != VeskFileListModel::COL_NAME && !header->isSectionHidden(column))
            others += header->sectionSize(column);
    }
    const int indicator = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const int readable =
        std::max(20 * QFontMetrics(font()).averageCharWidth(), _headerWidth(VeskFileListModel::COL_NAME) + indicator);
    _fitting = true;
    if (viewport()->width() - others >= readable) {
        header->setSectionResizeMode(VeskFileListModel::COL_NAME, QHeaderView::Stretch);
    } else {
        header->setSectionResizeMode(VeskFileListModel::COL_NAME, QHeaderView::Fixed);
        header->resizeSection(VeskFileListModel::COL_NAME, readable);
    }
    _fitting = false;
}

void VeskFileListView::updateGeometries() {
    VeskTableView::updateGeometries();
    // The pane's width changed, or a scroll bar came or went.
    _fitNameColumn();
}

void VeskFileListView::_onSectionResized(int column) {
    if (_fitting || column == VeskFileListModel::COL_NAME) return;
    _draggedColumns.insert(column);
    _fitNameColumn();
}

void VeskFileListView::keyPressEvent(QKeyEvent* event) {
    qDebug("kob::cmdr::sess_file_view::key_press_evt ...");
    qDebug() << "kob::cmdr::sess_file_view::key_press_evt key " << event->key() << " modifier " << event->modifiers();
    _modifiers |= event->modifiers();
    if (event->matches(QKeySequence::SelectAll)) {
        // Every row but "..", which the model selects.
        qDebug("kob::cmdr::sess_file_view::key_press_evt all_selection_requested");
        emit allSelectionRequested();
        event->accept();
        qDebug("kob::cmdr::sess_file_view::key_press_evt done [no_propagate_evt].");
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        emit deleteRequested();
        return;
    }
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::ControlModifier && state() != EditingState) {
        qDebug("kob::cmdr::sess_file_view::key_press_evt delete_requested");
        emit deleteRequested();
        VeskTableView::keyPressEvent(event);
        qDebug("kob::cmdr::sess_file_view::key_press_evt done.");
        return;
    }
    // Escape alone cancels the selection.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        qDebug("kob::cmdr::sess_file_view::key_press_evt cancel_selected_requested");
        qDebug("kob::cmdr::sess_file_view::on_cancel_selected_requested ...");
        clearSelection();
        qDebug("kob::cmdr::sess_file_view::on_cancel_selected_requested done.");
        event->accept();
        qDebug("kob::cmdr::sess_file_view::key_press_evt done [no_propagate_evt].");
        return;
    }
    // Return in the rename editor commits the name; it opens nothing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid() &&
        state() != EditingState) {
        _onActivated(currentIndex());
        return;
    }
    VeskTableView::keyPressEvent(event);
    qDebug("kob::cmdr::sess_file_view::key_press_evt done.");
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
    const char* step = index.isValid() ? "show_popup" : "show_popup_no_index";
    qDebug("kob::cmdr::sess_file_view::%s ...", step);
    if (_popupMenu && _popupMenu->isVisible()) {
        qDebug("kob::cmdr::sess_file_view::%s skipped [already_shown].", step);
        return nullptr;
    }
    if (!_popupMenuBuilder || _model == nullptr) {
        return nullptr;
    }
    QModelIndex at = index;
    const QFileItem* item = at.isValid() ? _model->item(at.row()) : nullptr;
    // The parent entry has no menu at all.
    if (item != nullptr && item->isToParent()) {
        qDebug("kob::cmdr::sess_file_view::show_popup skipped [to_parent_entry].");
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
    qDebug("kob::cmdr::sess_file_view::%s done.", step);
    return menu;
}
