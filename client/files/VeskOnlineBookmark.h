#pragma once
// The folder bookmark of one place while sessions use it: a working copy of
// a VeskBookmark bound to the side of a site record, or to the local
// bookmark of the preferences that all sites share, and written back there
// by save. The commander window keeps one per key and counts its users.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

class VeskBookmark;
class VeskFavorite;
class VeskHistory;

// Names the place of an online bookmark: a site id and "local" or
// "remote"; an empty site id with "local" is the preferences' bookmark.
// Ordered by value, case-sensitively.
class VeskOnlineBookmarkKey {
public:
    VeskOnlineBookmarkKey() = default;
    VeskOnlineBookmarkKey(const QString& confId, const QString& place);
    VeskOnlineBookmarkKey(const VeskOnlineBookmarkKey&) = default;
    VeskOnlineBookmarkKey& operator=(const VeskOnlineBookmarkKey&) = default;
    virtual ~VeskOnlineBookmarkKey() = default;

    // The site id (when not empty), "::", the place.
    const QString& value() const { return _value; }
    const QString& confId() const { return _confId; }
    const QString& place() const { return _place; }

    bool operator<(const VeskOnlineBookmarkKey& other) const { return _value < other._value; }
    bool operator>(const VeskOnlineBookmarkKey& other) const { return other._value < _value; }

private:
    QString _value;
    QString _confId;
    QString _place;
};
Q_DECLARE_METATYPE(VeskOnlineBookmarkKey)

class VeskOnlineBookmark : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the bookmark.
    VeskOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskBookmark* bookmark, qint64 number, QObject* parent);

    // Over a copy of the bookmark.
    static VeskOnlineBookmark* createInstance(const VeskOnlineBookmarkKey& key, const VeskBookmark& bookmark,
                                              qint64 number, QObject* parent);
    static VeskOnlineBookmark* asEmpty(const VeskOnlineBookmarkKey& key, qint64 number, QObject* parent);

    // False, unchanged, at the largest count.
    bool retain();
    // True when the last reference went; false, unchanged, at 0.
    bool release();
    int referenceCount() const { return _references; }

    const VeskOnlineBookmarkKey& key() const { return _key; }
    VeskBookmark* bookbark() const { return _bookmark; }
    QDateTime creationTime() const { return _created; }
    qint64 number() const { return _number; }
    bool needToSave() const { return false; }

    // Writes the bookmark back: into the site its own key names (the side
    // chosen by the key asked under), or into the preferences when its own
    // key has no site id. Every case that cannot be saved is logged and
    // changes no file.
    static void save(const VeskOnlineBookmarkKey& key, const VeskOnlineBookmark& bookmark);

    void query(QList<QString>& out, const QString& excluded, int maxFavorites, int maxHistories) const;
    void query(QList<QString>& out, const QList<QString>& excluded, int maxFavorites, int maxHistories) const;
    void queryFavorites(QList<QString>& out, const QString& excluded, int max) const;
    void queryFavorites(QList<QString>& out, const QList<QString>& excluded, int max) const;
    void queryHistories(QList<QString>& out, const QString& excluded, int max) const;
    void queryHistories(QList<QString>& out, const QList<QString>& excluded, int max) const;
    bool addFavorite(const QString& path);
    bool removeFavorite(const QString& path);
    bool moveUpFavorite(const QString& path);
    bool moveDownFavorite(const QString& path);
    int numFavorites() const;
    VeskFavorite* getFavorite(int index) const;
    void historyOnUsed(const QString& path, int maxFavorites, int maxHistories);
    bool addHistory(const QString& path);
    bool removeHistory(const QString& path);
    int numHistories() const;
    VeskHistory* getHistory(int index) const;
    void backup();
    void restore();
    void clearBackup();

private:
    static void _save(const VeskOnlineBookmarkKey& key, const VeskOnlineBookmark& bookmark);

    VeskOnlineBookmarkKey _key;
    qint32 _references = 0;
    VeskBookmark* _bookmark;
    QDateTime _created;
    qint64 _number;
};
