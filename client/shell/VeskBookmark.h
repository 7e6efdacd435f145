#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// A folder favorite: a path exactly as the user chose it.
class VeskFavorite : public QObject {
    Q_OBJECT

public:
    explicit VeskFavorite(const QString& path = QString(), QObject* parent = nullptr);

    static VeskFavorite* fromJson(const QJsonObject& json);
    QJsonObject* toJson() const;
    VeskFavorite* createClone(QObject* parent) const;

    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    // The stored path equals the given one, ignoring letter case.
    bool matches(const QString& path) const;

private:
    QString path_;
};

// A folder history: a path with how often and when it was last used.
class VeskHistory : public QObject {
    Q_OBJECT

public:
    VeskHistory(const QString& path, quint32 countUsed, const QDateTime& lastUsed, QObject* parent = nullptr);

    static VeskHistory* fromJson(const QJsonObject& json);
    QJsonObject* toJson() const;
    VeskHistory* createClone(QObject* parent) const;

    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    quint32 countUsed() const { return countUsed_; }
    QDateTime lastUsed() const { return lastUsed_; }
    bool matches(const QString& path) const;
    // One more use now; the count stops at its maximum.
    void onUsed();
    // Higher for recent and frequent use: an age part (64 just used, falling
    // by 2 per doubling of the age within a day, 0 up to 30 days, then minus
    // one per further day) plus the count, kept within 1 .. 2^32-1 (0 only
    // for a sum of exactly 0).
    quint32 indexUsed() const;
    static qint64 _indexAddedInDay(qint64 ageMs);
    static qint64 _indexAddedOverMonth(qint64 ageMs);

private:
    QString path_;
    quint32 countUsed_;
    QDateTime lastUsed_;
};

// The folder favorites and histories of one side of one site, or of the local
// side that all sites share. Stored inside the preferences and site records.
class VeskBookmark : public QObject {
    Q_OBJECT

public:
    explicit VeskBookmark(QObject* parent = nullptr);
    ~VeskBookmark() override;

    // Never fails: what cannot be read is taken as absent.
    static VeskBookmark* fromJson(const QJsonObject& json, QObject* parent);
    static VeskBookmark* asEmpty(QObject* parent);
    QJsonObject* toJson() const;
    VeskBookmark* createClone(QObject* parent) const;

    int numFavorites() const { return int(favorites_.size()); }
    int numHistories() const { return int(histories_.size()); }
    VeskFavorite* getFavorite(int index) const;
    VeskHistory* getHistory(int index) const;

    // Appends the favorites' paths (at most maxFavorites), then the
    // histories' (at most maxHistories); a negative maximum is no limit. An
    // excluded path (exact comparison; an empty one excludes nothing) and a
    // path already appended are left out; out is never cleared.
    void query(QList<QString>& out, const QList<QString>& excluded, int maxFavorites, int maxHistories) const;
    void queryFavorites(QList<QString>& out, const QList<QString>& excluded, int maxFavorites) const;
    void queryHistories(QList<QString>& out, const QList<QString>& excluded, int maxHistories) const;

    // Look-ups by path take the first entry that matches ignoring case.
    bool addFavorite(const QString& path);
    bool removeFavorite(const QString& path);
    bool moveUpFavorite(const QString& path);
    bool moveDownFavorite(const QString& path);

    // Records one use of the folder, sorts the histories by use and keeps
    // the first maxHistories of them (less the magnitude of a negative
    // maxFavorites); a negative maxHistories keeps all.
    void historyOnUsed(const QString& path, int maxFavorites, int maxHistories);
    bool addHistory(const QString& path);
    bool removeHistory(const QString& path);

    // An edit's undo: backup copies both lists aside, restore puts the copies
    // back (both lists empty without a backup), clearBackup drops them.
    void backup();
    void restore();
    void clearBackup();

private:
    void _sortHistories();
    void _queryFavorites(QList<QString>& out, const QList<QString>& excluded, int max, QSet<QString>& given) const;
    void _queryHistories(QList<QString>& out, const QList<QString>& excluded, int max, QSet<QString>& given) const;
    static bool _findPath(const QList<QString>& paths, const QString& path);
    int _findFavorite(const QString& path) const;
    int _findHistory(const QString& path) const;

    QList<VeskFavorite*> favorites_;
    QList<VeskHistory*> histories_;
    QList<VeskFavorite*> favoritesBackup_;
    QList<VeskHistory*> historiesBackup_;
};
