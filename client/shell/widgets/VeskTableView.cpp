#include "client/shell/widgets/VeskTableView.h"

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
}

void VeskTableView::_onRowHeightUpdateRequested(const QModelIndex& index) {
    if (!index.isValid() || model() == nullptr) return;
    setRowHeight(index.row(), VeskWidgetUtility::pixelsForCharacters(1, this));
}
