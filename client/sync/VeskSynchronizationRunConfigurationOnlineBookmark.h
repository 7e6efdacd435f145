#pragma once

#include <QObject>
#include <QString>

#include "client/sync/VeskSynchronizationRunBookmark.h"

class VeskEPServerConfiguration;

// The key under which the main window holds a site's run bookmark while
// sessions to the site are open.
class VeskSynchronizationRunConfigurationOnlineBookmarkKey {
public:
    VeskSynchronizationRunConfigurationOnlineBookmarkKey() = default;
    explicit VeskSynchronizationRunConfigurationOnlineBookmarkKey(const QString& siteId)
        : value_(siteId), confId_(siteId) {}
    VeskSynchronizationRunConfigurationOnlineBookmarkKey(const VeskSynchronizationRunConfigurationOnlineBookmarkKey&) =
        default;
    VeskSynchronizationRunConfigurationOnlineBookmarkKey& operator=(
        const VeskSynchronizationRunConfigurationOnlineBookmarkKey&) = default;
    virtual ~VeskSynchronizationRunConfigurationOnlineBookmarkKey() = default;

    QString value() const { return value_; }
    QString confId() const { return confId_; }
    bool operator<(const VeskSynchronizationRunConfigurationOnlineBookmarkKey& other) const {
        return value_ < other.value_;
    }
    bool operator>(const VeskSynchronizationRunConfigurationOnlineBookmarkKey& other) const {
        return value_ > other.value_;
    }

private:
    QString value_;
    QString confId_;
};

// A site's run bookmark shared by its open sessions, reference counted:
// the holder whose release answers true saves it into the site repository
// and destroys it.
class VeskSynchronizationRunConfigurationOnlineBookmark : public QObject {
    Q_OBJECT

public:
    // Takes the bookmark over (it becomes a child of the new object); null
    // holds none.
    VeskSynchronizationRunConfigurationOnlineBookmark(const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key,
                                                      VeskSynchronizationRunBookmark* bookmark, QObject* parent);

    // Holds a clone of the bookmark.
    static VeskSynchronizationRunConfigurationOnlineBookmark* createInstance(
        const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key, const VeskSynchronizationRunBookmark& bookmark,
        QObject* parent);
    static VeskSynchronizationRunConfigurationOnlineBookmark* asEmpty(
        const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key, QObject* parent);
    // The online bookmark of a site that connects: keyed by its id, holding
    // the site's run bookmark read from its stored form, or an empty one.
    static VeskSynchronizationRunConfigurationOnlineBookmark* forSite(const VeskEPServerConfiguration& site,
                                                                      QObject* parent);

    bool retain();
    // True for the release that takes the last reference.
    bool release();
    int references() const { return references_; }
    bool needToSave() const { return false; }

    const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key() const { return key_; }
    VeskSynchronizationRunBookmark* bookmark() const { return bookmark_; }

    void queryFavorites(QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent, int count) const;
    bool addFavorite(const VeskSynchronizationRunConfiguration& configuration);
    bool removeFavorite(const VeskSynchronizationRunConfiguration& configuration);
    int numFavorites() const;
    VeskSynchronizationRunConfigurationFavorite* getFavorite(int index) const;
    void queryHistories(QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent, int count) const;
    void historyOnUsed(const VeskSynchronizationRunConfiguration& configuration, int maxFavorites, int maxHistories);
    bool addHistory(const VeskSynchronizationRunConfiguration& configuration);
    bool removeHistory(const VeskSynchronizationRunConfiguration& configuration);
    int numHistories() const;
    VeskSynchronizationRunConfigurationHistory* getHistory(int index) const;

    // Writes the held bookmark into the site of the key's id (letter case
    // ignored) in the site repository; nothing without an id, a site or a
    // bookmark.
    static void save(const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key,
                     const VeskSynchronizationRunConfigurationOnlineBookmark& onlineBookmark);

private:
    VeskSynchronizationRunConfigurationOnlineBookmarkKey key_;
    qint32 references_ = 0;
    VeskSynchronizationRunBookmark* bookmark_;
};
