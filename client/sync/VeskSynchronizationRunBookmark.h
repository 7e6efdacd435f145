#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

#include "client/sync/VeskSynchronizationRunConfigurationEntries.h"

class VeskSynchronizationRunConfigurationBookmark;

// The run favorites and run histories of one site. The site record keeps
// them in their stored form (VeskSynchronizationRunConfigurationBookmark,
// the JSON of "syncRunConfBookmark"); this is that form read into records,
// ranked and pruned, and written back into a stored one.
class VeskSynchronizationRunBookmark : public QObject {
    Q_OBJECT

public:
    // At most this many favorites and histories are read from a site file;
    // the ones beyond are skipped.
    static constexpr int MAX_ENTRIES_ = 1024;

    explicit VeskSynchronizationRunBookmark(QObject* parent = nullptr);
    ~VeskSynchronizationRunBookmark() override;

    // Never null: what cannot be read is left out.
    static VeskSynchronizationRunBookmark* fromJson(const QJsonObject& json, QObject* parent);
    static VeskSynchronizationRunBookmark* fromStored(const VeskSynchronizationRunConfigurationBookmark& stored,
                                                      QObject* parent);
    static VeskSynchronizationRunBookmark* asEmpty(QObject* parent);
    VeskSynchronizationRunBookmark* createClone(QObject* parent) const;
    // New objects owned by the caller.
    QJsonObject* toJson() const;
    VeskSynchronizationRunConfigurationBookmark* toStored(QObject* parent) const;

    int numFavorites() const { return int(favorites_.size()); }
    int numHistories() const { return int(histories_.size()); }
    VeskSynchronizationRunConfigurationFavorite* getFavorite(int index) const;
    VeskSynchronizationRunConfigurationHistory* getHistory(int index) const;

    // Append clones of the first count entries (all when count is
    // negative), owned by the caller.
    void queryFavorites(QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent, int count) const;
    void queryHistories(QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent, int count) const;

    // False when an entry that matches it exists already.
    bool addFavorite(const VeskSynchronizationRunConfiguration& configuration);
    bool addHistory(const VeskSynchronizationRunConfiguration& configuration);
    // False when no entry matches it.
    bool removeFavorite(const VeskSynchronizationRunConfiguration& configuration);
    bool removeHistory(const VeskSynchronizationRunConfiguration& configuration);

    int _findFavorite(const VeskSynchronizationRunConfiguration& configuration,
                      VeskSynchronizationRunConfigurationFavorite** found = nullptr) const;
    int _findHistory(const VeskSynchronizationRunConfiguration& configuration,
                     VeskSynchronizationRunConfigurationHistory** found = nullptr) const;

    // Records one run: its history entry (made when there is none) used
    // now, the histories ranked, and those beyond the limit removed. A
    // negative histories maximum keeps every entry; a negative favorites
    // maximum lowers the number kept by as much.
    void historyOnUsed(const VeskSynchronizationRunConfiguration& configuration, QObject* parent, int maxFavorites,
                       int maxHistories);

    // Ranking order at the time given (now when it is null).
    void _sortHistories(const QDateTime& now = QDateTime());
    void _clearFavorites();
    void _clearHistories();
    void _m_dup(const VeskSynchronizationRunBookmark& other);

private:
    QList<VeskSynchronizationRunConfigurationFavorite*> favorites_;
    QList<VeskSynchronizationRunConfigurationHistory*> histories_;
};
