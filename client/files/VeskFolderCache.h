#pragma once
// The listings of remote folders a pane has read, so that going back to a
// folder shows its entries without asking the server again: one cache per
// folder path, holding its own copies of the entries, corrected after a
// rename, a change of modes or the resolution of a link, and dropped with
// its subfolders.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <cstdint>

#include "client/files/QFileItem.h"

class VeskFolderCache : public QObject {
    Q_OBJECT
public:
    VeskFolderCache(const QString& path, bool showHiddenSystem, bool win32ShowOwner, const QList<QFileItem*>& items,
                    int64_t symbolicLinksUnresolved, QObject* parent = nullptr);
    ~VeskFolderCache() override;

    QString path() const { return _path; }
    bool hit(const QString& path) const { return path == _path; }
    bool hit(const QString& path, bool showHiddenSystem, bool win32ShowOwner) const;
    bool hitAsChild(const QString& path) const;
    // Appends a copy of every entry, parented to the given object.
    void query(QList<QFileItem*>& items, int64_t& symbolicLinksUnresolved, QObject* parent) const;
    void update(bool showHiddenSystem, bool win32ShowOwner, const QList<QFileItem*>& items,
                int64_t symbolicLinksUnresolved);
    QFileItem* updateItemFilename(const QString& filename, const QString& newFilename);
    QFileItem* updateItemModes(const QString& filename, const QString& modes);
    bool updateItemSymlinkInfo(const QString& filename, const QString& typeSymLinkTo,
                               const QString& typeSymLinkToDisplayName, bool symLinkDead);
    void clear() { _clear(); }
    int64_t symbolicLinksUnresolved() const { return _symbolicLinksUnresolved; }

private:
    void _update(const QList<QFileItem*>& items);
    QFileItem* _findItem(const QString& filename) const;
    void _clear();

    const QString _path;
    bool _showHiddenSystem, _win32ShowOwner;
    QList<QFileItem*> _items;
    int64_t _symbolicLinksUnresolved = 0;
};

// The caches of one remote pane by folder path. Its calls come from the
// GUI thread and from the queue thread of the foreground operations; they
// take turns on the registry's mutex.
class VeskFolderCacheRegistry : public QObject {
    Q_OBJECT
public:
    explicit VeskFolderCacheRegistry(QObject* parent = nullptr);
    ~VeskFolderCacheRegistry() override;

    bool queryCache(const QString& path, bool showHiddenSystem, bool win32ShowOwner, QList<QFileItem*>& items,
                    int64_t& symbolicLinksUnresolved, QObject* parent);
    void updateCache(const QString& path, bool showHiddenSystem, bool win32ShowOwner, const QList<QFileItem*>& items,
                     int64_t symbolicLinksUnresolved);
    void updateCacheItemFilename(const QString& path, const QString& filename, const QString& newFilename);
    void updateCacheItemModes(const QString& path, const QString& filename, const QString& modes);
    bool updateCacheItemSymlinkInfo(const QString& path, const QString& filename, const QString& typeSymLinkTo,
                                    const QString& typeSymLinkToDisplayName, bool symLinkDead);
    void clearCache(const QString& path, bool recursive);
    bool contains(const QString& path) const;

private:
    void _clearChildCache(const QString& path);

    mutable QMutex _mutex;
    QHash<QString, VeskFolderCache*> _caches;
};
