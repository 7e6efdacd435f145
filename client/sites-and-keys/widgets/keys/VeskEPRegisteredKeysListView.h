#pragma once
// The table of stored keys in the key manager: whole rows, one at a time.
// Up and Down announce the row they move to, so that the key shown follows.
#include <QModelIndexList>
#include <QPersistentModelIndex>

#include "client/shell/widgets/VeskTableView.h"

class VeskEPRegisteredKeysListView : public VeskTableView {
    Q_OBJECT

public:
    explicit VeskEPRegisteredKeysListView(QWidget* parent = nullptr);

    // The last valid index a mouse press hit.
    QModelIndex selectedIndex() const { return selectedIndex_; }
    QModelIndexList _selectedIndexesC0() const;

signals:
    void pressedByKeyUpDown(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QPersistentModelIndex selectedIndex_;
};
