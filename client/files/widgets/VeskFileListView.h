#pragma once
// The table view of one file pane: whole rows selected (".." never),
// sorting by a click on a column header, every column wide enough for its
// header, a double-click or Enter on a row told as itemActivated, a drag
// from the empty area selecting the rows it reaches, and the context menu
// opened on the right button's release.
#include <QList>
#include <QMenu>
#include <QMimeData>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <functional>
#include <vector>

#include "client/files/QFileItem.h"
#include "client/shell/widgets/VeskTableView.h"

class QAction;
class VeskFileListModel;
class VeskFileListView;

// Drag and drop: what a pane's drag carries, under kFormat: the number of
// items as a signed 64-bit integer, then each item's stream record. The
// view it comes from and its side are kept beside, so that a pane refuses
// its own drag, and a pane of the same side the other's, before the drop.
class VeskFileItemsMimeData : public QMimeData {
    Q_OBJECT
public:
    static const QString kFormat;
    VeskFileItemsMimeData(VeskFileListView* source, const QList<QFileItem*>& items);
    VeskFileListView* sourceView() const { return _source; }
    bool fromRemote() const { return _fromRemote; }
    bool hasItems() const { return data(kFormat).size() > int(sizeof(qint64)); }
    // The items of a payload, new and without a parent; a damaged payload
    // gives the items read whole before the damage.
    static QList<QFileItem*> readItems(const QByteArray& payload);

private:
    QPointer<VeskFileListView> _source;
    bool _fromRemote;
};

class VeskFileListView : public VeskTableView {
    Q_OBJECT
public:
    explicit VeskFileListView(QWidget* parent = nullptr);

    void setFileListModel(VeskFileListModel* model);
    VeskFileListModel* fileListModel() const { return _model; }
    // Context menu: the owner fills the menu for the item it opens on (an
    // invalid index for the empty area; ".." has none); the choice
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
    // Whether a modifier key was pressed in this view since its last key
    // release: a click with one held renames nothing.
    bool someModifierPressed() const { return _modifiers != Qt::NoModifier; }

signals:
    void itemActivated(QFileItem* item);
    void allSelectionRequested();
    // Context menu
    void popupMenuActionRequested(QAction* action, const QModelIndex& index);
    // Drag and drop: the items dropped onto this view from the other pane
    // or from another program, and the folder row they were dropped on or
    // null (both valid during the call only).
    void fileDropped(const QList<QFileItem*>& items, const QFileItem* folder);
    // The Delete key, or Control-Backspace.
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Drag and drop
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void updateGeometries() override;

private slots:
    void _onActivated(const QModelIndex& index);

private:
    // Makes every column but the name as wide as what it shows, and no
    // wider: its header (with the sort indicator's room on the sorted
    // column only) and its widest text in the listing (a kind at most 24
    // characters); the name takes the rest of the pane (_fitNameColumn).
    // A column the user dragged keeps its width until the pane's columns
    // change. Runs for each new listing and each change of the sorted
    // column.
    void _fitColumnsToContents();
    // The widest text of each column in the listing, measured once a
    // listing: a change of the sorted column measures only the headers.
    void _measureTexts();
    // The name takes the room the other columns leave, at least 20
    // characters and its header; again whenever the pane's width or another
    // column's changes.
    void _fitNameColumn();
    // What a column's header text needs, without the sort indicator.
    int _headerWidth(int column) const;
    void _onSectionResized(int column);
    std::vector<int> _textWidths;
    QSet<int> _draggedColumns;
    int _fittedColumnCount = -1;
    bool _fitting = false;
    VeskFileListModel* _model = nullptr;
    PopupMenuBuilder _popupMenuBuilder;
    QPointer<QMenu> _popupMenu;
    Qt::KeyboardModifiers _modifiers = Qt::NoModifier;
    // A press on the empty area and the rows a move with the button held
    // has reached since.
    QPoint _pressPosition;
    bool _pressedOnRow = false;
    QPersistentModelIndex _dragSelectFrom, _dragSelectTo;
    // Where a button was last pressed, and the row of a right press that
    // no move has followed yet.
    QPoint _popupPosition;
    QPersistentModelIndex _rightPressIndex;
    bool _rightPressed = false;
};
