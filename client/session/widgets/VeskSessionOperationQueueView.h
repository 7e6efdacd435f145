#pragma once
// The list of the transfer queue: whole-row selection, a pointing hand over
// the Source cell of a transfer whose detail can be shown, Source and
// Destination fitted to the paths they hold, and a delegate that paints
// each transfer's progress as a bar.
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

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    // Source and Destination are fitted to what the rows hold before they
    // are painted (below).
    void paintEvent(QPaintEvent* event) override;
    // Tells a drag of the header's handles from the fit's own resizes.
    bool eventFilter(QObject* watched, QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    // Source and Destination share the width the other columns leave by
    // what the rows shown hold: each gets its widest text while both fit,
    // else a share in proportion to it, so that neither is cut while the
    // other has room. A row's texts are read as they are when painted,
    // and its paths often become known on the transfer's thread before
    // the row is told changed (a download's source once its first file
    // starts): the fit is made as the rows are painted, whichever way a
    // row, a path, a show or a resize came, and only when the room or
    // what the two need differs from the last fit. A width the user
    // dragged stays: from then on the two are left as they are.
    void _fitPathColumns();
    int _wantedWidth(int column) const;
    void _onSectionResized(int column);

    QCursor _defaultCursor;
    QCursor _linkCursor{Qt::PointingHandCursor};
    // The room and what Source and Destination needed at the last fit.
    int _fittedRoom = -1, _fittedSource = -1, _fittedDestination = -1;
    bool _fitting = false, _headerPressed = false, _userSized = false;
};

class VeskSessionOperationQueueItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VeskSessionOperationQueueItemDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void _paintPath(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    static void _paintProgress(QPainter* painter, const QStyleOptionViewItem& option, VeskSessionOperation* operation);
};
