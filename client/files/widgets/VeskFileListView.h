#pragma once
// The table view of one file pane: whole rows selected, sorting by a click
// on a column header, every column wide enough for its header, and a
// double-click or Enter on a row told as itemActivated.
#include <QList>
#include <QMenu>
#include <QMimeData>
#include <QModelIndex>
#include <QPointer>
#include <functional>

#include "client/files/QFileItem.h"
#include "client/shell/widgets/VeskTableView.h"

class QAction;
class VeskFileListModel;
class VeskFileListView;

// Drag and drop: what a pane's drag carries. Its own copies of the dragged
// items (owned here, so that a listing that replaces the pane's items
// while the drag runs changes nothing), the view they come from, and for
// a local pane their file URLs, which other programs take.
class VeskFileItemsMimeData : public QMimeData {
    Q_OBJECT
public:
    static const QString kFormat;
    VeskFileItemsMimeData(VeskFileListView* source, const QList<QFileItem*>& items);
    ~VeskFileItemsMimeData() override;
    VeskFileListView* sourceView() const { return _source; }
    const QList<QFileItem*>& items() const { return _items; }

private:
    QPointer<VeskFileListView> _source;
    QList<QFileItem*> _items;
};

class VeskFileListView : public VeskTableView {
    Q_OBJECT
public:
    explicit VeskFileListView(QWidget* parent = nullptr);

    void setFileListModel(VeskFileListModel* model);
    VeskFileListModel* fileListModel() const { return _model; }
    // Makes every column at least as wide as its header with the sort
    // indicator, and the name column wide enough for about 24 characters.
    void fitColumnsToHeaders();
    // Widens the size column, when a listing holds a size wider than it,
    // so that every size shows whole.
    void fitSizeColumnToItems();

    // Context menu: the owner fills the menu for the item it opens on (an
    // invalid index for the empty area, which ".." counts as); the choice
    // comes back as popupMenuActionRequested with that index. One menu at
    // a time; popupMenu() is the one open, or null.
    using PopupMenuBuilder = std::function<void(QMenu* menu, const QModelIndex& index)>;
    void setPopupMenuBuilder(PopupMenuBuilder builder) { _popupMenuBuilder = std::move(builder); }
    QMenu* openPopupMenu(const QModelIndex& index, const QPoint& globalPos);
    QMenu* popupMenu() const { return _popupMenu; }

    // Drag and drop
    // The items of the selected rows in row order, the parent entry left
    // out.
    QList<QFileItem*> querySelectedPaths() const;
    bool hasSingleSelection() const { return querySelectedPaths().size() == 1; }
    // What a drag of the selection carries (null when nothing is selected).
    VeskFileItemsMimeData* mimeDataForSelection();
    // The items a drop onto this view brings, or an empty list when the
    // view takes none of it: the other pane's items, or onto the remote
    // pane the local file URLs of another program, each looked up once;
    // the caller owns the items. A drop from this view itself is refused.
    QList<QFileItem*> droppedItems(const QMimeData* data) const;
    // The folder row a drop at the viewport position lands on, or null
    // when it lands elsewhere (the empty area, a file, the parent entry):
    // the items then go into the pane's working folder.
    QFileItem* dropFolderAt(const QPoint& position) const;
    // Starts editing the item's name in place.
    void startEdit(const QModelIndex& index);

signals:
    void itemActivated(QFileItem* item);
    void allSelectionRequested();
    // Context menu
    void popupMenuActionRequested(QAction* action, const QModelIndex& index);
    // Drag and drop: the items dropped onto this view from the other pane
    // or from another program, and the folder row they were dropped on or
    // null (both valid during the call only).
    void fileDropped(const QList<QFileItem*>& items, const QFileItem* folder);
    // The Delete key.
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Drag and drop
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void _onActivated(const QModelIndex& index);

private:
    VeskFileListModel* _model = nullptr;
    PopupMenuBuilder _popupMenuBuilder;
    QPointer<QMenu> _popupMenu;
};
