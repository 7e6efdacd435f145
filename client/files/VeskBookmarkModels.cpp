/*
 * Shows one bookmark's favorites and histories as two flat tables that hold no rows of their own:
 * counts and cells are read from the bookmark when a view asks. index() puts the entry's address
 * into the model index; the editing methods take it back from there and name the entry to the
 * bookmark by its path. Those edits run between beginResetModel and endResetModel, so an index got
 * before an edit must not be used after it. Without a bookmark both tables are empty and the edits
 * change nothing.
 */
#include "client/files/VeskBookmarkModels.h"

#include "client/files/VeskOnlineBookmark.h"
#include "client/shell/VeskBookmark.h"

namespace {

constexpr int kFavoriteColumns = 4;
constexpr int kHistoryColumns = 6;
// The histories answer data only up to the empty column.
constexpr int kHistoryDataColumns = 5;

const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// Serves both models. The alignment is answered first, for row and column headers alike. Row
// headers count from one, so section 0 reads 1, and an empty text becomes an invalid QVariant
// rather than an empty string.
QVariant sectionHeader(int section, Qt::Orientation orientation, int role, const QString& text) {
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(int(kLeft));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return QVariant::fromValue(uint(section + 1));
    }
    return text.isEmpty() ? QVariant() : QVariant(text);
}

}  // namespace

VeskFavoriteModel::VeskFavoriteModel(VeskOnlineBookmark* bookmark, QObject* parent)
    : QAbstractTableModel(parent), _bookmark(bookmark) {}

int VeskFavoriteModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !_bookmark ? 0 : _bookmark->numFavorites();
}

int VeskFavoriteModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFavoriteColumns;
}

QVariant VeskFavoriteModel::data(const QModelIndex& index, int role) const {
    // rowCount() is 0 without a bookmark, so this check also guards the use of _bookmark further
    // down.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kFavoriteColumns) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(int(index.column() == 0 ? kLeft : kCentre));
    }
    if (role != Qt::DisplayRole || index.column() != 0) {
        return {};
    }
    // Goes out at each display read of a path, so a directly connected slot that reads this cell's
    // text again would recurse. data() is const, hence the signal is declared const too.
    emit rowHeightUpdateRequested(index);
    const VeskFavorite* f = _bookmark->getFavorite(index.row());
    return f ? QVariant(f->path()) : QVariant();
}

QVariant VeskFavoriteModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return sectionHeader(section, orientation, role, section == 0 ? tr("Path") : QString());
}

QModelIndex VeskFavoriteModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= kFavoriteColumns) {
        return {};
    }
    // The edits below cast this address back to VeskFavorite without a check, so they need an
    // index made by this model, not one from a proxy.
    VeskFavorite* f = _bookmark->getFavorite(row);
    return f ? createIndex(row, column, f) : QModelIndex();
}

void VeskFavoriteModel::addItem(const QModelIndex&, const QString& path) {
    beginResetModel();
    if (_bookmark) {
        _bookmark->addFavorite(path);
    }
    endResetModel();
}

void VeskFavoriteModel::deleteItem(const QModelIndex&, const QModelIndex& item) {
    // The reset is announced even when the item is invalid, so attached views lose their selection
    // in either case.
    beginResetModel();
    if (item.isValid() && _bookmark) {
        _bookmark->removeFavorite(static_cast<VeskFavorite*>(item.internalPointer())->path());
    }
    endResetModel();
}

void VeskFavoriteModel::moveUpItem(const QModelIndex&, const QModelIndex& item) {
    beginResetModel();
    if (item.isValid() && _bookmark) {
        _bookmark->moveUpFavorite(static_cast<VeskFavorite*>(item.internalPointer())->path());
    }
    endResetModel();
}

void VeskFavoriteModel::moveDownItem(const QModelIndex&, const QModelIndex& item) {
    beginResetModel();
    if (item.isValid() && _bookmark) {
        _bookmark->moveDownFavorite(static_cast<VeskFavorite*>(item.internalPointer())->path());
    }
    endResetModel();
}

VeskHistoryModel::VeskHistoryModel(VeskOnlineBookmark* bookmark, QObject* parent)
    : QAbstractTableModel(parent), _bookmark(bookmark) {}

int VeskHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !_bookmark ? 0 : _bookmark->numHistories();
}

int VeskHistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kHistoryColumns;
}

QVariant VeskHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kHistoryDataColumns) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        // Of the answering columns only the path, 2, is left aligned; column 4 gives no alignment
        // and falls to the view's default.
        return index.column() == 4 ? QVariant() : QVariant::fromValue(int(index.column() == 2 ? kLeft : kCentre));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const VeskHistory* h = _bookmark->getHistory(index.row());
    if (!h) {
        return {};
    }
    switch (index.column()) {
        case 0:
            // An invalid time gives an empty text. A valid one reads like 2024/03/05 07:08:09, so
            // sorting the texts also sorts the times.
            return h->lastUsed().isValid() ? QVariant(h->lastUsed().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")))
                                           : QVariant(QString());
        case 1:
            return QString::number(h->countUsed());
        case 2:
            emit rowHeightUpdateRequested(index);
            return h->path();
        default:
            return {};
    }
}

QVariant VeskHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    QString text;
    if (section == 0) {
        text = tr("Last used");
    } else if (section == 1) {
        text = tr("Count used");
    } else if (section == 2) {
        text = tr("Path");
    }
    return sectionHeader(section, orientation, role, text);
}

QModelIndex VeskHistoryModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= kHistoryColumns) {
        return {};
    }
    VeskHistory* h = _bookmark->getHistory(row);
    return h ? createIndex(row, column, h) : QModelIndex();
}

void VeskHistoryModel::deleteItem(const QModelIndex&, const QModelIndex& item) {
    beginResetModel();
    if (item.isValid() && _bookmark) {
        _bookmark->removeHistory(static_cast<VeskHistory*>(item.internalPointer())->path());
    }
    endResetModel();
}
