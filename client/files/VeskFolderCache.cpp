/*
 * Keeps copies of folder listings by path, so that a folder visited before can be shown without
 * listing it again. The registry finds the cache for a path and holds its mutex for the whole of
 * each public call; the cache itself takes no lock and relies on that. Items are cloned on the way
 * in and again on the way out, so a caller and the cache never share one, and later renames or
 * mode changes must be passed in through the update calls. A listing answers a query only if it
 * was read with the same two display flags.
 */
#include "client/files/VeskFolderCache.h"

#include <QDebug>

// The cache clones the items; the caller keeps its own and may delete them afterwards.
VeskFolderCache::VeskFolderCache(const QString& path, bool showHiddenSystem, bool win32ShowOwner,
                                 const QList<QFileItem*>& items, int64_t symbolicLinksUnresolved, QObject* parent)
    : QObject(parent), _path(path), _showHiddenSystem(showHiddenSystem), _win32ShowOwner(win32ShowOwner) {
    _update(items);
    _symbolicLinksUnresolved = symbolicLinksUnresolved;
}

VeskFolderCache::~VeskFolderCache() {
    _clear();
}

// The flags count as much as the path: a listing made without hidden entries cannot answer a query
// that wants them.
bool VeskFolderCache::hit(const QString& path, bool showHiddenSystem, bool win32ShowOwner) const {
    return path == _path && showHiddenSystem == _showHiddenSystem && win32ShowOwner == _win32ShowOwner;
}

// True for folders at any depth below path, not for path itself: "/a" matches "/a/b" and "/a/b/c",
// but not "/ab", as the character after the prefix must be a slash. The size test comes first and
// keeps at() in range.
bool VeskFolderCache::hitAsChild(const QString& path) const {
    return _path.size() > path.size() && _path.startsWith(path) && _path.at(path.size()) == QLatin1Char('/');
}

// Appends to items without emptying it, so the queried number logged at the end includes whatever
// the caller had in the list. The link count is overwritten, not added to.
void VeskFolderCache::query(QList<QFileItem*>& items, int64_t& symbolicLinksUnresolved, QObject* parent) const {
    qDebug("kob::cache::fldr_cache::query (files_=%zu, symlinks_unresolved=%lld) ...",
           static_cast<size_t>(_items.size()), static_cast<long long>(_symbolicLinksUnresolved));
    for (const QFileItem* item : _items) items.append(item->createClone(parent));
    symbolicLinksUnresolved = _symbolicLinksUnresolved;
    qDebug("kob::cache::fldr_cache::query done (queried=%zu, symlinks_unresolved=%lld).",
           static_cast<size_t>(items.size()), static_cast<long long>(_symbolicLinksUnresolved));
}

// Replaces flags, items and link count together, because hit compares the flags that describe the
// items held now. The path stays as it was constructed.
void VeskFolderCache::update(bool showHiddenSystem, bool win32ShowOwner, const QList<QFileItem*>& items,
                             int64_t symbolicLinksUnresolved) {
    _showHiddenSystem = showHiddenSystem;
    _win32ShowOwner = win32ShowOwner;
    _update(items);
    _symbolicLinksUnresolved = symbolicLinksUnresolved;
}

// Changes the cached clone in place and returns it, still owned by the cache, or null when no
// entry has that name.
QFileItem* VeskFolderCache::updateItemFilename(const QString& filename, const QString& newFilename) {
    QFileItem* item = _findItem(filename);
    if (item != nullptr) item->setFilename(newFilename);
    return item;
}

QFileItem* VeskFolderCache::updateItemModes(const QString& filename, const QString& modes) {
    QFileItem* item = _findItem(filename);
    if (item != nullptr) item->setModes(modes);
    return item;
}

// The return value tells the caller whether an entry was found, so that it can keep a count of its
// own in step.
bool VeskFolderCache::updateItemSymlinkInfo(const QString& filename, const QString& typeSymLinkTo,
                                            const QString& typeSymLinkToDisplayName, bool symLinkDead) {
    QFileItem* item = _findItem(filename);
    if (item == nullptr) return false;
    item->setTypeSymLinkTo(typeSymLinkTo, typeSymLinkToDisplayName, symLinkDead);
    // A link found to be dead counts as resolved too. The count stops at zero: 3 becomes 2, and 0
    // stays 0.
    if (_symbolicLinksUnresolved > 0) --_symbolicLinksUnresolved;
    return true;
}

