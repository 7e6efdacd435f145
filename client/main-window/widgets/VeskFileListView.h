#pragma once
// The table view of one file pane: whole rows selected, sorting by a click
// on a column header, every column wide enough for its header, and a
// double-click or Enter on a row told as itemActivated.
#include <QModelIndex>

#include "client/shell/widgets/VeskTableView.h"

class QFileItem;
class VeskFileListModel;

class VeskFileListView : public VeskTableView {
    Q_OBJECT
public:
    explicit VeskFileListView(QWidget* parent = nullptr);

    void setFileListModel(VeskFileListModel* model);
    VeskFileListModel* fileListModel() const { return _model; }
    // Makes every column at least as wide as its header with the sort
    // indicator, and the name column wide enough for about 24 characters.
    void fitColumnsToHeaders();

signals:
    void itemActivated(QFileItem* item);
    void allSelectionRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void _onActivated(const QModelIndex& index);

private:
    VeskFileListModel* _model = nullptr;
};
