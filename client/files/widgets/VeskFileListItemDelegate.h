#pragma once
// The item delegate of a file pane: a light vertical line at the right edge
// of every cell, and the in-place rename of one entry's name (never "..",
// never while a modifier key is held or several entries are selected).
#include <QPointer>
#include <QStyledItemDelegate>

class VeskFileListView;

class VeskFileListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VeskFileListItemDelegate(VeskFileListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

private:
    bool _isRenamable(const QModelIndex& index) const;

    QPointer<VeskFileListView> _view;
};
