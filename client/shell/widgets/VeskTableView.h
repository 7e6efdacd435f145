#pragma once
// A client table view: a model that declares the signal
// rowHeightUpdateRequested(const QModelIndex&) can ask it to give one row the
// height of one line of text, or of the tallest widget placed in the row
// (setIndexWidget) when that is taller.
#include <QPointer>
#include <QTableView>

class VeskTableView : public QTableView {
    Q_OBJECT

public:
    explicit VeskTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The height the row is given on the model's request.
    int rowHeightFor(int row) const;

private slots:
    void _onRowHeightUpdateRequested(const QModelIndex& index);

private:
    QPointer<QAbstractItemModel> _rowHeightModel;
};
