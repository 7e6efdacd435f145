#include "client/shell/widgets/VeskTableView.h"

#include <QFont>

namespace {

// The width of n characters of the widget's font, counting one more (half an
// em each): the height of one line of text for n = 1.
int pixelsForCharacters(int count, const QWidget* widget) {
    const QFont font = widget->font();
    if (font.pointSize() >= 1) return font.pointSize() * (count + 1) * widget->logicalDpiX() / 144;
    if (font.pixelSize() >= 1) return font.pixelSize() * (count + 1);
    return -1;
}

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
    setRowHeight(index.row(), pixelsForCharacters(1, this));
}
