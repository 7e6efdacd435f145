// Drag and drop between the two panes of a session, and from other
// programs onto the remote pane.
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"

// The one format key shared by writing, by the test while a drag hovers and by reading at the
// drop. Changing it means the program's windows running with the other key no longer take each
// other's drags.
const QString VeskFileItemsMimeData::kFormat = QStringLiteral("application/x-dnditemdata");

// The side is taken from the first item alone, since one pane's selection lies wholly on one side;
// an empty list counts as local. The items are written out here, so the payload holds no pointers
// into the model and stays readable when the listing changes during the drag.
VeskFileItemsMimeData::VeskFileItemsMimeData(VeskFileListView* source, const QList<QFileItem*>& items)
    : _source(source), _fromRemote(!items.isEmpty() && items.first()->isRemote()) {
    // A count, then each item's record; nothing else, so that other
    // programs get nothing from a pane's drag.
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The count has to be a qint64, because readItems() reads that type back and hasItems() takes
    // any payload longer than those 8 bytes as having items.
    out << static_cast<qint64>(items.size());
    for (const QFileItem* item : items) item->writeTo(out);
    setData(kFormat, payload);
}

// An empty payload leaves count at 0 and gives an empty list. With a count of 5 and only two whole
// records, the loop ends after the second and returns those two. The caller owns what comes back.
QList<QFileItem*> VeskFileItemsMimeData::readItems(const QByteArray& payload) {
    QList<QFileItem*> items;
    QDataStream in(payload);
    qint64 count = 0;
    in >> count;
    // The count is not trusted: reading stops at the payload's end or at
    // the first record that does not read whole.
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok && !in.atEnd(); ++i) {
        // The unique_ptr holds the item until the stream status is known, so a record cut off
        // halfway is deleted by the break and does not reach the list.
        std::unique_ptr<QFileItem> item(QFileItem::readFrom(in));
        if (in.status() != QDataStream::Ok) break;
        items << item.release();
    }
    return items;
}

// The pointers still belong to the model: callers use them at once and do not delete them, unlike
// the items from droppedItems().
QList<QFileItem*> VeskFileListView::querySelectedPaths() const {
    QList<QFileItem*> items;
    if (_model == nullptr || selectionModel() == nullptr) {
        return items;
    }
    QModelIndexList rows = selectionModel()->selectedRows();
    // The selection model promises no order for selectedRows(), so rows picked as 7, 2, 5 are
    // sorted to 2, 5, 7 before the items are looked up.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows) {
        QFileItem* item = _model->item(index.row());
        if (item != nullptr && !item->isToParent()) {
            items << item;
        }
    }
    return items;
}

// The caller owns the result; startDrag() hands it on to the QDrag.
VeskFileItemsMimeData* VeskFileListView::mimeDataForSelection() {
    const QList<QFileItem*> items = querySelectedPaths();
    return items.isEmpty() ? nullptr : new VeskFileItemsMimeData(this, items);
}

