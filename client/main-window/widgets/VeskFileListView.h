#pragma once
// The table view of one file pane: whole rows selected, sorting by a click
// on a column header, every column wide enough for its header, and a
// double-click or Enter on a row told as itemActivated.
#include <QList>
#include <QMenu>
#include <QModelIndex>
#include <QPointer>
#include <functional>

#include "client/shell/widgets/VeskTableView.h"

class QAction;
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

    // Context menu: the owner fills the menu for the item it opens on (an
    // invalid index for the empty area, which ".." counts as); the choice
    // comes back as popupMenuActionRequested with that index. One menu at
    // a time; popupMenu() is the one open, or null.
    using PopupMenuBuilder = std::function<void(QMenu* menu, const QModelIndex& index)>;
    void setPopupMenuBuilder(PopupMenuBuilder builder) { _popupMenuBuilder = std::move(builder); }
    QMenu* openPopupMenu(const QModelIndex& index, const QPoint& globalPos);
    QMenu* popupMenu() const { return _popupMenu; }
    // The selected items in selection order, ".." left out.
    QList<QFileItem*> querySelectedPaths() const;
    // Exactly one item other than ".." is selected.
    bool hasSingleSelection() const;
    // Opens the name editor on the index's row.
    void startEdit(const QModelIndex& index);

signals:
    void itemActivated(QFileItem* item);
    void allSelectionRequested();
    void popupMenuActionRequested(QAction* action, const QModelIndex& index);
    // The Delete key.
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void _onActivated(const QModelIndex& index);

private:
    VeskFileListModel* _model = nullptr;
    PopupMenuBuilder _popupMenuBuilder;
    QPointer<QMenu> _popupMenu;
};