// The old clones are deleted before the new ones are made, so items must not hold pointers to this
// cache's own entries.
void VeskFolderCache::_update(const QList<QFileItem*>& items) {
    qDebug("kob::cache::fldr_cache::update (files=%zu) ...", static_cast<size_t>(items.size()));
    _clear();
    for (const QFileItem* item : items) _items.append(item->createClone(this));
    qDebug("kob::cache::fldr_cache::update done (updated=%zu).", static_cast<size_t>(_items.size()));
}

// Walks the list from the front and returns the first match, so a lookup takes time in proportion
// to the folder's size. What counts as the same name is left to the item's equalsAsFilename.
QFileItem* VeskFolderCache::_findItem(const QString& filename) const {
    qDebug() << "kob::cache::fldr_cache::find_item " << filename << " ...";
    QFileItem* found = nullptr;
    for (QFileItem* item : _items) {
        if (item->equalsAsFilename(filename)) {
            found = item;
            break;
        }
    }
    qDebug() << "kob::cache::fldr_cache::find_item done (found " << (found != nullptr ? "true" : "false") << ").";
    return found;
}

void VeskFolderCache::_clear() {
    qDebug("kob::cache::fldr_cache::clear (files_=%zu) ...", static_cast<size_t>(_items.size()));
    for (QFileItem* item : _items) {
        item->setParent(nullptr);
        delete item;
    }
    _items.clear();
    qDebug("kob::cache::fldr_cache::clear done.");
}

VeskFolderCacheRegistry::VeskFolderCacheRegistry(QObject* parent) : QObject(parent) {}

// The caches are created with the registry as their QObject parent, so those still held are
// deleted by the base class destructor.
VeskFolderCacheRegistry::~VeskFolderCacheRegistry() = default;

bool VeskFolderCacheRegistry::contains(const QString& path) const {
    QMutexLocker lock(&_mutex);
    return _caches.contains(path);
}

// On a miss it returns false with items and symbolicLinksUnresolved untouched. The lock is held
// while the clones are made, so that a clearCache on another thread cannot delete the entries
// being copied.
bool VeskFolderCacheRegistry::queryCache(const QString& path, bool showHiddenSystem, bool win32ShowOwner,
                                         QList<QFileItem*>& items, int64_t& symbolicLinksUnresolved, QObject* parent) {
    QMutexLocker lock(&_mutex);
    qDebug() << "kob::cache::fldr_cache_reg::query " << path << " ...";
    // value() gives null for an unknown path and, unlike operator[], adds no entry to the map.
    VeskFolderCache* cache = _caches.value(path);
    if (cache == nullptr) {
        qDebug() << "kob::cache::fldr_cache_reg::query skipped [unhit].";
        return false;
    }
    // Caches are stored under their own path, so a mismatch here comes from the flags. The listing
    // stays in place, ready for a query with the flags it was read with.
    if (!cache->hit(path, showHiddenSystem, win32ShowOwner)) {
        qInfo() << "A cache of files found from a query path is unhit with itself "
                << "(query=" << path << " path_in_cache=" << cache->path() << ").";
        return false;
    }
    cache->query(items, symbolicLinksUnresolved, parent);
    qDebug("kob::cache::fldr_cache_reg::query done (queried=%zu).", static_cast<size_t>(items.size()));
    return true;
}

void VeskFolderCacheRegistry::updateCache(const QString& path, bool showHiddenSystem, bool win32ShowOwner,
                                          const QList<QFileItem*>& items, int64_t symbolicLinksUnresolved) {
    QMutexLocker lock(&_mutex);
    qDebug() << "kob::cache::fldr_cache_reg::update " << path << " (files=" << items.size() << ") ...";
    // A path has one cache whatever the flags: storing "/a" with hidden entries replaces the "/a"
    // stored without them, and a query with the old flags then misses.
    if (VeskFolderCache* cache = _caches.value(path)) {
        cache->update(showHiddenSystem, win32ShowOwner, items, symbolicLinksUnresolved);
        qDebug() << "kob::cache::fldr_cache_reg::update modified [hit].";
    } else {
        _caches.insert(
            path, new VeskFolderCache(path, showHiddenSystem, win32ShowOwner, items, symbolicLinksUnresolved, this));
        qDebug() << "kob::cache::fldr_cache_reg::update new [unhit].";
    }
    qDebug() << "kob::cache::fldr_cache_reg::update done.";
}

