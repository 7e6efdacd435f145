#pragma once
// A client table view: a model that declares the signal
// rowHeightUpdateRequested(const QModelIndex&) can ask it to give one row the
// height of one line of text, or of the tallest widget placed in the row
// (setIndexWidget) when that is taller; the rows of such a model start at
// the one line's height.
#include <QPointer>
#include <QTableView>

class VeskTableView : public QTableView {
    Q_OBJECT

public:
    explicit VeskTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The height the row is given on the model's request.
    int rowHeightFor(int row) const;

    // Once the view is shown, the column takes the width the other columns
    // leave, so that the header reaches the view's right edge. (Stretched
    // before the view is laid out, it would shrink to the view's first,
    // small size.)
    void setStretchColumnWhenShown(int column);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void _onRowHeightUpdateRequested(const QModelIndex& index);

private:
    QPointer<QAbstractItemModel> _rowHeightModel;
    int _stretchColumn = -1;
};
