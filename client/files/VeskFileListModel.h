#pragma once
// The table model behind one file pane: it owns the pane's file items, shows
// them in the pane's columns (name, size, type, modification time, modes,
// owner and group) with their icons and hidden entries in grey, keeps
// folders before files with the parent entry ".." first in every sort, and
// counts the size of the files it lists. The local pane lists its working
// directory itself, as the preferences say (hidden and system entries, the
// platform's type names); the remote pane gets the items of a remote
// listing from its session, and, when the site caches visited folders,
// keeps each listing in its folder cache for the next visit. It lives on
// the GUI thread; a local folder is read on a worker, and a big folder's
// order is computed on one from keys taken here, each applied here in one
// step. Only queryCache is called from another thread (the session's,
// before it lists a folder).
#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QFileItem;
class QItemSelectionModel;
class VeskFolderCacheRegistry;

class VeskFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { COL_NAME = 0, COL_SIZE, COL_TYPE, COL_MODIFIED, COL_MODES, COL_OWNER };

    // cacheVisited keeps a folder cache (remote panes only). noModes and
    // noOwner together leave the modes and owner columns out; noModes alone
    // shows the owner in the modes column's place.
    VeskFileListModel(bool remote, bool cacheVisited, bool noSeconds, bool noModes, bool noOwner, bool noGroup,
                      QObject* parent = nullptr);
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
    // The parent entry first, then the folders, then the files: both groups
    // by name or by modification time, only the files by size or type, and
    // neither by the other columns. Sorts at once up to SORT_ON_WORKER_FROM
    // rows; a bigger list keeps its order until the worker's order arrives,
    // and a newer sort or listing makes an older one still running count for
    // nothing.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Sorts again as the last sort did (a renamed entry moves to its place).
    void resort();
    static constexpr int SORT_ON_WORKER_FROM = 5000;
    // True while a sort on the worker has not been applied yet.
    bool isSorting() const { return _sortPending; }

    bool isRemote() const { return _remote; }
    // The text the column's cell shows for the item.
    QString text(const QFileItem* item, int column) const;
    // The texts the column shows, each once (in no order). A folder holds
    // few kinds, modes and owners however many entries, and the rows that
    // share them share one record: each record is read once, so that a
    // big folder's columns are measured without making every row's text.
    QStringList distinctTexts(int column) const;
    void setWorkingDirectory(const QString& path) { _workingDirectory = path; }
    QString getWorkingDirectory() const { return _workingDirectory; }

    // Lists a local folder as the preferences say ("." left out, ".." kept
    // unless the folder is the root; without the preferences nothing),
    // sorted by the column (a column below 0 leaves it unsorted). Differs
    // from a listing made in the call: the folder is read, and each entry
    // looked at, on a worker, so that the window goes on answering while a
    // big folder or a slow disk is read. The rows shown meanwhile stay those
    // of the working directory; the listing replaces them, and its folder
    // becomes the working directory, in one step once it is read. A newer
    // listing makes one still running count for nothing: it is never
    // shown. localListed follows each listing shown.
    void updateAsLocal(const QString& folder, int sortColumn, Qt::SortOrder order);
    // The folder of the last local listing asked for, shown or not yet.
    QString localFolder() const { return _localListingPending ? _localFolder : _workingDirectory; }
    // True while a local listing has not been shown yet.
    bool isListing() const { return _localListingPending; }
    // Replaces the items by the given ones, which the model takes over.
    void setItems(const QList<QFileItem*>& items, int sortColumn, Qt::SortOrder order);

    // How a remote listing was read, and whether it came from the cache.
    struct RemoteListing {
        bool fromCache = false;
        bool showHiddenSystem = true, win32ShowOwner = true;
        int64_t symbolicLinksUnresolved = 0;
    };
    // Shows a remote listing of the working directory, taking the items
    // over; a listing read from the server is kept in the folder cache.
    void setRemoteItems(const QList<QFileItem*>& items, const RemoteListing& listing, int sortColumn,
                        Qt::SortOrder order);
    bool includeHiddenSystem() const { return _listing.showHiddenSystem; }
    bool win32ShowOwner() const { return _listing.win32ShowOwner; }
    int64_t symbolicLinksUnresolved() const { return _listing.symbolicLinksUnresolved; }

    // The folder cache; without one, nothing happens and a query answers
    // false. queryCache may be called from any thread: the new items (the
    // caller's) belong to the calling thread.
    bool hasFolderCache() const { return _folderCache != nullptr; }
    bool queryCache(const QString& path, bool showHiddenSystem, bool win32ShowOwner, QList<QFileItem*>& items,
                    int64_t& symbolicLinksUnresolved) const;
    void updateCacheItemFilename(const QString& path, const QString& filename, const QString& newFilename);
    void updateCacheItemModes(const QString& path, const QString& filename, const QString& modes);
    // Lowers the model's count of unresolved links when the cache held the
    // entry.
    void updateCacheItemSymlinkInfo(const QString& path, const QString& filename, const QString& typeSymLinkTo,
                                    const QString& typeSymLinkToDisplayName, bool symLinkDead);
    void clearCache(const QString& path, bool recursive);

    const QList<QFileItem*>& items() const { return _items; }
    QFileItem* item(int row) const { return row >= 0 && row < _items.size() ? _items[row] : nullptr; }
    int64_t totalSizeOfFiles() const { return _totalSize; }
    bool find(const QString& name) const;
    QFileItem* _findParent() const;
    // The icon of an entry: a folder or a file, with a link's emblem (dead
    // or live); a local entry's from the platform where it has one.
    QIcon icon(const QFileItem* item) const;
    // Selects every row but the first, where a sorted list keeps "..".
    void _viewOnAllSelectionRequested(QItemSelectionModel* selection) const;

    struct LocalListing {
        bool showHidden = false, showSystem = false, systemTypeNames = false;
    };
    // The items of a local folder, for the model or a test (the caller owns
    // them): the folders and links to folders first, then the files and
    // the other links, each in the folder's order.
    static QList<QFileItem*> listLocal(const QString& folder, const LocalListing& listing);

    struct SortRequest;
    struct WorkerDelivery;