void VeskFolderCacheRegistry::updateCacheItemFilename(const QString& path, const QString& filename,
                                                      const QString& newFilename) {
    QMutexLocker lock(&_mutex);
    qDebug() << "kob::cache::fldr_cache_reg::update_item_filename " << path << " (file " << filename << " value "
             << newFilename << ") ...";
    if (VeskFolderCache* cache = _caches.value(path)) {
        cache->updateItemFilename(filename, newFilename);
        qDebug() << "kob::cache::fldr_cache_reg::update_item_filename done.";
    } else {
        qDebug() << "kob::cache::fldr_cache_reg::update_item_filename skipped [cache_not_found].";
    }
}

void VeskFolderCacheRegistry::updateCacheItemModes(const QString& path, const QString& filename, const QString& modes) {
    QMutexLocker lock(&_mutex);
    qDebug() << "kob::cache::fldr_cache_reg::update_item_modes " << path << " (file " << filename << " value " << modes
             << ") ...";
    if (VeskFolderCache* cache = _caches.value(path)) {
        cache->updateItemModes(filename, modes);
        qDebug() << "kob::cache::fldr_cache_reg::update_item_modes done.";
    } else {
        qDebug() << "kob::cache::fldr_cache_reg::update_item_modes skipped [cache_not_found].";
    }
}

// Returns false both when the folder is not cached and when its listing lacks the entry.
bool VeskFolderCacheRegistry::updateCacheItemSymlinkInfo(const QString& path, const QString& filename,
                                                         const QString& typeSymLinkTo,
                                                         const QString& typeSymLinkToDisplayName, bool symLinkDead) {
    QMutexLocker lock(&_mutex);
    qDebug() << "kob::cache::fldr_cache_reg::update_item_symlinkinfo " << path << " (file " << filename << " value ["
             << typeSymLinkTo << ", " << typeSymLinkToDisplayName << ", " << (symLinkDead ? "true" : "false")
             << "]) ...";
    VeskFolderCache* cache = _caches.value(path);
    if (cache == nullptr) {
        qDebug() << "kob::cache::fldr_cache_reg::update_item_symlinkinfo skipped [cache_not_found].";
        return false;
    }
    const bool updated = cache->updateItemSymlinkInfo(filename, typeSymLinkTo, typeSymLinkToDisplayName, symLinkDead);
    qDebug("kob::cache::fldr_cache_reg::update_item_symlinkinfo done (updated=%d).", updated ? 1 : 0);
    return updated;
}

void VeskFolderCacheRegistry::clearCache(const QString& path, bool recursive) {
    QMutexLocker lock(&_mutex);
    qDebug() << "kob::cache::fldr_cache_reg::clear " << path << " recursive " << (recursive ? "true" : "false")
             << " ...";
    // take() removes the map's pointer before the cache is deleted, so the map never holds a
    // dangling one.
    if (VeskFolderCache* cache = _caches.take(path)) {
        cache->clear();
        delete cache;
        if (recursive) _clearChildCache(path);
        qDebug() << "kob::cache::fldr_cache_reg::clear modified [hit].";
    }
    qDebug() << "kob::cache::fldr_cache_reg::clear done.";
}

// Takes no lock itself: clearCache calls it with the mutex already held. It looks at each cache in
// the map, since the match is by path prefix and not by key.
void VeskFolderCacheRegistry::_clearChildCache(const QString& path) {
    qDebug() << "kob::cache::fldr_cache_reg::clear_children " << path << " ...";
    for (auto it = _caches.begin(); it != _caches.end();) {
        if (it.value()->hitAsChild(path)) {
            // The pointer is fetched before erase, which invalidates the iterator and returns the
            // next one; the loop therefore advances by itself only when nothing was erased.
            VeskFolderCache* child = it.value();
            qDebug() << "kob::cache::fldr_cache_reg::clear_children to_clear " << child->path() << ") ...";
            it = _caches.erase(it);
            child->clear();
            delete child;
        } else {
            ++it;
        }
    }
    qDebug() << "kob::cache::fldr_cache_reg::clear_children done.";
}
