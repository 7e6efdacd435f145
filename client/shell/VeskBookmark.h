#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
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

private:
    QList<VeskFavorite*> favorites_;
    QList<VeskHistory*> histories_;
};