signals:
    // A local listing shows: its folder is the working directory now.
    void localListed();

private:
    // The sort keys of the items, made on the GUI thread once per sort:
    // copies, so that the worker never reads an item the GUI thread may
    // change meanwhile (a rename, a resolved link).
    void _makeKeys(int column, SortRequest& request) const;
    void _applyOrder(uint64_t generation, const std::vector<int>& order);
    void _showLocal(uint64_t listing, const QString& folder, const QList<QFileItem*>& items, int sortColumn,
                    Qt::SortOrder order);
    void _clear();
    void _replaceItems(const QList<QFileItem*>& items);
    QString _columnHeader(int column) const;
    QIcon _localIcon(const QFileItem* item) const;

    bool _remote, _noSeconds, _noModes, _noOwner, _noGroup;
    // The registry takes no lock of its own: every call of it holds this
    // one, as a query may come from the session's thread while the GUI
    // thread stores a listing.
    mutable QMutex _folderCacheLock;
    VeskFolderCacheRegistry* _folderCache = nullptr;
    RemoteListing _listing;
    QString _workingDirectory;
    QList<QFileItem*> _items;
    int64_t _totalSize = 0;
    // Counts sorts and listings; a worker's order applies only to the
    // generation it was computed for.
    uint64_t _generation = 0;
    bool _sortPending = false;
    int _sortColumn = -1;
    Qt::SortOrder _sortOrder = Qt::AscendingOrder;
    // The local listings asked for; the folder of the last one, until it
    // shows.
    uint64_t _localListings = 0;
    bool _localListingPending = false;
    QString _localFolder;
    std::shared_ptr<WorkerDelivery> _delivery;
};
