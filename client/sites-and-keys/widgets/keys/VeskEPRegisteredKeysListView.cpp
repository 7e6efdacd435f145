/*
 * Adds row handling to the base table. A mouse press records the index it hits, Up and Down emit
 * the row left selected, and selection commands are widened to whole rows.
 */
#include "client/sites-and-keys/widgets/keys/VeskEPRegisteredKeysListView.h"

#include <QKeyEvent>
#include <QMouseEvent>

VeskEPRegisteredKeysListView::VeskEPRegisteredKeysListView(QWidget* parent) : VeskTableView(parent) {}

QModelIndexList VeskEPRegisteredKeysListView::_selectedIndexesC0() const {
    QModelIndexList column0;
    if (selectionModel() == nullptr) return column0;
    // The selection lists one index per cell, so a selected row of three columns gives three;
    // keeping column 0 counts it once.
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (index.column() == 0) column0.append(index);
    }
    return column0;
}

void VeskEPRegisteredKeysListView::mousePressEvent(QMouseEvent* event) {
    VeskTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press on empty space keeps the earlier index.
    if (index.isValid()) selectedIndex_ = index;
}

void VeskEPRegisteredKeysListView::keyPressEvent(QKeyEvent* event) {
    qDebug("kob::login::reg_key_view::key_press_evt ...");
    // The base class moves the selection first; read before this call, it would still name the row
    // being left.
    VeskTableView::keyPressEvent(event);
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const QModelIndexList selected = _selectedIndexesC0();
        if (selected.size() == 1) {
            qDebug("kob::login::reg_key_view::key_press_evt pressedByKeyUpDown");
            emit pressedByKeyUpDown(selected.front());
        }
    }
    qDebug("kob::login::reg_key_view::key_press_evt done.");
}

QItemSelectionModel::SelectionFlags VeskEPRegisteredKeysListView::selectionCommand(const QModelIndex& index,
                                                                                   const QEvent* event) const {
    return VeskTableView::selectionCommand(index, event) | QItemSelectionModel::Rows;
}
