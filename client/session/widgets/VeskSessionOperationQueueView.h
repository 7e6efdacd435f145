#pragma once
// The list of the transfer queue: whole-row selection, a pointing hand over
// the Source cell of a transfer whose detail can be shown, and a delegate
// that paints each transfer's progress as a bar.
#include <QCursor>
#include <QList>
#include <QStyledItemDelegate>

#include "client/shell/widgets/VeskTableView.h"

class VeskSessionOperation;

class VeskSessionOperationQueueView : public VeskTableView {
    Q_OBJECT
public:
    explicit VeskSessionOperationQueueView(QWidget* parent = nullptr);

    // The operations of the selected rows, one per row.
    void querySelectedOperations(QList<VeskSessionOperation*>& operations, bool onlyWorking) const;
    // Source and Destination share the width the other columns leave by
    // what they hold: each gets its widest text while both fit, else a
    // share in proportion to it, so that neither is cut while the other
    // has room.
    void fitPathColumns();
    // Fits them again when a row's texts changed what they need (a row's
    // paths are often known only once its transfer runs); a width the
    // user chose stays while they do not.
    void fitPathColumnsWhenTheirTextsChanged();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The queue shows itself when its first transfer enters: the rows it
    // was fitted to while hidden are measured again once they can be.
    void showEvent(QShowEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QCursor _defaultCursor;
    QCursor _linkCursor{Qt::PointingHandCursor};
    // What Source and Destination needed at the last fit.
    int _fittedSource = -1, _fittedDestination = -1;
    int _wantedWidth(int column) const;
};

class VeskSessionOperationQueueItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VeskSessionOperationQueueItemDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    static void _paintProgress(QPainter* painter, const QStyleOptionViewItem& option, VeskSessionOperation* operation);
};
