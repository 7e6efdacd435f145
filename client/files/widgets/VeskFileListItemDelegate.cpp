/*
 * Adds a separator to the standard cell painting and limits renaming to the name cell of a real
 * entry. createEditor and setEditorData both ask _isRenamable first, and rely on it for a live
 * view and an existing item.
 */
#include "client/files/widgets/VeskFileListItemDelegate.h"

#include <QLineEdit>
#include <QPainter>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"

VeskFileListItemDelegate::VeskFileListItemDelegate(VeskFileListView* view) : QStyledItemDelegate(view), _view(view) {}

void VeskFileListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(QStringLiteral("#EAEAEA")));
    const QRect r = option.rect;
    // QRect::right() is left + width - 1, so a cell at 0 of width 100 gets its line at x = 100,
    // just past its own pixels.
    painter->drawLine(r.right() + 1, r.top(), r.right() + 1, r.bottom() + 1);
    painter->restore();
}

bool VeskFileListItemDelegate::_isRenamable(const QModelIndex& index) const {
    if (!index.isValid() || index.column() != VeskFileListModel::COL_NAME || _view.isNull()) return false;
    const VeskFileListModel* model = _view->fileListModel();
    const QFileItem* item = model != nullptr ? model->item(index.row()) : nullptr;
    return item != nullptr && !item->isToParent();
}

QWidget* VeskFileListItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    // _isRenamable has to come first: it proves that _view is not null before the other tests use
    // it.
    if (!_isRenamable(index) || _view->someModifierPressed() || _view->querySelectedPaths().size() > 1) {
        return nullptr;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void VeskFileListItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr || !_isRenamable(index)) return;
    // The editor starts with the item's filename, not with the text the model would supply.
    line->setText(_view->fileListModel()->item(index.row())->filename());
}
