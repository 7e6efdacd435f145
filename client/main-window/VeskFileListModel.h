#pragma once
// The table model behind one file pane: it owns the pane's file items, shows
// them in the pane's columns (name, size, type, modification time, modes,
// owner and group), keeps folders before files with the parent entry ".."
// first in every sort, and counts the size of the files it lists. The local
// pane lists its working directory itself; the remote pane gets the items
// of a remote listing from its session. It lives on the GUI thread; a big
// folder's order is computed on a worker and applied here in one step.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QFileItem;

class VeskFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { COL_NAME = 0, COL_SIZE, COL_TYPE, COL_MODIFIED, COL_MODES, COL_OWNER };

    // noModes and noOwner together leave the modes and owner columns out;
    // noModes alone shows the owner in the modes column's place.
    VeskFileListModel(bool remote, bool noSeconds, bool noModes, bool noOwner, bool noGroup, QObject* parent = nullptr);
    ~VeskFileListModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edited name (name column) becomes the item's pending
    // name.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Sorts at once up to SORT_ON_WORKER_FROM rows; a bigger list keeps its
    // order until the worker's order arrives, and a newer sort or listing
    // makes an older one still running count for nothing. The worker orders
    // copies of the keys the items had when the sort was asked: it never
    // reads an item, which the GUI thread may change meanwhile (a rename,
    // a link resolved, new modes).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    static constexpr int SORT_ON_WORKER_FROM = 5000;
    // True while a sort on the worker has not been applied yet.
    bool isSorting() const { return _sortPending; }

    bool isRemote() const { return _remote; }
    void setWorkingDirectory(const QString& path) { _workingDirectory = path; }
    QString getWorkingDirectory() const { return _workingDirectory; }

    // Lists the working directory (hidden entries too, "." left out, ".."
    // kept unless the folder is the root); a column below 0 leaves the
    // listing unsorted.
    void updateAsLocal(int sortColumn, Qt::SortOrder order);
    // Replaces the items by the given ones, which the model takes over.
    void setItems(const QList<QFileItem*>& items, int sortColumn, Qt::SortOrder order);

    const QList<QFileItem*>& items() const { return _items; }
    QFileItem* item(int row) const { return row >= 0 && row < _items.size() ? _items[row] : nullptr; }
    int64_t totalSizeOfFiles() const { return _totalSize; }
    bool find(const QString& name) const;
    QFileItem* _findParent() const;

    // The items of a local folder, for the model or a test (the caller owns
    // them).
    static QList<QFileItem*> listLocal(const QString& folder);

    struct SortRequest;

private:
    struct SortDelivery;
    // The sort keys of the items, made once per sort on the GUI thread.
    void _makeKeys(int column, SortRequest& request) const;
    void _applyOrder(uint64_t generation, const std::vector<int>& order);
    void _clear();
    QString _columnHeader(int column) const;
    QString _text(const QFileItem* item, int column) const;

    bool _remote, _noSeconds, _noModes, _noOwner, _noGroup;
    QString _workingDirectory;
    QList<QFileItem*> _items;
    int64_t _totalSize = 0;
    // Counts sorts and listings; a worker's order applies only to the
    // generation it was computed for.
    uint64_t _generation = 0;
    bool _sortPending = false;
    std::shared_ptr<SortDelivery> _delivery;
};
