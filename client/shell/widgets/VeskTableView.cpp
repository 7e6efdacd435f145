#include "client/shell/widgets/VeskTableView.h"

#include <QHeaderView>
#include <algorithm>

#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

const char* const kRowHeightSignal = "rowHeightUpdateRequested(QModelIndex)";

}  // namespace

VeskTableView::VeskTableView(QWidget* parent) : QTableView(parent) {}

void VeskTableView::setModel(QAbstractItemModel* model) {
    // A model given up keeps no hold on the rows of the next one.
    if (!_rowHeightModel.isNull()) {
        disconnect(_rowHeightModel.data(), SIGNAL(rowHeightUpdateRequested(QModelIndex)), this,
                   SLOT(_onRowHeightUpdateRequested(QModelIndex)));
        _rowHeightModel = nullptr;
    }
    QTableView::setModel(model);
    if (model == nullptr || model->metaObject()->indexOfSignal(kRowHeightSignal) < 0) return;
    connect(model, SIGNAL(rowHeightUpdateRequested(QModelIndex)), this, SLOT(_onRowHeightUpdateRequested(QModelIndex)));
    _rowHeightModel = model;
    // Every row starts at the one line's height the model asks for: the
    // model asks for a row only while the row is painted, so rows not
    // painted yet kept the header's default height, and a first paint that
    // set a row's height in its midst drew rows of two heights, with a
    // bar cut at its top where a row moved under the next.
    verticalHeader()->setDefaultSectionSize(VeskWidgetUtility::pixelsForCharacters(1, this));
}

int VeskTableView::rowHeightFor(int row) const {
    int height = VeskWidgetUtility::pixelsForCharacters(1, this);
    const QAbstractItemModel* m = model();
    if (m == nullptr) return height;
    // A row that holds widgets (buttons) is as tall as the tallest of them:
    // a row of one line of text would cut them or let them overlap the rows
    // below.
    for (int column = 0; column < m->columnCount(); ++column) {
        if (const QWidget* widget = indexWidget(m->index(row, column))) {
            height = std::max(height, widget->sizeHint().height());
        }
    }
    return height;
}

void VeskTableView::_onRowHeightUpdateRequested(const QModelIndex& index) {
    if (!index.isValid() || model() == nullptr) return;
    setRowHeight(index.row(), rowHeightFor(index.row()));
}

void VeskTableView::setStretchColumnWhenShown(int column) {
    _stretchColumn = column;
    if (isVisible()) horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
}

void VeskTableView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (_stretchColumn >= 0) horizontalHeader()->setSectionResizeMode(_stretchColumn, QHeaderView::Stretch);
}