// Two kinds of payload, tried in this order: the panes' own format, then URLs. Data that has the
// own format never falls through to the URL branch, even when its items are refused.
QList<QFileItem*> VeskFileListView::droppedItems(const QMimeData* data) const {
    QList<QFileItem*> items;
    if (data == nullptr || _model == nullptr) {
        return items;
    }
    if (data->hasFormat(VeskFileItemsMimeData::kFormat)) {
        // Only the other pane's items: a drop onto the pane it came from
        // (or onto a pane of the same side) would copy a folder onto
        // itself.
        const auto* ours = qobject_cast<const VeskFileItemsMimeData*>(data);
        if (ours != nullptr && ours->sourceView() == this) {
            return items;
        }
        items = VeskFileItemsMimeData::readItems(data->data(VeskFileItemsMimeData::kFormat));
        // This also covers a drag from another process, where the cast above gives null and the
        // side is known only from the records. Local items on a local pane compare false == false,
        // so they are deleted here and the drop brings nothing.
        if (!items.isEmpty() && items.first()->isRemote() == _model->isRemote()) {
            qDeleteAll(items);
            items.clear();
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
        // isLocalFile() looks only at the scheme, so a file URL that names another host would pass
        // it; the host test leaves those out.
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
            continue;
        }
        const QFileInfo info(QFileInfo(url.toLocalFile()).absoluteFilePath());
        // The root folder has an empty file name and is skipped. exists() follows links and is
        // false for a dangling one, so isSymLink() is asked too and the link itself can still be
        // dropped.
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

// Any column's index will do: the edit moves to the name column of the same row.
void VeskFileListView::startEdit(const QModelIndex& index) {
    if (index.isValid()) {
        edit(index.siblingAtColumn(VeskFileListModel::COL_NAME));
    }
}

void VeskFileListView::startDrag(Qt::DropActions) {
    qDebug("kob::cmdr::sess_file_view::mouse_move_evt done (drag_to_transfer).");
    qDebug("kob::cmdr::sess_file_view::start_drag ...");
    VeskFileItemsMimeData* data = mimeDataForSelection();
    // Checked before the QDrag is made, so a selection of nothing but the parent entry starts no
    // drag.
    if (data == nullptr) {
        return;
    }
    const QList<QFileItem*> items = querySelectedPaths();
    const bool folder = std::any_of(items.begin(), items.end(), [](const QFileItem* i) { return i->isDirectory(); });
    auto* drag = new QDrag(this);
    // The QDrag takes ownership of the data here.
    drag->setMimeData(data);
    drag->setPixmap(QIcon(folder ? QStringLiteral(":icons/Folder.svg") : QStringLiteral(":icons/File.svg"))
                        .pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off));
    // Blocks until the drag ends. Move is offered beside copy, but copy is the default and
    // dropEvent() sets it too; the result is not used, so no source item is removed here.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    qDebug("kob::cmdr::sess_file_view::start_drag done.");
}

namespace {

// Decides during hovering, without reading records. For a drag of this process the kept view and
// side suffice: a remote pane takes items with fromRemote() false. For the other kinds a yes is
// provisional, as droppedItems() may still find nothing to take.
bool takes(const VeskFileListView* view, const QMimeData* data) {
    if (const auto* ours = qobject_cast<const VeskFileItemsMimeData*>(data)) {
        return ours->sourceView() != view && ours->hasItems() && view->fileListModel() != nullptr &&
               ours->fromRemote() != view->fileListModel()->isRemote();
    }
    // Items from another of the program's windows: read at the drop.
    if (data != nullptr && data->hasFormat(VeskFileItemsMimeData::kFormat)) {
        return view->fileListModel() != nullptr;
    }
    return data != nullptr && data->hasUrls() && view->fileListModel() != nullptr && view->fileListModel()->isRemote();
}

}  // namespace

void VeskFileListView::dragEnterEvent(QDragEnterEvent* event) {
    qDebug("kob::cmdr::sess_file_view::on_drag_enter ...");
    if (takes(this, event->mimeData())) {
        qDebug("kob::cmdr::sess_file_view::on_drag_enter ok [x-dnditemdata or uri-list].");
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        qDebug("kob::cmdr::sess_file_view::on_drag_enter ignored [unsupported_format].");
        event->ignore();
    }
    qDebug("kob::cmdr::sess_file_view::on_drag_enter done.");
}

// Asked anew at each move with the same test as on entering. The base class handler is not called,
// so takes() alone decides and the row under the pointer plays no part.
void VeskFileListView::dragMoveEvent(QDragMoveEvent* event) {
    qDebug("kob::cmdr::sess_file_view::on_drag_move ...");
    if (takes(this, event->mimeData())) {
        qDebug("kob::cmdr::sess_file_view::on_drag_move ok [x-dnditemdata or uri-list].");
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        qDebug("kob::cmdr::sess_file_view::on_drag_move ignored [unsupported_format].");
        event->ignore();
    }
    qDebug("kob::cmdr::sess_file_view::on_drag_move done.");
}

void VeskFileListView::dropEvent(QDropEvent* event) {
    qDebug("kob::cmdr::sess_file_view::on_drop ...");
    const QMimeData* data = event->mimeData();
    if (data != nullptr && data->hasFormat(VeskFileItemsMimeData::kFormat)) {
        qDebug("kob::cmdr::sess_file_view::on_drop processsing x-dnditemdata ...");
        const auto* ours = qobject_cast<const VeskFileItemsMimeData*>(data);
        if (ours != nullptr && ours->sourceView() == this) {
            qDebug("kob::cmdr::sess_file_view::on_drop skipped [self_dropped].");
        }
    } else if (data != nullptr && data->hasUrls() && _model != nullptr && _model->isRemote()) {
        qDebug("kob::cmdr::sess_file_view::on_drop processsing uri-text ...");
    }
    // The branches above only write the log; whether the drop is taken is decided here, and a
    // self-drop comes back as an empty list.
    const QList<QFileItem*> items = droppedItems(data);
    if (items.isEmpty()) {
        qDebug("kob::cmdr::sess_file_view::on_drop ignored [unsupported_format].");
        event->ignore();
        qDebug("kob::cmdr::sess_file_view::on_drop done.");
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    qDebug("kob::cmdr::sess_file_view::on_drop emit_sig[file_dropped].");
    // The items are deleted as soon as the signal returns, so a receiver has to be connected
    // directly and copy what it keeps. The folder row belongs to the model and is not deleted.
    emit fileDropped(items, dropFolderAt(event->position().toPoint()));
    qDeleteAll(items);
    qDebug("kob::cmdr::sess_file_view::on_drop done.");
}
