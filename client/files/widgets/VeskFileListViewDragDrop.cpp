// Drag and drop between the two panes of a session, and from other
// programs onto the remote pane.
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QUrl>
#include <algorithm>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"

const QString VeskFileItemsMimeData::kFormat = QStringLiteral("application/x-kob-file-items");

VeskFileItemsMimeData::VeskFileItemsMimeData(VeskFileListView* source, const QList<QFileItem*>& items)
    : _source(source) {
    QList<QUrl> urls;
    _items.reserve(items.size());
    for (const QFileItem* item : items) {
        _items << item->createClone(nullptr);
        if (!item->isRemote()) {
            urls << QUrl::fromLocalFile(QDir(item->directory()).filePath(item->filename()));
        }
    }
    setData(kFormat, QByteArray());
    if (!urls.isEmpty()) {
        setUrls(urls);
    }
}

VeskFileItemsMimeData::~VeskFileItemsMimeData() {
    qDeleteAll(_items);
}

QList<QFileItem*> VeskFileListView::querySelectedPaths() const {
    QList<QFileItem*> items;
    if (_model == nullptr || selectionModel() == nullptr) {
        return items;
    }
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows) {
        QFileItem* item = _model->item(index.row());
        if (item != nullptr && !item->isToParent()) {
            items << item;
        }
    }
    return items;
}

VeskFileItemsMimeData* VeskFileListView::mimeDataForSelection() {
    const QList<QFileItem*> items = querySelectedPaths();
    return items.isEmpty() ? nullptr : new VeskFileItemsMimeData(this, items);
}

QList<QFileItem*> VeskFileListView::droppedItems(const QMimeData* data) const {
    QList<QFileItem*> items;
    if (data == nullptr || _model == nullptr) {
        return items;
    }
    if (const auto* ours = qobject_cast<const VeskFileItemsMimeData*>(data)) {
        // Only the other pane's items: a drop onto the pane it came from
        // (or onto a pane of the same side) would copy a folder onto
        // itself.
        if (ours->sourceView() == this || ours->items().isEmpty() ||
            ours->items().first()->isRemote() == _model->isRemote()) {
            return items;
        }
        for (const QFileItem* item : ours->items()) {
            items << item->createClone(nullptr);
        }
        return items;
    }
    // Another program's drop: only local files, and only onto the remote
    // pane. Each URL is looked up once; the item keeps what was found
    // then.
    if (!_model->isRemote() || !data->hasUrls()) {
        return items;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
            continue;
        }
        const QFileInfo info(QFileInfo(url.toLocalFile()).absoluteFilePath());
        if (info.fileName().isEmpty() || !(info.exists() || info.isSymLink())) {
            continue;
        }
        items << new QFileItem(info, QString());
    }
    return items;
}

QFileItem* VeskFileListView::dropFolderAt(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    QFileItem* item = index.isValid() && _model != nullptr ? _model->item(index.row()) : nullptr;
    if (item == nullptr || item->isToParent() || !(item->isDirectory() || item->isSymLinkToDirectory())) {
        return nullptr;
    }
    return item;
}

void VeskFileListView::startEdit(const QModelIndex& index) {
    if (index.isValid()) {
        edit(index.siblingAtColumn(VeskFileListModel::COL_NAME));
    }
}

void VeskFileListView::startDrag(Qt::DropActions) {
    VeskFileItemsMimeData* data = mimeDataForSelection();
    if (data == nullptr) {
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

namespace {

bool takes(const VeskFileListView* view, const QMimeData* data) {
    if (const auto* ours = qobject_cast<const VeskFileItemsMimeData*>(data)) {
        return ours->sourceView() != view && !ours->items().isEmpty() && view->fileListModel() != nullptr &&
               ours->items().first()->isRemote() != view->fileListModel()->isRemote();
    }
    return data != nullptr && data->hasUrls() && view->fileListModel() != nullptr && view->fileListModel()->isRemote();
}

}  // namespace

void VeskFileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (takes(this, event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void VeskFileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (takes(this, event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void VeskFileListView::dropEvent(QDropEvent* event) {
    const QList<QFileItem*> items = droppedItems(event->mimeData());
    if (items.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit fileDropped(items, dropFolderAt(event->position().toPoint()));
    qDeleteAll(items);
}
